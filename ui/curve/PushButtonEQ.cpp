#include "ui/curve/PushButtonEQ.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QMouseEvent>
#include <algorithm>

PushButtonEQ::PushButtonEQ(int key, int channel, EQPointInfo* pointInfo, QWidget* parent)
    : PushButton(parent)
    , m_key(key)
    , m_channel(channel)
    , m_pointInfo(pointInfo)
{
}

void PushButtonEQ::init(
    const QString& text, int x, int y, int w, int h, const QString& normalStyle, const QString& selectedStyle)
{
    setText(text);
    move(x, y);
    resize(w, h);
    m_normalStyle = normalStyle;
    m_selectedStyle = selectedStyle;
    applyStyleSheet(this, normalStyle);
}

void PushButtonEQ::setLimits(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonEQ::setSelected(bool selected)
{
    m_selected = selected;
    applyStyleSheet(this, selected ? m_selectedStyle : m_normalStyle);
}

void PushButtonEQ::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    // The offset is taken against the global position, so the drag follows
    // the pointer even while the button itself moves under it.
    const QPoint global = event->screenPos().toPoint();
    m_dx = global.x() - x();
    m_dy = global.y() - y();
    m_pressX = x();
    m_pressY = y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonEQ::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint global = event->screenPos().toPoint();
    int nx = global.x() - m_dx;
    int ny = global.y() - m_dy;
    ny = std::min(std::max(ny, m_minY), m_maxY);
    if (m_xLocked)
        nx = m_pressX;
    else
        nx = std::min(std::max(nx, m_minX), m_maxX);
    qDebug() << "PushButtonEQ::mouseMoveEvent" << nx << ny;
    move(nx, ny);
    emit evt_buttonMoved(nx + width() / 2, ny + height() / 2);
}

void PushButtonEQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
