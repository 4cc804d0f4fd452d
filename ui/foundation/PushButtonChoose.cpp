/*
 * Switches between a chosen and a normal look, together with the flag isChosen reports. select and
 * unselect are silent, so the owner can call them while handling evt_click without setting off
 * another one.
 */
#include "ui/foundation/PushButtonChoose.h"

PushButtonChoose::PushButtonChoose(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChoose::on_click);
}

void PushButtonChoose::init(PushButtonChoose* button, const QString& text, int x, int y, int w, int h,
    const QString& chosenStyle, const QString& normalStyle, int id)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_chosenStyle = chosenStyle;
    button->m_normalStyle = normalStyle;
    button->showLook(normalStyle);
    button->m_id = id;
}

void PushButtonChoose::select()
{
    m_chosen = true;
    showLook(m_chosenStyle);
}

void PushButtonChoose::unselect()
{
    showLook(m_normalStyle);
    m_chosen = false;
}

void PushButtonChoose::on_click()
{
    if (m_chosen)
        unselect();
    else
        select();
    // Emitted after the toggle: for a click on the chosen button, isChosen() is already false
    // here.
    emit evt_click();
}
