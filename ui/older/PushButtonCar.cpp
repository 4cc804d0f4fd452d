// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/PushButtonCar.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QMouseEvent>

// A button that the mouse can drag inside set bounds. Each mouse handler runs the base class
// first, then passes the event to m_drag, which holds the bounds and the drag state, and finally
// emits a signal.
PushButtonCar::PushButtonCar(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonCar::init(QWidget* widget, int x, int y, int w, int h, const QString& style)
{
    widget->move(x, y);
    widget->resize(w, h);
    if (auto* button = qobject_cast<PushButton*>(widget))
        button->showLook(style);
    else
        applyStyleSheet(widget, style);
}

void PushButtonCar::setDragBounds(int minX, int maxX, int minY, int maxY)
{
    m_drag.setBounds(minX, maxX, minY, maxY);
}

void PushButtonCar::setStyle(const QString& style)
{
    showLook(style);
}

void PushButtonCar::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    // Global coordinates are needed because the button moves under the cursor, which would shift
    // local ones.
    m_drag.press(event->globalPos(), pos());
    emit evt_buttonClicked();
}

void PushButtonCar::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_drag.isDragging())
        return;
    const QPoint to = m_drag.follow(event->globalPos());
    move(to);
    // Reports the centre, not the corner: a 20-pixel-wide button at x 100 gives 110.
    emit evt_buttonMoved(to.x() + width() / 2, to.y() + height() / 2);
}

void PushButtonCar::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_drag.release();
    emit evt_buttonRelease();
}
