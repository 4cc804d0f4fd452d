/*
 * Copies the device value, its id and its kind into the button, then styles and places it. Unlike
 * PushButton, it carries its sheet itself.
 */
#include "ui/foundation/RadioButton.h"

#include "ui/foundation/StyleSheetRegistry.h"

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
    applyStyleSheet(button, style);
    button->move(x, y);
    button->setText(text);
    button->resize(w, h);
}
