/*
 * Holds an on/off flag and shows the look and translated text of the state it stands for. init,
 * setValue and on_click lead to showOn or showOff, and on_click alone emits evt_valueChanged,
 * after the change, so that a listener reads the new value.
 */
#include "ui/foundation/PushButtonSwitchText.h"

#include <QCoreApplication>

namespace
{

// Must stay equal to the class name, the context tr() files the constructor's texts under;
// otherwise they are not found.
constexpr const char* kTranslationContext = "PushButtonSwitchText";

QString translated(const QString& text)
{
    // A text with no translation comes back as it was passed.
    return QCoreApplication::translate(kTranslationContext, text.toUtf8().constData());
}

} // namespace

PushButtonSwitchText::PushButtonSwitchText(QWidget* parent)
    : PushButton(parent)
{
    // The state texts the panels pass, so they belong to this class's
    // translation context.
    (void)tr("正相");
    (void)tr("反相");
    (void)tr("参数\n均衡");
    (void)tr("图示\n均衡");
    (void)tr("全频模式");
    (void)tr("三分频模式");
    (void)tr("参数延时");
    (void)tr("图示延时");
    (void)tr("切换模式");
    (void)tr("混音模式");
    connect(this, &QPushButton::clicked, this, &PushButtonSwitchText::on_click);
}

void PushButtonSwitchText::init(PushButtonSwitchText* button, const QString& offText, const QString& onText,
    int x, int y, int w, int h, const QString& onStyle, const QString& offStyle, SwitchAttributes attributes)
{
    button->m_onValue = attributes.onValue;
    button->m_offValue = attributes.offValue;
    button->m_attrId = attributes.attrId;
    button->m_valueKind = attributes.valueKind;
    button->m_offText = offText;
    button->m_onText = onText;
    // Stands untranslated only until showOn or showOff below replaces it.
    button->setText(offText);
    button->move(x, y);
    button->resize(w, h);
    button->m_onStyle = onStyle;
    button->m_offStyle = offStyle;
    if (attributes.on != 0)
        button->showOn();
    else
        button->showOff();
}

void PushButtonSwitchText::setValue(std::uint8_t v)
{
    if (v == m_onValue)
        showOn();
    else if (v == m_offValue)
        showOff();
}

void PushButtonSwitchText::setOffWithStyle(const QString& style)
{
    // Text and m_offStyle are left alone, so the given look lasts only until the next showOn or
    // showOff.
    m_on = 0;
    showLook(style);
}

void PushButtonSwitchText::on_click()
{
    if (m_on)
        showOff();
    else
        showOn();
    emit evt_valueChanged();
}

void PushButtonSwitchText::showOn()
{
    m_on = 1;
    showLook(m_onStyle);
    setText(translated(m_onText));
}

void PushButtonSwitchText::showOff()
{
    m_on = 0;
    showLook(m_offStyle);
    setText(translated(m_offText));
}
