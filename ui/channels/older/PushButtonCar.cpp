// No window builds this; the gallery shows it (page "older-channels").
#include "ui/channels/older/PushButtonCar.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QMouseEvent>
#include <algorithm>

// A button the mouse can drag inside a rectangle of its parent. The press stores where the pointer
// holds the button, each move while pressed turns the pointer's global position back into a
// clamped button position, and the release ends the drag. Signals report the press, the button's
// new centre and the release.
PushButtonCar::PushButtonCar(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonCar::init(QWidget* widget, int x, int y, int w, int h, const QString& style)
{
    widget->move(x, y);
    widget->resize(w, h);
    applyStyleSheet(widget, style);
}

void PushButtonCar::setDragBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonCar::setStyle(const QString& style)
{
    applyStyleSheet(this, style);
}

void PushButtonCar::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    const QPoint global = event->globalPos();
    m_grabX = global.x() - x();
    m_grabY = global.y() - y();
    m_pressX = x();
    m_pressY = y();
    m_pressed = true;
    emit evt_buttonClicked();
}

void PushButtonCar::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_pressed)
        return;
    const QPoint global = event->globalPos();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; with reversed bounds the button stays at the minimum.
    const int newY = std::clamp(global.y() - m_grabY, m_minY, std::max(m_minY, m_maxY));
    const int newX = std::clamp(global.x() - m_grabX, m_minX, std::max(m_minX, m_maxX));
    move(newX, newY);
    emit evt_buttonMoved(newX + width() / 2, newY + height() / 2);
}

void PushButtonCar::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_pressed = false;
    emit evt_buttonRelease();
}
