/*
 * Keeps the three looks given to init and shows one on request, with m_state at 1 for current and
 * linked and 0 for normal. A click changes neither look nor state: it is passed on as evt_click,
 * and the listener picks the look.
 */
#include "ui/foundation/PushButtonChannel.h"

PushButtonChannel::PushButtonChannel(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChannel::on_click);
}

void PushButtonChannel::init(PushButtonChannel* button, const QString& text, int x, int y, int w, int h,
    const QString& currentStyle, const QString& normalStyle, const QString& linkedStyle, int channel)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_currentStyle = currentStyle;
    button->m_normalStyle = normalStyle;
    button->m_linkedStyle = linkedStyle;
    button->showLook(normalStyle);
    button->m_channel = channel;
}

void PushButtonChannel::setCurrentStyle()
{
    // A call made while locked is dropped, not remembered: after unlock the old look stays until
    // the next call.
    if (m_locked)
        return;
    m_state = 1;
    showLook(m_currentStyle);
}

void PushButtonChannel::setNormalStyle()
{
    if (m_locked)
        return;
    showLook(m_normalStyle);
    m_state = 0;
}

void PushButtonChannel::setLinkedStyle()
{
    if (m_locked)
        return;
    m_state = 1;
    showLook(m_linkedStyle);
}

void PushButtonChannel::on_click()
{
    emit evt_click();
}
