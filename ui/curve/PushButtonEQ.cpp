#include "ui/curve/PushButtonEQ.h"

#include <QDebug>
#include <QMouseEvent>

PushButtonEQ::PushButtonEQ(int key, int channel, EQPointInfo* pointInfo, QWidget* parent)
    : PushButton(parent)
    , m_key(key)
    , m_channel(channel)
    , m_pointInfo(pointInfo)
{
}

PushButtonEQ::PushButtonEQ(QWidget* parent)
    : PushButtonEQ(0, 0, nullptr, parent)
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
    showLook(normalStyle);
}

void PushButtonEQ::setLimits(int minX, int maxX, int minY, int maxY)
{
    m_drag.setBounds(minX, maxX, minY, maxY);
}

void PushButtonEQ::setSelected(bool selected)
{
    m_selected = selected;
    showLook(selected ? m_selectedStyle : m_normalStyle);
}

void PushButtonEQ::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    m_drag.press(event->screenPos().toPoint(), pos());
    emit evt_buttonClicked();
}

void PushButtonEQ::mouseMoveEvent(QMouseEvent* event)
{
    // A dragged button follows the pointer, which slips off and back onto
    // it between moves: the framework would flip its pressed look each time
    // and repaint it at once, and with it the canvas under it.
    if (!m_drag.isDragging()) {
        PushButton::mouseMoveEvent(event);
        return;
    }
    event->accept();
    QPoint to = m_drag.follow(event->screenPos().toPoint());
    if (m_xLocked)
        to.setX(m_drag.pressPosition().x());
    qDebug() << "PushButtonEQ::mouseMoveEvent" << to.x() << to.y();
    move(to);
    emit evt_buttonMoved(to.x() + width() / 2, to.y() + height() / 2);
}

void PushButtonEQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_drag.release();
}
