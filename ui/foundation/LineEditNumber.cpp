/*
 * A number box that shows its unit only without the focus: focus-in puts back the bare number, and
 * focus-out stores the edited text and appends the unit again.
 */
#include "ui/foundation/LineEditNumber.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QIntValidator>

LineEditNumber::LineEditNumber(QWidget* parent)
    : QLineEdit(parent)
{
}

void LineEditNumber::initInt(int bottom, int top, int value, int, const QString& unit)
{
    m_intValidator = new QIntValidator(bottom, top, this);
    setValidator(m_intValidator);
    m_unit = unit;
    m_numberText = QString::number(value);
    setText(m_numberText + m_unit);
    m_numberMode = 0;
    int position = 0;
    qDebug() << m_intValidator->validate(m_numberText, position);
    m_intValidator->fixup(m_numberText);
    qDebug() << m_numberText;
}

void LineEditNumber::initReal(float bottom, float top, float, float, const QString& unit)
{
    setValidator(new QDoubleValidator(bottom, top, 0, this));
    m_unit = unit;
    m_numberMode = 1;
}

void LineEditNumber::wheelEvent(QWheelEvent* event)
{
    QLineEdit::wheelEvent(event);
}

void LineEditNumber::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
}

void LineEditNumber::focusInEvent(QFocusEvent* event)
{
    // Goes before the base handler, whose select-all on Tab focus a later setText would clear.
    setText(m_numberText);
    QLineEdit::focusInEvent(event);
}

void LineEditNumber::focusOutEvent(QFocusEvent* event)
{
    // Read before the unit is appended, so the unit never enters the stored number: "12" with unit
    // "Hz" is kept as "12" and shown as "12Hz".
    m_numberText = text();
    setText(m_numberText + m_unit);
    QLineEdit::focusOutEvent(event);
}
