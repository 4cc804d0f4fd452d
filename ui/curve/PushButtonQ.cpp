#include "ui/curve/PushButtonQ.h"

#include <QDebug>
#include <QMouseEvent>

PushButtonQ::PushButtonQ(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonQ::init(int x, int y, int w, int h, const QString& style)
{
    move(x, y);
    resize(w, h);
    showLook(style);
}

void PushButtonQ::setLimits(int minX, int maxX, int minY, int maxY)
{
    m_drag.setBounds(minX, maxX, minY, maxY);
}

void PushButtonQ::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent";
    PushButton::mousePressEvent(event);
    m_drag.press(event->screenPos().toPoint(), pos());
    emit evt_buttonClicked();
}

void PushButtonQ::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent";
    // A dragged button follows the pointer, which slips off and back onto
    // it between moves: the framework would flip its pressed look each time
    // and repaint it at once, and with it the canvas under it.
    if (!m_drag.isDragging()) {
        PushButton::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint to = m_drag.follow(event->screenPos().toPoint());
    move(to);
    emit evt_buttonMoved(to.x(), to.y());
}

void PushButtonQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_drag.release();
}
