/*
 * Draws one square picture on a grid of 256 units, turning each length into pixels through a
 * factor taken from the width. paintAppIcon works on whatever painter it is given and layers
 * badge, light, faders and curve from back to front, so later parts cover earlier ones.
 * drawAppIcon supplies the image and painter for it and returns the result.
 */
#include "tools/AppIcon.h"

#include "tools/ImagePainting.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace imagegen
{

void paintAppIcon(QPainter& p, const QSize& s)
{
    // Only the width sets the scale, so a size that isn't square is not filled evenly. At 64 px a
    // unit is 0.25 px and the badge runs from 2 to 62.
    const qreal unit = s.width() / 256.0;
    const QRectF badge(8 * unit, 8 * unit, 240 * unit, 240 * unit);
    const qreal radius = 44 * unit;

    QLinearGradient body(badge.topLeft(), badge.bottomLeft());
    body.setColorAt(0.0, QColor(44, 54, 66));
    body.setColorAt(1.0, QColor(14, 18, 24));
    p.setPen(QPen(QColor(34, 149, 255), 6 * unit));
    p.setBrush(body);
    // The 6-unit pen straddles its path, so insetting by 3 keeps the stroke's outer edge on the
    // badge.
    p.drawRoundedRect(badge.adjusted(3 * unit, 3 * unit, -3 * unit, -3 * unit), radius, radius);

    QRadialGradient light(QPointF(badge.center().x(), badge.top() + 60 * unit), 150 * unit);
    light.setColorAt(0.0, QColor(60, 120, 180, 70));
    light.setColorAt(1.0, QColor(60, 120, 180, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRoundedRect(badge.adjusted(6 * unit, 6 * unit, -6 * unit, -6 * unit), radius, radius);

    // Three faders, their caps at different heights.
    const qreal capY[] = { 150, 110, 170 };
    for (int i = 0; i < 3; ++i) {
        const qreal x = (78 + 50 * i) * unit;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 10, 14));
        p.drawRoundedRect(QRectF(x - 5 * unit, 92 * unit, 10 * unit, 120 * unit), 5 * unit, 5 * unit);
        drawButtonFace(p, QRectF(x - 20 * unit, (capY[i] - 10) * unit, 40 * unit, 20 * unit),
            QColor(200, 208, 218), QColor(120, 130, 142), QColor(230, 236, 242), 5 * unit);
    }

    // The response curve across the top, with a soft glow under it.
    QPainterPath curve;
    for (int i = 0; i <= 64; ++i) {
        const qreal t = i / 64.0;
        const qreal x = (40 + 176 * t) * unit;
        const qreal y = (70 - 26 * std::sin(t * 2 * 3.14159265358979) * (1.0 - 0.4 * t)) * unit;
        i == 0 ? curve.moveTo(x, y) : curve.lineTo(x, y);
    }
    // drawPath also fills an open path as if it were closed, so the brush has to be cleared first.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(34, 149, 255, 90), 18 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    p.setPen(QPen(QColor(120, 196, 255), 9 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
}

QImage drawAppIcon(int pixels)
{
    QImage image = canvas(pixels, pixels);
    QPainter painter;
    beginPainting(painter, image);
    paintAppIcon(painter, image.size());
    painter.end();
    return image;
}

} // namespace imagegen
