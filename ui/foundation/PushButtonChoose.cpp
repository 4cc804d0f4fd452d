#include "ui/foundation/PushButtonChoose.h"

#include "ui/foundation/StyleSheetRegistry.h"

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
    applyStyleSheet(button, normalStyle);
    button->m_id = id;
}

void PushButtonChoose::select()
{
    m_chosen = true;
    applyStyleSheet(this, m_chosenStyle);
}

void PushButtonChoose::unselect()
{
    applyStyleSheet(this, m_normalStyle);
    m_chosen = false;
}

void PushButtonChoose::on_click()
{
    if (m_chosen)
        unselect();
    else
        select();
    emit evt_click();
}
