/*
 * Paints the building blocks of the pictures with QPainter. A caller makes a transparent image
 * with canvas, opens a painter on it with beginPainting and then calls the draw functions from
 * back to front. Shapes are mostly fractions of the given box, size or radius, so they scale with
 * it, while many pen widths and small insets are fixed. Each draw function sets its own pen and
 * brush and leaves the last ones in place; only drawChainLink restores the painter.
 */
#include "tools/ImagePainting.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace imagegen
{

// A zero or negative width or height gives a null image, on which no painter can begin.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so without this fill the unpainted areas would hold
    // leftover memory.
    image.fill(Qt::transparent);
    return image;
}

void beginPainting(QPainter& painter, QImage& image)
{
    // The painter keeps a pointer to the image, so the image must outlive the painting. begin
    // resets the painter's state, which is why the hints are set after it.
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void drawButtonFace(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom,
    const QColor& border, qreal radius)
{
    // Half a pixel inward puts the 1 px border on pixel centres: for a rect from 0 to 20 the
    // stroke covers 0..1 and 19..20, sharp and inside the rect.
    const QRectF body = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, radius, radius);

    QColor shine(255, 255, 255, 40);
    painter.setPen(QPen(shine, 1.0));
    // With the rect at y 0 this line lies at 1.5, filling the row just under the border. It stops
    // one radius short of each side to stay clear of the rounded corners.
    painter.drawLine(
        QPointF(body.left() + radius, body.top() + 1.0), QPointF(body.right() - radius, body.top() + 1.0));
}

void drawLamp(QPainter& painter, const QPointF& centre, qreal radius, const QColor& colour, bool lit)
{
    painter.setPen(Qt::NoPen);
    if (lit) {
        // The glow reaches 1.6 radii, so a lit lamp of radius 10 needs a space 32 px across. Its
        // alpha falls evenly from 110 at the centre to 0 at the rim, leaving about 41 where the
        // body's edge hides the rest.
        QRadialGradient glow(centre, radius * 1.6);
        QColor halo = colour;
        halo.setAlpha(110);
        glow.setColorAt(0.0, halo);
        halo.setAlpha(0);
        glow.setColorAt(1.0, halo);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius * 1.6, radius * 1.6);
    }
    // The gradient starts up and left of the centre, as if light came from there. Parts of the
    // body further than 1.2 radii from that point keep the end colour.
    QRadialGradient body(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.2);
    body.setColorAt(0.0, lit ? colour.lighter(160) : QColor(92, 100, 110));
    body.setColorAt(1.0, lit ? colour.darker(120) : QColor(40, 45, 52));
    painter.setBrush(body);
    painter.setPen(QPen(lit ? colour.darker(140) : QColor(22, 26, 30), 1.0));
    painter.drawEllipse(centre, radius, radius);
}

// Maps shapes drawn around the origin and pointing right. QTransform applies the last call first,
// so a point is turned and then moved; the other order would swing it around the image's origin.
// As y grows downwards, 90 degrees turns right into down.
static QTransform directionTransform(const QPointF& centre, qreal angleDeg)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);
    return t;
}

void drawTriangle(QPainter& painter, const QPointF& centre, qreal size, qreal angleDeg, const QColor& colour)
{
    const QTransform t = directionTransform(centre, angleDeg);
    QPolygonF triangle;
    // Size 10 at (20, 20) and 90 degrees puts the tip at (20, 25) and the base corners at (25.5,
    // 16) and (14.5, 16).
    triangle << t.map(QPointF(size * 0.5, 0)) << t.map(QPointF(-size * 0.4, -size * 0.55))
             << t.map(QPointF(-size * 0.4, size * 0.55));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
}

void drawChevron(QPainter& painter, const QPointF& centre, qreal size, qreal angleDeg, const QColor& colour,
    qreal penWidth)
{
    const QTransform t = directionTransform(centre, angleDeg);
    QPainterPath path;
    // The points span half of size in depth and all of it across; the round stroke adds half of
    // penWidth beyond them.
    path.moveTo(t.map(QPointF(-size * 0.25, -size * 0.5)));
    path.lineTo(t.map(QPointF(size * 0.25, 0)));
    path.lineTo(t.map(QPointF(-size * 0.25, size * 0.5)));
    painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

static void drawTrack(QPainter& painter, const QRectF& track)
{
    QLinearGradient fill(track.topLeft(), track.topRight());
    fill.setColorAt(0.0, QColor(6, 9, 12));
    fill.setColorAt(1.0, QColor(24, 30, 37));
    painter.setPen(QPen(QColor(59, 75, 87), 1.0));
    painter.setBrush(fill);
    // Half the shorter side rounds the ends fully, whether the track stands or lies.
    const qreal r = qMin(track.width(), track.height()) / 2.0;
    painter.drawRoundedRect(track, r, r);
}

// Both intervals and majorEvery are divisors, so intervals must be above 0 and majorEvery must not
// be 0. A centreTick outside 0..intervals, such as -1, highlights no tick.
void drawVerticalGroove(QPainter& painter, const QSize& size, int trackWidth, int margin, int intervals,
    int majorEvery, int centreTick)
{
    const qreal cx = size.width() / 2.0;
    const qreal top = margin;
    const qreal bottom = size.height() - margin;
    const qreal half = trackWidth / 2.0;
    // The space beside the track after a 2 px gap. An image 40 wide with a track of 6 has cx 20
    // and room 15, so major ticks are 11.25 long and minor ones 6, and neither reaches the edge.
    const qreal room = cx - half - 2.0;
    for (int i = 0; i <= intervals; ++i) {
        const qreal y = top + (bottom - top) * i / intervals;
        // The centre tick gets the major length even when it is no multiple of majorEvery.
        const bool major = (i % majorEvery) == 0 || i == centreTick;
        const qreal length = major ? room * 0.75 : room * 0.4;
        QColor colour = i == centreTick ? QColor(34, 149, 255) : QColor(120, 132, 146, major ? 230 : 150);
        painter.setPen(QPen(colour, 1.0));
        painter.drawLine(QPointF(cx - half - 2.0 - length, y + 0.5), QPointF(cx - half - 2.0, y + 0.5));
        painter.drawLine(QPointF(cx + half + 2.0, y + 0.5), QPointF(cx + half + 2.0 + length, y + 0.5));
    }
    // The track runs 2 px past the first and last tick, so the margin has to leave space for that
    // and for half the border.
    drawTrack(painter, QRectF(cx - half, top - 2.0, trackWidth, bottom - top + 4.0));
}

// Here the ticks go below the track only and have fixed lengths: 4 px for major ones and 2 px for
// minor ones. The divisors follow the same rule as in the vertical groove.
void drawHorizontalGroove(
    QPainter& painter, const QSize& size, int trackHeight, int margin, int intervals, int majorEvery)
{
    const qreal cy = size.height() / 2.0;
    const qreal left = margin;
    const qreal right = size.width() - margin;
    const qreal half = trackHeight / 2.0;
    for (int i = 0; i <= intervals; ++i) {
        const qreal x = left + (right - left) * i / intervals;
        const bool major = (i % majorEvery) == 0;
        painter.setPen(QPen(QColor(120, 132, 146, major ? 230 : 150), 1.0));
        painter.drawLine(
            QPointF(x + 0.5, cy + half + 2.0), QPointF(x + 0.5, cy + half + (major ? 6.0 : 4.0)));
    }
    drawTrack(painter, QRectF(left - 2.0, cy - half, right - left + 4.0, trackHeight));
}

void drawFaderCap(QPainter& painter, const QSize& size, bool active)
{
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    if (active) {
        fill.setColorAt(0.0, QColor(140, 205, 255));
        fill.setColorAt(0.5, QColor(34, 149, 255));
        fill.setColorAt(1.0, QColor(18, 98, 180));
    } else {
        fill.setColorAt(0.0, QColor(238, 241, 245));
        fill.setColorAt(0.5, QColor(176, 184, 194));
        fill.setColorAt(1.0, QColor(112, 121, 132));
    }
    painter.setPen(QPen(active ? QColor(12, 70, 130) : QColor(40, 45, 52), 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 2.0, 2.0);
    painter.setPen(QPen(active ? QColor(255, 255, 255) : QColor(30, 34, 40), 1.0));
    // An odd height gives a sharp line: 11 puts y at 5.5, the middle of one row. An even height
    // spreads it over two rows.
    const qreal y = size.height() / 2.0;
    painter.drawLine(QPointF(2.5, y), QPointF(size.width() - 2.5, y));
}

void drawKnob(QPainter& painter, const QSize& size, bool active)
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The 1 px taken off keeps the outline inside the image: at 20 px r is 9 and the stroke ends
    // at 9.5.
    const qreal r = qMin(size.width(), size.height()) / 2.0 - 1.0;
    QRadialGradient fill(centre - QPointF(r * 0.3, r * 0.4), r * 1.4);
    fill.setColorAt(0.0, active ? QColor(150, 210, 255) : QColor(245, 247, 250));
    fill.setColorAt(1.0, active ? QColor(20, 110, 200) : QColor(120, 128, 138));
    painter.setPen(QPen(active ? QColor(12, 70, 130) : QColor(36, 40, 46), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(centre, r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(active ? QColor(255, 255, 255) : QColor(34, 149, 255));
    painter.drawEllipse(centre, r * 0.28, r * 0.28);
}

// Everything scales with the box's width and its height is not read, so the box should be square.
void drawSpeaker(QPainter& painter, const QRectF& box, const QColor& colour, bool muted)
{
    const qreal s = box.width();
    const QPointF o = box.topLeft();
    QPolygonF cone;
    cone << o + QPointF(s * 0.12, s * 0.38) << o + QPointF(s * 0.30, s * 0.38)
         << o + QPointF(s * 0.52, s * 0.18) << o + QPointF(s * 0.52, s * 0.82)
         << o + QPointF(s * 0.30, s * 0.62) << o + QPointF(s * 0.12, s * 0.62);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(cone);
    // The lower limit keeps small icons legible: a width of 12 would give 0.96 and gets 1.2, while
    // 16 gives 1.28.
    const qreal pen = qMax(1.2, s * 0.08);
    if (muted) {
        painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(o + QPointF(s * 0.62, s * 0.36), o + QPointF(s * 0.88, s * 0.64));
        painter.drawLine(o + QPointF(s * 0.88, s * 0.36), o + QPointF(s * 0.62, s * 0.64));
    } else {
        painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this runs from 50 degrees below the right-hand direction to 50 above it.
        painter.drawArc(
            QRectF(o + QPointF(s * 0.40, s * 0.32), QSizeF(s * 0.36, s * 0.36)), -50 * 16, 100 * 16);
        painter.drawArc(
            QRectF(o + QPointF(s * 0.34, s * 0.18), QSizeF(s * 0.62, s * 0.64)), -50 * 16, 100 * 16);
    }
}

void drawChainLink(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const qreal s = box.width();
    // The shift and the turn below would otherwise stay on the painter and displace whatever is
    // drawn next.
    painter.save();
    painter.translate(box.center());
    painter.rotate(-45);
    painter.setPen(QPen(colour, qMax(1.4, s * 0.1)));
    painter.setBrush(Qt::NoBrush);
    // Around the box's centre the first ring spans -0.42 to 0.06 of the width and its shifted copy
    // -0.06 to 0.42, so they overlap in the middle and the pair stays centred.
    const QRectF ring(-s * 0.42, -s * 0.17, s * 0.48, s * 0.34);
    painter.drawRoundedRect(ring, s * 0.17, s * 0.17);
    painter.drawRoundedRect(ring.translated(s * 0.36, 0), s * 0.17, s * 0.17);
    painter.restore();
}

void drawCarTopView(QPainter& painter, const QRectF& box, bool withSeats)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF o = box.topLeft();
    // Wheels first, so the body covers their inner halves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(12, 14, 17));
    for (qreal fy : { 0.16, 0.70 }) {
        painter.drawRoundedRect(QRectF(o + QPointF(0, h * fy), QSizeF(w * 0.14, h * 0.15)), 2, 2);
        painter.drawRoundedRect(QRectF(o + QPointF(w * 0.86, h * fy), QSizeF(w * 0.14, h * 0.15)), 2, 2);
    }
    const QRectF body(o + QPointF(w * 0.07, h * 0.02), QSizeF(w * 0.86, h * 0.96));
    QLinearGradient paint(body.topLeft(), body.topRight());
    paint.setColorAt(0.0, QColor(58, 70, 84));
    paint.setColorAt(0.5, QColor(96, 112, 130));
    paint.setColorAt(1.0, QColor(58, 70, 84));
    painter.setPen(QPen(QColor(140, 156, 174), 1.0));
    painter.setBrush(paint);
    painter.drawRoundedRect(body, w * 0.3, h * 0.12);

    QColor glass(20, 40, 60, 230);
    painter.setPen(QPen(QColor(60, 120, 170), 0.8));
    painter.setBrush(glass);
    // The narrower edge lies nearer the top, so the car's front points up.
    QPolygonF windscreen;
    windscreen << o + QPointF(w * 0.20, h * 0.30) << o + QPointF(w * 0.80, h * 0.30)
               << o + QPointF(w * 0.72, h * 0.20) << o + QPointF(w * 0.28, h * 0.20);
    painter.drawPolygon(windscreen);
    QPolygonF rear;
    rear << o + QPointF(w * 0.24, h * 0.80) << o + QPointF(w * 0.76, h * 0.80)
         << o + QPointF(w * 0.70, h * 0.88) << o + QPointF(w * 0.30, h * 0.88);
    painter.drawPolygon(rear);

    if (withSeats) {
        painter.setPen(QPen(QColor(30, 36, 44), 0.8));
        painter.setBrush(QColor(36, 44, 54));
        // The front seats span 0.22..0.46 and 0.54..0.78 of the width, so their outer edges line
        // up with the rear bench at 0.22..0.78.
        const qreal sw = w * 0.24;
        const qreal sh = h * 0.14;
        painter.drawRoundedRect(QRectF(o + QPointF(w * 0.22, h * 0.36), QSizeF(sw, sh)), 3, 3);
        painter.drawRoundedRect(QRectF(o + QPointF(w * 0.54, h * 0.36), QSizeF(sw, sh)), 3, 3);
        painter.drawRoundedRect(QRectF(o + QPointF(w * 0.22, h * 0.58), QSizeF(w * 0.56, sh)), 3, 3);
    } else {
        painter.setPen(QPen(QColor(140, 156, 174, 120), 0.8));
        painter.drawLine(o + QPointF(w * 0.5, h * 0.34), o + QPointF(w * 0.5, h * 0.76));
    }
}

} // namespace imagegen
