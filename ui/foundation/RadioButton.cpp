#include "ui/foundation/RadioButton.h"

RadioButton::RadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

void RadioButton::init(RadioButton* button, const QString& text, int x, int y, int w, int h,
    const QString& style, RadioAttributes attributes)
{
    button->m_value = attributes.value;
    button->m_attrId = attributes.attrId;
    button->m_valueKind = attributes.valueKind;
    button->setStyleSheet(style);
    button->move(x, y);
    button->setText(text);
    button->resize(w, h);
}
