#include "ui/curve/PushButtonQ.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QMouseEvent>
#include <algorithm>

PushButtonQ::PushButtonQ(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonQ::init(int x, int y, int w, int h, const QString& style)
{
    move(x, y);
    resize(w, h);
    applyStyleSheet(this, style);
}

void PushButtonQ::setLimits(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonQ::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent";
    PushButton::mousePressEvent(event);
    const QPoint global = event->screenPos().toPoint();
    m_dx = global.x() - x();
    m_dy = global.y() - y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonQ::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent";
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint global = event->screenPos().toPoint();
    const int ny = std::min(std::max(global.y() - m_dy, m_minY), m_maxY);
    const int nx = std::min(std::max(global.x() - m_dx, m_minX), m_maxX);
    move(nx, ny);
    emit evt_buttonMoved(nx, ny);
}

void PushButtonQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
