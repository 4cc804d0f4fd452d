#include "ui/foundation/ThemeBackground.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <array>

namespace
{

constexpr QSize kWindowSize(1200, 700);
constexpr QSize kChannelPageSize(1200, 404);

// Where the title bar writes the device's name, below the logo's upper
// part; the logo leaves its lowest rows empty so the plate shows.
const QRectF kNamePlate(8.5, 38.5, 196, 15);
constexpr int kTitleBarHeight = 55;
constexpr int kStripAreaTop = 460;

void paintWindow(QPainter& p, const QSize& s)
{
    QLinearGradient body(0, 0, 0, s.height());
    body.setColorAt(0.0, QColor(30, 37, 46));
    body.setColorAt(0.5, QColor(21, 27, 34));
    body.setColorAt(1.0, QColor(13, 17, 22));
    p.fillRect(QRect(QPoint(0, 0), s), body);

    // A soft light from the upper middle keeps the large surface from looking flat.
    QRadialGradient light(QPointF(s.width() * 0.45, s.height() * 0.25), s.width() * 0.6);
    light.setColorAt(0.0, QColor(60, 90, 120, 50));
    light.setColorAt(1.0, QColor(60, 90, 120, 0));
    p.fillRect(QRect(QPoint(0, 0), s), light);

    QLinearGradient title(0, 0, 0, kTitleBarHeight);
    title.setColorAt(0.0, QColor(44, 52, 63));
    title.setColorAt(1.0, QColor(30, 36, 44));
    p.fillRect(QRect(0, 0, s.width(), kTitleBarHeight), title);
    p.setPen(QPen(QColor(8, 10, 13), 1));
    p.drawLine(0, kTitleBarHeight, s.width(), kTitleBarHeight);
    QLinearGradient accent(0, 0, s.width(), 0);
    accent.setColorAt(0.0, QColor(34, 149, 255, 0));
    accent.setColorAt(0.5, QColor(34, 149, 255, 150));
    accent.setColorAt(1.0, QColor(34, 149, 255, 0));
    p.setPen(QPen(QBrush(accent), 1));
    p.drawLine(0, kTitleBarHeight + 1, s.width(), kTitleBarHeight + 1);

    // The device's name is written in near-black under the logo (the label's
    // colour is fixed): a light plate there lets it read on the dark bar.
    p.setPen(QPen(QColor(150, 162, 176), 1));
    p.setBrush(QColor(206, 213, 222));
    p.drawRoundedRect(kNamePlate, 3, 3);

    // The strip area at the bottom sits a shade lower than the pages.
    p.fillRect(QRect(0, kStripAreaTop, s.width(), s.height() - kStripAreaTop), QColor(8, 11, 14, 90));
    p.setPen(QPen(QColor(52, 64, 76), 1));
    p.drawLine(10, kStripAreaTop, s.width() - 10, kStripAreaTop);
}

void paintChannelPage(QPainter& p, const QSize& s)
{
    p.setPen(QPen(QColor(52, 64, 76), 1));
    p.setBrush(QColor(16, 21, 27, 200));
    p.drawRoundedRect(QRectF(5.5, 4.5, 1012, s.height() - 9), 6, 6);
    p.drawRoundedRect(QRectF(1021.5, 4.5, s.width() - 1027, s.height() - 9), 6, 6);
    QLinearGradient band(0, 222, 0, 400);
    band.setColorAt(0, QColor(28, 35, 43, 200));
    band.setColorAt(1, QColor(18, 23, 29, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(8, 224, 1006, s.height() - 231), 4, 4);
    // Separators between the crossover sections.
    p.setPen(QPen(QColor(52, 64, 76), 1));
    p.drawLine(1030, 202, s.width() - 14, 202);
}

// A size held this long is kept as a pixmap; until then each paint draws
// the background straight into the window (a resize drag or a maximise).
constexpr qint64 kHeldSizeMs = 300;

struct Drawn {
    QPixmap pixmap;
    QSize size;
    qreal ratio = 0;
    // The size painted straight since `since`, not yet kept.
    QSize direct;
    qreal directRatio = 0;
    QElapsedTimer since;
};

std::array<Drawn, 2>& drawnBackgrounds()
{
    static std::array<Drawn, 2> drawn;
    return drawn;
}

int g_draws = 0; // GUI thread only

} // namespace

QSize themeBackgroundDesignSize(ThemeBackground kind)
{
    return kind == ThemeBackground::Window ? kWindowSize : kChannelPageSize;
}

void paintThemeBackground(QPainter& painter, ThemeBackground kind)
{
    const QSize size = themeBackgroundDesignSize(kind);
    if (kind == ThemeBackground::Window)
        paintWindow(painter, size);
    else
        paintChannelPage(painter, size);
}

void fillThemeBackground(QPainter& painter, ThemeBackground kind, const QSize& size, qreal ratio)
{
    if (kind == ThemeBackground::Window) {
        Drawn& drawn = drawnBackgrounds()[0];
        const bool kept = drawn.size == size && qFuzzyCompare(drawn.ratio, ratio) && !drawn.pixmap.isNull();
        const bool held = drawn.direct == size && qFuzzyCompare(drawn.directRatio, ratio)
            && drawn.since.isValid() && drawn.since.elapsed() >= kHeldSizeMs;
        if (kept || held) {
            painter.drawPixmap(QPointF(0, 0), themeBackgroundPixmap(kind, size, ratio));
            return;
        }
        // A new size: drawing it into a pixmap first would cost a window of
        // fresh memory and a copy on every step of a resize. Only what the
        // paint exposes is drawn; a stale pixmap goes at once.
        drawn.pixmap = QPixmap();
        drawn.size = QSize();
        if (drawn.direct != size || !qFuzzyCompare(drawn.directRatio, ratio)) {
            drawn.direct = size;
            drawn.directRatio = ratio;
            drawn.since.start();
        }
    }
    const QSize design = themeBackgroundDesignSize(kind);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(qreal(size.width()) / design.width(), qreal(size.height()) / design.height());
    paintThemeBackground(painter, kind);
    painter.restore();
}

const QPixmap& themeBackgroundPixmap(ThemeBackground kind, const QSize& size, qreal ratio)
{
    Drawn& drawn = drawnBackgrounds()[kind == ThemeBackground::Window ? 0 : 1];
    if (drawn.size == size && qFuzzyCompare(drawn.ratio, ratio) && !drawn.pixmap.isNull())
        return drawn.pixmap;
    // The old pixmap goes before the new one is drawn, so a resize never
    // holds both.
    drawn.pixmap = QPixmap();
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    const QSize design = themeBackgroundDesignSize(kind);
    // The window's background is opaque: blitted, not blended, on every paint.
    const bool opaque = kind == ThemeBackground::Window;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::black : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(qreal(pixels.width()) / design.width(), qreal(pixels.height()) / design.height());
        paintThemeBackground(painter, kind);
    }
    drawn.pixmap = QPixmap::fromImage(std::move(image));
    drawn.pixmap.setDevicePixelRatio(ratio);
    drawn.size = size;
    drawn.ratio = ratio;
    ++g_draws;
    return drawn.pixmap;
}

int themeBackgroundDraws()
{
    return g_draws;
}
