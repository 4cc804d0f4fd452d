#include "ui/foundation/LineEditNum.h"

#include "ui/foundation/SharedPictures.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/ValueConversions.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

LineEditNum::LineEditNum(QWidget* parent)
    : LineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::textEdited, this, &LineEditNum::on_TextEdit);
    connect(this, &QLineEdit::returnPressed, this, &LineEditNum::on_Enter);
}

void LineEditNum::init(LineEditNum* edit, int x, int y, int w, int h, const QString& styleSheet,
    const SliderAttributes* attributes)
{
    applyStyleSheet(edit, styleSheet);
    // Its sheet's font before its first text, which would otherwise be laid
    // out twice: in the default font now and again when the edit is polished.
    edit->ensurePolished();
    edit->resize(w, h);
    edit->move(x, y);
    edit->m_step = attributes->step;
    edit->m_unit = attributes->unit;
    edit->m_max = attributes->max;
    edit->m_min = attributes->min;
    edit->m_attrId = attributes->attrId;
    edit->m_valueKind = attributes->valueKind;
    edit->m_decimals = attributes->decimals;
    edit->m_textAtMax = attributes->textAtMax;
    edit->m_textAtMin = attributes->textAtMin;
    edit->m_offset = attributes->offset;
    edit->m_factor = attributes->factor;
    edit->m_limitsOn = attributes->limitsOn != 0;
    edit->m_limitMax = edit->m_limitsOn ? attributes->limitMax : attributes->max;
    edit->m_limitMin = edit->m_limitsOn ? attributes->limitMin : attributes->min;
    if (attributes->wholeFrom > 0.0f)
        edit->m_wholeFrom = attributes->wholeFrom;
    edit->applyValue(attributes->value);
}

void LineEditNum::setDeviceValue(float x)
{
    // A zero factor maps every shown value to one device value; there is no
    // way back, so the box keeps what it shows.
    if (m_factor == 0.0f)
        return;
    applyValue((x - m_offset) / m_factor);
}

void LineEditNum::on_updateUi(float value)
{
    applyValue(value);
}

void LineEditNum::setRange(float max, float min)
{
    m_max = max;
    m_min = min;
}

void LineEditNum::setLowerLimit(float x)
{
    m_limitMin = x;
    if (x > m_value) {
        m_limitMin = clampValue(m_limitMin);
        applyValue(m_limitMin);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setUpperLimit(float x)
{
    m_limitMax = x;
    if (m_value > x) {
        m_limitMax = clampValue(m_limitMax);
        applyValue(m_limitMax);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setLimits(float lower, float upper)
{
    m_limitMin = lower;
    m_limitMax = upper;
    if (m_value > upper) {
        m_limitMax = clampValue(m_limitMax);
        applyValue(m_limitMax);
        emit evt_valueChanged(m_value);
    }
    if (m_value < m_limitMin) {
        m_limitMin = clampValue(m_limitMin);
        applyValue(m_limitMin);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::stepUp()
{
    applyValue(m_value + m_step);
    emit evt_valueChanged(m_value);
}

void LineEditNum::stepDown()
{
    applyValue(m_value - m_step);
    emit evt_valueChanged(m_value);
}

void LineEditNum::on_TextEdit(QString) { }

void LineEditNum::on_Enter()
{
    const std::optional<TypedValue> typed = readTyped();
    if (!typed) {
        // Nothing usable was typed: show the value again, commit nothing.
        applyValue(m_value);
        return;
    }
    applyValue(typed->value);
    emit evt_valueChanged(m_value);
    emit evt_itemActivate(false);
}

void LineEditNum::wheelEvent(QWheelEvent* event)
{
    LineEdit::wheelEvent(event);
    if (event->angleDelta().y() < 0)
        stepDown();
    else
        stepUp();
}

void LineEditNum::keyPressEvent(QKeyEvent* event)
{
    LineEdit::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        break;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        break;
    case Qt::Key_Right:
        UIGlobalConfig::instance()->focusNext();
        break;
    case Qt::Key_Left:
        UIGlobalConfig::instance()->focusPrevious();
        break;
    default:
        break;
    }
}

void LineEditNum::focusInEvent(QFocusEvent* event)
{
    LineEdit::focusInEvent(event); // selects the whole text once the click has placed the cursor
    UIGlobalConfig::instance()->setFocusWidget(this);
    emit evt_itemActivate(true);
}

void LineEditNum::focusOutEvent(QFocusEvent* event)
{
    LineEdit::focusOutEvent(event);
    if (m_focusBySlider) {
        m_focusBySlider = false;
    } else if (const std::optional<TypedValue> typed = readTyped()) {
        const float old = m_value;
        applyValue(typed->value);
        if (typed->isLimitText || typed->value != old)
            emit evt_valueChanged(m_value);
    } else {
        applyValue(m_value);
    }
    emit evt_itemActivate(false);
}

float LineEditNum::clampValue(float v) const
{
    const float upper = m_limitsOn ? m_limitMax : m_max;
    const float lower = m_limitsOn ? m_limitMin : m_min;
    if (v > upper)
        return upper;
    if (v < lower)
        return lower;
    return v;
}

QString LineEditNum::shownText(float v) const
{
    if (v >= m_max && !m_textAtMax.isEmpty())
        return m_textAtMax;
    if (v <= m_min && !m_textAtMin.isEmpty())
        return m_textAtMin;
    return formatNumber(v, m_decimals, m_wholeFrom, m_unit);
}

void LineEditNum::applyValue(float v)
{
    v = clampValue(v);
    setText(shownText(v));
    m_value = v;
}

std::optional<LineEditNum::TypedValue> LineEditNum::readTyped() const
{
    // Text left as shown stands for the value held, not for its rounded
    // form: "12346Hz" shown for 12345.6 would otherwise commit 12346, and
    // "20600Hz" for 20599.6 would read as the maximum and switch off.
    const QString shown = text();
    if (shown == shownText(m_value)) {
        const bool limitText = (!m_textAtMax.isEmpty() && shown == m_textAtMax)
            || (!m_textAtMin.isEmpty() && shown == m_textAtMin);
        return TypedValue { limitText, m_value };
    }
    QString rest = shown;
    if (!m_unit.isEmpty())
        rest.remove(m_unit);
    if (!m_textAtMax.isEmpty() && rest == m_textAtMax)
        return TypedValue { true, clampValue(m_max) };
    if (!m_textAtMin.isEmpty() && rest == m_textAtMin)
        return TypedValue { true, clampValue(m_min) };
    if (const std::optional<float> number = parseNumber(rest))
        return TypedValue { false, *number };
    return std::nullopt;
}

void LineEditNum::paintEvent(QPaintEvent* event)
{
    if (m_panelColor.isValid()) {
        const QColor& frame = hasFocus() && m_focusFrameColor.isValid() ? m_focusFrameColor : m_frameColor;
        QPainter painter(this);
        paintFramedPanel(painter, size(), m_panelColor, frame, m_frameRadius);
    }
    LineEdit::paintEvent(event);
}
