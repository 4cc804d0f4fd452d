#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

// Drawing helpers shared by the images of the dark theme. Every image is
// painted on a transparent canvas with antialiasing, so the style sheets can
// stretch or centre it over any background.
namespace imagegen
{

QImage canvas(int width, int height);
void beginPainting(QPainter& painter, QImage& image);

// A rounded panel with a vertical gradient, a 1 px border and a faint top highlight.
void drawButtonFace(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom,
    const QColor& border, qreal radius = 3.0);

// A glowing round lamp; an unlit one has no glow.
void drawLamp(QPainter& painter, const QPointF& centre, qreal radius, const QColor& colour, bool lit);

// A chevron or triangle pointing in the given direction (0 right, 90 down, 180 left, 270 up).
void drawTriangle(QPainter& painter, const QPointF& centre, qreal size, qreal angleDeg, const QColor& colour);
void drawChevron(QPainter& painter, const QPointF& centre, qreal size, qreal angleDeg, const QColor& colour,
    qreal penWidth);

// The groove of a slider: a recessed track with a tick scale on both sides.
void drawVerticalGroove(QPainter& painter, const QSize& size, int trackWidth, int margin, int intervals,
    int majorEvery, int centreTick);
void drawHorizontalGroove(
    QPainter& painter, const QSize& size, int trackHeight, int margin, int intervals, int majorEvery);

// A fader cap (vertical sliders) or a round knob (horizontal sliders).
void drawFaderCap(QPainter& painter, const QSize& size, bool active);
void drawKnob(QPainter& painter, const QSize& size, bool active);

void drawSpeaker(QPainter& painter, const QRectF& box, const QColor& colour, bool muted);
void drawChainLink(QPainter& painter, const QRectF& box, const QColor& colour);
void drawCarTopView(QPainter& painter, const QRectF& box, bool withSeats);

} // namespace imagegen
