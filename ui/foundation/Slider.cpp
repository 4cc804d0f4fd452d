/*
 * Keeps a decimal value as whole hundredths in a framework slider and mirrors it in m_position,
 * which the value getters read. User changes arrive by two paths: mouse and most keys go through
 * the framework, whose signals lead to on_actionTriggered and on_valueChanged, while wheel and
 * Up/Down call stepUp and stepDown. Code that sets the value goes through setPositionQuietly with
 * signals blocked, and calls announcePosition itself where listeners must hear of it. Painting
 * takes groove and handle from pictures shared between sliders and adds an optional marker line on
 * top.
 */
#include "ui/foundation/Slider.h"

#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/StyledPictures.h"
#include "ui/foundation/ValueConversions.h"

#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <cmath>

namespace
{

// The parts every slider of a look draws alike. A resize brings all the band
// rows' sliders one new size; a drag, a handle at each new place.
StyledPictures& grooves()
{
    // Built at the first groove paint, and kept apart from the handles, whose pictures also depend
    // on the position.
    static StyledPictures pictures(128);
    return pictures;
}

StyledPictures& handles()
{
    static StyledPictures pictures(160);
    return pictures;
}

} // namespace

Slider::Slider(QWidget* parent)
    : QSlider(parent)
{
    // Not a Tab stop: its looks mark no focus, and the edit its owner pairs
    // it with steps the same value and lights it. A press still focuses.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &Slider::on_valueChanged);
    connect(this, &QAbstractSlider::actionTriggered, this, &Slider::on_actionTriggered);
    // Pressing the handle triggers no slider action by itself, so the press is forwarded here;
    // on_actionTriggered reports the other activations.
    connect(this, &QAbstractSlider::sliderPressed, this, &Slider::evt_itemActivate);
}

// Both pointers must be valid. The attributes are copied field by field and the pointer is not
// kept, so the caller may drop them afterwards.
void Slider::init(Slider* slider, int x, int y, int w, int h, const QString& normalStyle,
    const SliderAttributes* attributes, const QString& activeStyle)
{
    slider->move(x, y);
    slider->resize(w, h);
    applyStyleSheet(slider, normalStyle);
    slider->m_normalStyle = normalStyle;
    slider->m_activeStyle = activeStyle;
    slider->m_step = attributes->step;
    slider->m_unit = attributes->unit;
    slider->m_decimals = attributes->decimals;
    slider->m_sliderFlag = attributes->sliderFlag;
    slider->m_textAtMax = attributes->textAtMax;
    slider->m_textAtMin = attributes->textAtMin;
    slider->m_offset = attributes->offset;
    slider->m_factor = attributes->factor;
    slider->m_attrId = attributes->attrId;
    slider->m_valueKind = attributes->valueKind;
    // The marker's range uses whole units: 12.7 and -60.5 become 12 and -60, which gives an
    // m_range of 7200.
    const int wholeMax = toIntSaturated(std::trunc(attributes->max));
    const int wholeMin = toIntSaturated(std::trunc(attributes->min));
    slider->m_maxScaled = wholeMax;
    slider->m_minScaled = wholeMin;
    slider->m_limitsOn = attributes->limitsOn != 0;
    // With limits off, the limit fields take the range itself.
    slider->m_limitMaxScaled = (slider->m_limitsOn ? attributes->limitMax : attributes->max) * kScale;
    slider->m_limitMinScaled = (slider->m_limitsOn ? attributes->limitMin : attributes->min) * kScale;
    slider->m_hasMarker = attributes->hasMarker != 0;
    if (slider->m_hasMarker)
        slider->m_markerColor = attributes->markerColor;
    if (!(wholeMax < 0 && wholeMin >= 0))
        slider->m_range = kScale * (static_cast<float>(wholeMax) - static_cast<float>(wholeMin));
    // Comes last: it replaces the whole-unit bounds above with hundredths and announces the value,
    // and a listener may then read deviceValue(), which needs factor and offset in place.
    slider->setValueRange(attributes->max, attributes->min, attributes->value);
}

void Slider::setValueRange(double max, double min, double value)
{
    {
        // Both setRange and setValue can emit valueChanged, and on_valueChanged would announce
        // each step; blocked, the whole change is announced once below.
        const QSignalBlocker blocker(this);
        m_minScaled = toHundredths(min);
        m_maxScaled = toHundredths(max);
        setRange(m_minScaled, m_maxScaled);
        // The framework's own arrow-key step is the whole part of max, in
        // hundredths; Up/Down use `step` instead.
        setSingleStep(toIntSaturated(std::trunc(max)));
        setValue(toHundredths(value));
        // Read back because the framework clamps the value to the range.
        m_position = this->value();
    }
    announcePosition();
}

void Slider::setDeviceValue(float x)
{
    if (m_factor == 0.0f)
        return;
    // The inverse of deviceValue(): with factor 2 and offset 10, a device value of 15 gives 2.5,
    // position 250.
    const double p = (static_cast<double>(x) - m_offset) / m_factor * kScale;
    // NaN needs its own test, since both comparisons are false for it.
    if (std::isnan(p) || p > m_maxScaled || p < m_minScaled)
        return;
    setPositionQuietly(toIntSaturated(p));
}

void Slider::on_updateUi(float value)
{
    setPositionQuietly(toHundredths(value));
}

void Slider::setActive(bool active)
{
    applyStyleSheet(this, active ? m_activeStyle : m_normalStyle);
}

// Takes shown units and acts on the current position even while m_limitsOn is false; that flag
// only governs steps and framework actions. At position 800, limits of 0 and 5 move the slider to
// 500 and announce 5.
void Slider::setLimits(float min, float max)
{
    m_limitMinScaled = min * kScale;
    m_limitMaxScaled = max * kScale;
    if (m_position > m_limitMaxScaled) {
        setPositionQuietly(toIntSaturated(m_limitMaxScaled));
        announcePosition();
    }
    if (m_position < m_limitMinScaled) {
        setPositionQuietly(toIntSaturated(m_limitMinScaled));
        announcePosition();
    }
}

void Slider::setLowerLimit(float x)
{
    m_limitMinScaled = x * kScale;
    if (m_limitMinScaled > m_position) {
        setPositionQuietly(toIntSaturated(m_limitMinScaled));
        announcePosition();
    }
}

void Slider::setUpperLimit(float x)
{
    m_limitMaxScaled = x * kScale;
    if (m_limitMaxScaled < m_position) {
        setPositionQuietly(toIntSaturated(m_limitMaxScaled));
        announcePosition();
    }
}

void Slider::stepUp()
{
    // Summed in double and then saturated, so a large step cannot overflow int. With a step of 0.5
    // and an upper limit of 3, position 280 goes to 330 and is held at 300.
    int p = toIntSaturated(m_position + static_cast<double>(m_step) * kScale);
    if (m_limitsOn && p > m_limitMaxScaled)
        p = toIntSaturated(m_limitMaxScaled);
    else if (!m_limitsOn && p > m_maxScaled)
        p = m_maxScaled;
    setPositionQuietly(p);
    // Announced even when the position was already at its end and did not move.
    announcePosition();
}

void Slider::stepDown()
{
    int p = toIntSaturated(m_position - static_cast<double>(m_step) * kScale);
    if (m_limitsOn && p < m_limitMinScaled)
        p = toIntSaturated(m_limitMinScaled);
    else if (!m_limitsOn && p < m_minScaled)
        p = m_minScaled;
    setPositionQuietly(p);
    announcePosition();
}

// Reached only by changes made with signals unblocked, such as a drag; setPositionQuietly never
// gets here.
void Slider::on_valueChanged(int value)
{
    if (value > m_maxScaled || value < m_minScaled)
        return;
    m_position = value;
    announcePosition();
}

void Slider::on_actionTriggered(int)
{
    emit evt_itemActivate();
    if (!m_limitsOn)
        return;
    // The framework emits this signal after moving the slider position but before taking it over
    // as the value, so correcting the position here keeps a value beyond the limits from being
    // set. Dragging to 700 with an upper limit of 5 yields 500.
    const int upper = toIntSaturated(m_limitMaxScaled);
    const int lower = toIntSaturated(m_limitMinScaled);
    int p = sliderPosition();
    if (p > upper)
        p = upper;
    else if (p < lower)
        p = lower;
    m_position = p;
    setSliderPosition(p);
}

void Slider::on_sliderMoved(int) { }

void Slider::timerEvent(QTimerEvent*)
{
    // No auto-repeat: holding the mouse on the groove steps once.
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that value() is final when it is reported.
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit evt_lastValueChanged(value() / kScale);
}

void Slider::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() >= 0)
        stepUp();
    else
        stepDown();
    // Accepted so that a surrounding scroll area does not scroll as well. Each event makes one
    // step, whatever its delta.
    event->accept();
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    // These two keys use m_step; the others take the framework's steps and meet the limits in
    // on_actionTriggered.
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QSlider::keyPressEvent(event);
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    // Ends the look setActive(true) gave, without the owner's help.
    applyStyleSheet(this, m_normalStyle);
}

void Slider::paintEvent(QPaintEvent*)
{
    // As QSlider paints itself, but with the groove, a stretched border
    // image that costs most of the paint, taken from a shared picture: at a
    // resize step all the band rows' sliders have one new size.
    {
        // This painter must end before paintMarker opens its own, as a widget allows one active
        // painter at a time.
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        if (isSliderDown()) {
            option.activeSubControls = QStyle::SC_SliderHandle;
            option.state |= QStyle::State_Sunken;
        } else if (testAttribute(Qt::WA_Hover) && underMouse()) {
            // Only the part under the cursor is marked active, so the handle lights up when it is
            // hovered itself, not the groove beside it.
            option.activeSubControls = style()->hitTestComplexControl(
                QStyle::CC_Slider, &option, mapFromGlobal(QCursor::pos()), this);
        }
        paintGroove(painter, option);
        paintHandle(painter, option);
    }
    if (m_hasMarker)
        paintMarker();
}

void Slider::changeEvent(QEvent* event)
{
    // Sent when this slider's sheet or any of its parents' changes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange)
        m_look = nullptr;
    QSlider::changeEvent(event);
}

const QChar* Slider::look()
{
    // Taken at the first paint after changeEvent cleared it, so repeated paints skip the lookup.
    if (!m_look)
        m_look = styleLookOf(this);
    return m_look;
}

void Slider::paintGroove(QPainter& painter, const QStyleOptionSlider& option)
{
    // Position and range are left out, so a drag keeps using the same groove picture.
    const StyledPictureFields fields { option.state, option.activeSubControls, option.direction,
        paletteDigest(palette()) };
    grooves().paint(painter, look(), fields, size(), [&](QPainter& into) {
        QStyleOptionSlider groove = option;
        groove.subControls = QStyle::SC_SliderGroove;
        style()->drawComplexControl(QStyle::CC_Slider, &groove, &into, this);
    });
}

void Slider::paintHandle(QPainter& painter, const QStyleOptionSlider& option)
{
    // A rule for the slider itself would be drawn by both passes; the
    // theme's sheets style only its sub-controls.
    QStyleOptionSlider handle = option;
    handle.subControls = QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        handle.subControls |= QStyle::SC_SliderTickmarks;
    // Where the style places the handle and what it draws there.
    const StyledPictureFields fields { handle.state, handle.activeSubControls, handle.subControls,
        handle.direction, paletteDigest(palette()), handle.orientation, handle.minimum, handle.maximum,
        handle.sliderPosition, handle.upsideDown, handle.tickPosition, handle.tickInterval };
    handles().paint(painter, look(), fields, size(),
        [&](QPainter& into) { style()->drawComplexControl(QStyle::CC_Slider, &handle, &into, this); });
}

void Slider::setPositionQuietly(int position)
{
    // Blocking stops the signals only; the framework still repaints the slider.
    const QSignalBlocker blocker(this);
    setValue(boundedPosition(position));
    m_position = value();
}

void Slider::announcePosition()
{
    emit evt_valueChanged(m_position / kScale);
}

int Slider::boundedPosition(int position) const
{
    // qBound needs minimum <= maximum, which the framework's setRange ensures.
    return qBound(minimum(), position, maximum());
}

void Slider::paintMarker()
{
    if (m_range == 0.0f)
        return;
    const int w = width();
    const int h = height();
    // A range reaching below zero is measured from its minimum: from -60 to 0, position -3000
    // gives 3000 of 6000, a fraction of 0.5.
    const double r = (m_position < 0 || m_minScaled < 0) ? m_position - m_minScaled : m_position;
    const double fraction = r / m_range;
    QPainter painter(this);
    if (orientation() == Qt::Horizontal) {
        const int u = h / 32;
        // The clip trims the line's start: at 126 by 32 the line begins at x 12 but shows from 14,
        // and a fraction of 0.25 ends it at 27.
        painter.setClipRect(14 * w / 126, h / 2 - 5 * u, 1000, 10 * u);
        painter.setPen(QPen(m_markerColor, 3 * u, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(QPointF(12 * w / 126, h / 2 - u), QPointF(fraction * (w - 30) + 3 * u, h / 2 - u));
    } else {
        const int u = h / 130;
        painter.setClipRect(w / 2 - 5, 18 * h / 130, 10, 97 * h / 130);
        painter.setPen(QPen(m_markerColor, 3 * u, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const double y2 = 112 * h / 130;
        const double y1 = 34 * u + (1.0 - fraction) * (h - 40);
        // The line grows upwards from y2. At height 130, a fraction of 0.5 draws from 112 to 79,
        // while 0 puts y1 at 124, below the start, and draws nothing.
        if (y2 > y1)
            painter.drawLine(QPointF(w / 2, y2), QPointF(w / 2, y1));
    }
}
