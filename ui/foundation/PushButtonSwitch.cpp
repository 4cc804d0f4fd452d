/*
 * Holds an on/off flag with a look and a device value for each state. init, setValue and on_click
 * all go through showState, which keeps flag and look in step. Only on_click emits
 * evt_valueChanged, so showing a value with setValue does not announce it as a user's change.
 */
#include "ui/foundation/PushButtonSwitch.h"

PushButtonSwitch::PushButtonSwitch(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonSwitch::on_click);
}

void PushButtonSwitch::init(PushButtonSwitch* button, const QString& text, int x, int y, int w, int h,
    const QString& onStyle, const QString& offStyle, SwitchAttributes attributes)
{
    button->m_onValue = attributes.onValue;
    button->m_offValue = attributes.offValue;
    button->m_attrId = attributes.attrId;
    button->m_valueKind = attributes.valueKind;
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_onStyle = onStyle;
    button->m_offStyle = offStyle;
    button->showState(attributes.on != 0);
}

void PushButtonSwitch::setValue(std::uint8_t v)
{
    if (v == m_onValue)
        showState(true);
    else if (v == m_offValue)
        showState(false);
}

void PushButtonSwitch::on_click()
{
    showState(!m_on);
    // Emitted after the flip, so value() gives the new state: with values 1 and 0, a click while
    // off reports 1.
    emit evt_valueChanged();
}

void PushButtonSwitch::showState(bool on)
{
    m_on = on;
    showLook(on ? m_onStyle : m_offStyle);
}
