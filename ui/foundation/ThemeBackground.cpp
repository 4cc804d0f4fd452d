#include "ui/foundation/ThemeBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace
{

constexpr QSize kWindowSize(1200, 700);
constexpr QSize kChannelPageSize(1200, 404);

// Where the title bar writes the device's name, below the logo's upper
// part; the logo leaves its lowest rows empty so the plate shows.
const QRectF kNamePlate(8.5, 38.5, 196, 15);
constexpr int kTitleBarHeight = 55;
constexpr int kStripAreaTop = 460;

// The window's body: a vertical gradient under a soft light from the upper
// middle, which keeps the large surface from looking flat.
void paintWindowBody(QPainter& p, const QSize& s, const QRect& area)
{
    QLinearGradient body(0, 0, 0, s.height());
    body.setColorAt(0.0, QColor(30, 37, 46));
    body.setColorAt(0.5, QColor(21, 27, 34));
    body.setColorAt(1.0, QColor(13, 17, 22));
    p.fillRect(area, body);

    QRadialGradient light(QPointF(s.width() * 0.45, s.height() * 0.25), s.width() * 0.6);
    light.setColorAt(0.0, QColor(60, 90, 120, 50));
    light.setColorAt(1.0, QColor(60, 90, 120, 0));
    p.fillRect(area, light);
}

const QColor kStripAreaShade(8, 11, 14, 90);

// Everything over the body: title bar, its lines, the name plate, the strip
// area, whose shade the body already carries from device row `shadedFromPx`
// on (see windowBodyGrid).
void paintWindowDetails(QPainter& p, const QSize& s, int shadedFromPx = std::numeric_limits<int>::max())
{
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
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(206, 213, 222));
    p.drawRoundedRect(kNamePlate, 3, 3);
    strokeRoundedOutline(p, kNamePlate, 3, QPen(QColor(150, 162, 176), 1));

    // The strip area at the bottom sits a shade lower than the pages.
    p.save();
    if (shadedFromPx < std::numeric_limits<int>::max()) {
        // Device pixels, rows counted from the window's top.
        constexpr int kAnyWidth = 1 << 20;
        const QTransform world = p.worldTransform();
        const int top = qRound(p.deviceTransform().map(QPointF(0, 0)).y());
        p.setWorldTransform(p.deviceTransform().inverted() * world);
        p.setClipRect(QRect(-kAnyWidth, top, 2 * kAnyWidth, shadedFromPx), Qt::IntersectClip);
        p.setWorldTransform(world);
    }
    p.fillRect(QRect(0, kStripAreaTop, s.width(), s.height() - kStripAreaTop), kStripAreaShade);
    p.restore();
    p.setPen(QPen(QColor(52, 64, 76), 1));
    p.drawLine(10, kStripAreaTop, s.width() - 10, kStripAreaTop);
}

void paintWindow(QPainter& p, const QSize& s)
{
    paintWindowBody(p, s, QRect(QPoint(0, 0), s));
    paintWindowDetails(p, s);
}

bool onWholePixel(qreal v)
{
    return qAbs(v - qRound(v)) < 1e-6;
}

} // namespace

void strokeRoundedOutline(QPainter& p, const QRectF& rect, qreal radius, const QPen& pen)
{
    const QTransform toDevice = p.deviceTransform();
    const qreal half = pen.widthF() / 2;
    const QRectF outer = toDevice.mapRect(rect.adjusted(-half, -half, half, half));
    const QRectF inner = toDevice.mapRect(rect.adjusted(half, half, -half, -half));
    const bool whole = toDevice.type() <= QTransform::TxScale && pen.style() == Qt::SolidLine
        && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 && !pen.isCosmetic()
        && onWholePixel(outer.left()) && onWholePixel(outer.top()) && onWholePixel(outer.right())
        && onWholePixel(outer.bottom()) && onWholePixel(inner.left()) && onWholePixel(inner.top())
        && onWholePixel(inner.right()) && onWholePixel(inner.bottom());
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (!whole) {
        p.drawRoundedRect(rect, radius, radius);
        p.restore();
        return;
    }
    // The straight sides then cover whole device pixels in the pen's colour,
    // so they are filled as the rectangles they are, and each corner is the
    // stroke of a small rectangle with that corner, seen only in the
    // corner's box: the antialiased stroke of the whole outline costs most
    // of a page's painting.
    const QRect o(outer.topLeft().toPoint(), outer.bottomRight().toPoint() - QPoint(1, 1));
    const QRect i(inner.topLeft().toPoint(), inner.bottomRight().toPoint() - QPoint(1, 1));
    const QSize c = toDevice.mapRect(QRectF(0, 0, radius + half, radius + half)).toAlignedRect().size();
    const QRect boxes[] = { QRect(o.topLeft(), c), QRect(QPoint(o.right() + 1 - c.width(), o.top()), c),
        QRect(QPoint(o.left(), o.bottom() + 1 - c.height()), c),
        QRect(QPoint(o.right() + 1 - c.width(), o.bottom() + 1 - c.height()), c) };
    QRegion corners;
    for (const QRect& box : boxes)
        corners += box;
    const qreal small = qMin(3 * radius, qMin(rect.width(), rect.height()));
    const QRectF smalls[] = { QRectF(rect.topLeft(), QSizeF(small, small)),
        QRectF(rect.right() - small, rect.top(), small, small),
        QRectF(rect.left(), rect.bottom() - small, small, small),
        QRectF(rect.right() - small, rect.bottom() - small, small, small) };
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    const QTransform world = p.worldTransform();
    const QTransform devicePixels = toDevice.inverted() * world;
    p.setWorldTransform(devicePixels);
    // Whole pixels need no antialiasing, which would send them through the
    // rasteriser a row at a time.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& side : QRegion(o) - QRegion(i) - corners)
        p.fillRect(side, pen.color());
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.setClipRect(boxes[k], Qt::IntersectClip);
        p.setWorldTransform(world);
        p.drawRoundedRect(smalls[k], radius, radius);
        p.restore();
    }
    p.restore();
}

namespace
{

// The body is evaluated on the grid of every fourth device pixel of the
// window, each value covering four by four pixels: the light is evaluated
// per pixel and cost most of the whole drawing, yet neither gradient
// changes by a tenth of a level over a few pixels (the result is within
// two levels of drawing each). One grid serves every paint at a size, so
// any part painted at any time gives the same pixels; it is a sixteenth of
// what a picture of the window would keep.
constexpr int kBodyCell = 4;

void paintChannelPage(QPainter& p, const QSize& s)
{
    const QPen outline(QColor(52, 64, 76), 1);
    const QRectF panels[]
        = { QRectF(5.5, 4.5, 1012, s.height() - 9), QRectF(1021.5, 4.5, s.width() - 1027, s.height() - 9) };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(16, 21, 27, 200));
    for (const QRectF& panel : panels) {
        p.drawRoundedRect(panel, 6, 6);
        strokeRoundedOutline(p, panel, 6, outline);
    }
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

struct Drawn {
    QPixmap pixmap;
    QSize size;
    qreal ratio = 0;
    // The window's body on its grid, for `gridPixels`.
    QImage grid;
    QSize gridPixels;
    // One row of cells as pixels, laid down a row of cells at a time.
    QImage strip;
};

std::array<Drawn, 2>& drawnBackgrounds()
{
    static std::array<Drawn, 2> drawn;
    return drawn;
}

int g_draws = 0; // GUI thread only

// The first row of cells wholly in the strip area of a window of `pixels`.
int shadedFromCell(const QSize& pixels)
{
    const qreal top = qreal(kStripAreaTop) * pixels.height() / kWindowSize.height();
    return qCeil(top / kBodyCell - 1e-9);
}

// The rows of cells wholly under the title bar, which covers them.
int coveredCells(const QSize& pixels)
{
    const qreal bottom = qreal(kTitleBarHeight) * pixels.height() / kWindowSize.height();
    return qFloor(bottom + 1e-9) / kBodyCell;
}

const QImage& windowBodyGrid(const QSize& pixels)
{
    Drawn& drawn = drawnBackgrounds()[0];
    if (drawn.gridPixels == pixels && !drawn.grid.isNull())
        return drawn.grid;
    const QSize cells(
        (pixels.width() + kBodyCell - 1) / kBodyCell, (pixels.height() + kBodyCell - 1) / kBodyCell);
    drawn.grid = QImage(cells, QImage::Format_RGB32);
    drawn.gridPixels = pixels;
    QPainter g(&drawn.grid);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.scale(qreal(pixels.width()) / kBodyCell / kWindowSize.width(),
        qreal(pixels.height()) / kBodyCell / kWindowSize.height());
    // Past the edges too, so the cells the window's edge cuts are whole.
    paintWindowBody(g, kWindowSize, QRect(QPoint(0, 0), kWindowSize).adjusted(-8, -8, 8, 8));
    // The strip area's shade over the cells it covers whole: the same blend
    // of the same colours as over the window's pixels, one pass less there.
    g.resetTransform();
    g.setRenderHint(QPainter::Antialiasing, false);
    const int shaded = shadedFromCell(pixels);
    g.fillRect(QRect(0, shaded, cells.width(), cells.height() - shaded), kStripAreaShade);
    return drawn.grid;
}

// The body over `exposed` (device pixels from the window's corner) of a
// window of `pixels`.
void paintWindowBodyOnGrid(QPainter& p, const QSize& pixels, const QRect& exposed)
{
    const QRect inside = exposed & QRect(QPoint(0, 0), pixels);
    if (inside.isEmpty())
        return;
    const QImage& grid = windowBodyGrid(pixels);
    const QRect cells(QPoint(inside.left() / kBodyCell, qMax(inside.top() / kBodyCell, coveredCells(pixels))),
        QPoint(inside.right() / kBodyCell, inside.bottom() / kBodyCell));
    if (cells.isEmpty())
        return;
    // Each row of cells widened into a strip of pixels and copied as it is:
    // half the time the painter takes to stretch the grid itself.
    const int width = cells.width() * kBodyCell;
    QImage& strip = drawnBackgrounds()[0].strip;
    if (strip.width() < width)
        strip = QImage(width, kBodyCell, QImage::Format_RGB32);
    const std::size_t rowBytes = std::size_t(width) * sizeof(QRgb);
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(grid.constScanLine(y)) + cells.left();
        QRgb* row = reinterpret_cast<QRgb*>(strip.scanLine(0));
        for (int x = 0; x < cells.width(); ++x)
            std::fill_n(row + x * kBodyCell, kBodyCell, from[x]);
        for (int line = 1; line < kBodyCell; ++line)
            std::memcpy(strip.scanLine(line), row, rowBytes);
        p.drawImage(QPoint(cells.left() * kBodyCell, y * kBodyCell), strip, QRect(0, 0, width, kBodyCell));
    }
}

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

void fillThemeBackground(
    QPainter& painter, ThemeBackground kind, const QSize& size, qreal ratio, const QRect& exposed)
{
    if (kind == ThemeBackground::Window) {
        // In the device's pixels from the widget's corner, as the picture of
        // it is drawn, so that both give the same pixels.
        const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
        const QTransform toDevice = painter.deviceTransform();
        const QTransform corner = QTransform::fromTranslate(toDevice.dx(), toDevice.dy());
        const QRect shown = exposed.isNull() ? QRect(QPoint(0, 0), size) : exposed;
        const QRect shownPixels = toDevice.mapRect(QRectF(shown))
                                      .toAlignedRect()
                                      .translated(-qRound(toDevice.dx()), -qRound(toDevice.dy()));
        painter.save();
        painter.setWorldTransform(corner * toDevice.inverted() * painter.worldTransform());
        paintWindowBodyOnGrid(painter, pixels, shownPixels);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(
            qreal(pixels.width()) / kWindowSize.width(), qreal(pixels.height()) / kWindowSize.height());
        paintWindowDetails(painter, kWindowSize, shadedFromCell(pixels) * kBodyCell);
        painter.restore();
        return;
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
    const bool opaque = kind == ThemeBackground::Window;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::black : Qt::transparent);
    {
        QPainter painter(&image);
        if (opaque)
            paintWindowBodyOnGrid(painter, pixels, image.rect());
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(qreal(pixels.width()) / design.width(), qreal(pixels.height()) / design.height());
        if (opaque)
            paintWindowDetails(painter, design, shadedFromCell(pixels) * kBodyCell);
        else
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
