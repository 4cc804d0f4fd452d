/*
 * Draws a styled part once into an off-screen image and afterwards only copies its pixels to the
 * device. A look is the address of an interned text from styleLookOf, and paletteDigest folds a
 * palette into one number of the type the key's fields have. StyledPictures::paint joins look,
 * fields, size and the painter's device position into a key, draws on a miss, and lays the kept
 * picture down on whole device pixels.
 */
#include "ui/foundation/StyledPictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <QtMath>
#include <cmath>
#include <tuple>

namespace
{

// The smallest rectangle that holds every pixel the part covers.
QRect coveredRect(const QImage& image)
{
    // Start values lie outside the image on the far side, so the first covered pixel sets all
    // four; right staying at -1 means none was found.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

const QChar* styleLookOf(const QWidget* widget)
{
    QString text = qApp->styleSheet();
    QVector<const QWidget*> chain;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        chain.prepend(w);
    // Outermost widget first, so the same sheets nested in another order give another text.
    for (const QWidget* w : qAsConst(chain)) {
        text += QLatin1Char('\n');
        text += QLatin1String(w->metaObject()->className());
        text += QLatin1Char('#');
        text += w->objectName();
        text += QLatin1Char('{');
        text += w->styleSheet();
    }
    static QSet<QString> looks;
    // Inserting an equal text returns the entry already there, so equal texts give one address.
    // The set never drops an entry, which keeps each returned pointer valid.
    return looks.insert(text)->constData();
}

qint64 paletteDigest(const QPalette& palette)
{
    // FNV-1a over every brush of every group.
    quint64 digest = 14695981039346656037ull;
    const auto mix = [&digest](quint64 value) {
        digest ^= value;
        digest *= 1099511628211ull;
    };
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush = palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            mix(brush.color().rgba64());
            mix(quint64(brush.style()));
            // A gradient or a texture is not told by its colour: such a
            // palette shares with none other.
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                mix(quint64(palette.cacheKey()));
        }
    }
    return qint64(digest);
}

bool StyledPictures::Key::operator<(const Key& o) const
{
    return std::tie(look, fields, width, height, ratio, phaseX, phaseY)
        < std::tie(o.look, o.fields, o.width, o.height, o.ratio, o.phaseX, o.phaseY);
}

void StyledPictures::paint(QPainter& painter, const QChar* look, const StyledPictureFields& fields,
    const QSize& size, const std::function<void(QPainter&)>& draw)
{
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const qreal wholeX = std::floor(toDevice.dx());
    const qreal wholeY = std::floor(toDevice.dy());
    // With dx 20.25 the whole part is 20 and the phase 0.25; only the phase enters the key, so
    // moving by whole pixels reuses the picture.
    const Key key { look, fields, size.width(), size.height(), ratio, toDevice.dx() - wholeX,
        toDevice.dy() - wholeY };

    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        // A resize or a drag brings new keys; the old ones go once there are many.
        if (m_pictures.size() >= m_mostPictures)
            m_pictures.clear();
        // The phase can push the part over one more pixel: width 10 at ratio 1.5 with phase 0.25
        // needs ceil(15.25) = 16.
        QImage image(
            QSize(qCeil(key.phaseX + size.width() * ratio), qCeil(key.phaseY + size.height() * ratio)),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // At the scale of what is painted on: an icon takes its pixels by it.
        image.setDevicePixelRatio(ratio);
        {
            // The block ends this painter before the image's pixels are read below.
            QPainter into(&image);
            into.setRenderHints(painter.renderHints());
            into.setPen(painter.pen());
            into.setFont(painter.font());
            into.translate(key.phaseX / ratio, key.phaseY / ratio);
            draw(into);
        }
        // Pixels the part leaves clear change nothing under it.
        Picture picture;
        const QRect covered = coveredRect(image);
        if (!covered.isEmpty()) {
            QImage part = image.copy(covered);
            // The copy must count one pixel as one unit, because it is drawn under a transform in
            // device pixels.
            part.setDevicePixelRatio(1);
            picture.pixels = QPixmap::fromImage(std::move(part));
            picture.corner = covered.topLeft();
        }
        // A part that covers nothing is stored too, with null pixels, so it is not drawn again on
        // the next paint.
        it = m_pictures.emplace(key, std::move(picture)).first;
    }
    if (it->second.pixels.isNull())
        return;
    painter.save();
    // Undoing the device transform leaves a plain shift by whole pixels, so nothing is resampled.
    painter.setWorldTransform(
        QTransform::fromTranslate(wholeX, wholeY) * toDevice.inverted() * painter.worldTransform());
    painter.drawPixmap(it->second.corner, it->second.pixels);
    painter.restore();
}
