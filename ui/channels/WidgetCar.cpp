/*
 * Keeps twelve delays in milliseconds and shows them in the chosen unit. An edit is converted to
 * ms, rounded to the device's step, stored, shown again as rounded and then sent. A change of unit
 * only redraws the edits from the stored ms values, so switching back and forth adds no rounding
 * error. The unit buttons and the channel markers each act as an exclusive choice, held by a
 * pointer to the chosen button.
 */
#include "ui/channels/WidgetCar.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <cmath>

namespace
{

// The three limits are about the same delay in each unit: 20 ms of sound travel is roughly 680 cm
// or 267.7 inches.
constexpr float kMaxMs = 20.0f;
constexpr float kMaxCm = 680.34f;
constexpr float kMaxInch = 267.72f;
// This is 340 m/s written as cm per ms. The inch factor below follows from it: 34 / 2.54 =
// 13.3858. Change the speed of sound in all three constants together, or a value will not survive
// the way to ms and back.
constexpr float kCmPerMs = 34.0f;
constexpr float kCmPerMetre = 100.0f;
constexpr float kSpeedOfSoundMps = 340.0f;
constexpr float kMsPerSecond = 1000.0f;
constexpr double kCmPerInch = 2.54;
constexpr double kInchPerMs = 13.3858;
constexpr int kDelayTextLiftPx = -2;

} // namespace

WidgetCar::WidgetCar(QWidget* parent)
    : Widget(parent)
{
    // Wide enough for the last unit caption, "英寸", whole.
    resize(168, 233);
    // The twelve delay boxes are alike.
    shareStyleSheets(this, { QStringLiteral("WidgetCarLineEdit") });

    m_carPicture = new Label(this);
    Label::init(m_carPicture, QString(), 55, 60, 53, 105, styleSheetMap["WidgetCarLabelCar"]);

    const QString unitChosen = styleSheetMap["WidgetCarDist_ON"];
    const QString unitNormal = styleSheetMap["WidgetCarDist_OFF"];
    m_cmButton = new PushButtonChoose(this);
    // The last argument is the button's id. on_click_2() reads it back as the new unit, so it must
    // be a DelayUnit value.
    PushButtonChoose::init(m_cmButton, QString(), 60, 5, 20, 20, unitChosen, unitNormal, UNIT_CM);
    m_msButton = new PushButtonChoose(this);
    PushButtonChoose::init(m_msButton, QString(), 5, 5, 20, 20, unitChosen, unitNormal, UNIT_MS);
    m_inchButton = new PushButtonChoose(this);
    PushButtonChoose::init(m_inchButton, QString(), 115, 5, 20, 20, unitChosen, unitNormal, UNIT_IN);

    const QString captionStyle = styleSheetMap["WidgetCarLabelText"];
    m_cmLabel = new Label(this);
    Label::init(m_cmLabel, tr("厘米"), 85, 8, 40, 15, captionStyle);
    m_msLabel = new Label(this);
    Label::init(m_msLabel, tr("毫秒"), 30, 8, 40, 15, captionStyle);
    m_inchLabel = new Label(this);
    Label::init(m_inchLabel, tr("英寸"), 140, 8, 40, 15, captionStyle);

    SliderAttributes delay;
    delay.max = kMaxMs;
    delay.min = 0.0f;
    delay.value = 0.0f;
    // The edits start with the ms step, range and decimals, which agrees with the initial m_unit,
    // so the constructor needs no applyUnit().
    delay.step = delayStep().ms;
    delay.decimals = 3;
    delay.offset = 0.0f;
    delay.factor = 1.0f;
    const QString editStyle = styleSheetMap["WidgetCarLineEdit"];
    for (int n = 1; n <= kChannels; ++n) {
        auto* edit = new LineEditNum(this);
        // Odd channels stand on the left and even ones on the right, two to a row. Channels 3 and
        // 4 both give (n - 1) / 2 = 1 and so y = 78, at x = 0 and x = 120.
        const int x = n % 2 == 1 ? 0 : 120;
        const int y = 48 + 30 * ((n - 1) / 2);
        LineEditNum::init(edit, x, y, 42, 10, editStyle, &delay);
        // The edits are lower than a line of their 12 px text; centred, the
        // digits' last row falls below the edit. Lifting the line keeps them
        // whole.
        edit->setTextMargins(0, kDelayTextLiftPx, 0, 0);
        // The position in the list is the channel number minus one; on_LineEditChanged() and
        // applyUnit() index m_delays by it.
        m_editList.append(edit);
    }

    const QString markerChosen = styleSheetMap["WidgetCarCircle_ON"];
    const QString markerNormal = styleSheetMap["WidgetCarCircle_OFF"];
    for (int n = 1; n <= kChannels; ++n) {
        auto* marker = new PushButtonChoose(this);
        const int x = n % 2 == 1 ? 40 : 105;
        const int y = 43 + 30 * ((n - 1) / 2);
        // A marker's id is its channel number, which on_click() emits.
        PushButtonChoose::init(marker, QString(), x, y, 17, 17, markerChosen, markerNormal, n);
        m_markerMap.insert(n, marker);
    }

    for (PushButtonChoose* button : { m_cmButton, m_msButton, m_inchButton })
        connect(button, &PushButtonChoose::evt_click, this, &WidgetCar::on_click_2);
    for (LineEditNum* edit : qAsConst(m_editList))
        connect(edit, &LineEditNum::evt_valueChanged, this, &WidgetCar::on_LineEditChanged);
    for (PushButtonChoose* marker : qAsConst(m_markerMap))
        connect(marker, &PushButtonChoose::evt_click, this, &WidgetCar::on_click);

    // The first choice matches the initial m_unit, and channel 1 is also the strip that
    // WidgetChannel_2 starts with.
    chooseUnitButton(m_msButton);
    chooseMarker(m_markerMap.value(1));
}

float WidgetCar::quantizeDelay(float ms)
{
    // Negative, NaN and infinite delays have no step count; they go to 0.
    // The count stays in double: an int would overflow for huge values.
    if (!std::isfinite(ms) || ms <= 0.0f)
        return 0.0f;
    const float step = delayStep().ms;
    // Adding a half and truncating rounds to the nearest step. With a step of 0.5, a delay of 1.3
    // ms gives 2.6 + 0.5 = 3.1, so 3 steps or 1.5 ms. The step is the divisor and must be above
    // zero. No upper limit is applied here.
    const double steps = std::trunc(static_cast<double>(ms) / step + 0.5);
    return static_cast<float>(step * steps);
}

float WidgetCar::msToCm(float ms)
{
    return ms * kCmPerMs;
}

float WidgetCar::msToInch(float ms)
{
    return static_cast<float>(ms * kInchPerMs);
}

float WidgetCar::cmToMs(float cm)
{
    // Centimetres become metres, then seconds, then ms: 34 cm is 0.34 m, which takes 0.001 s or 1
    // ms.
    return cm / kCmPerMetre / kSpeedOfSoundMps * kMsPerSecond;
}

float WidgetCar::inchToMs(float inch)
{
    return static_cast<float>(inch * kCmPerInch / kCmPerMetre / kSpeedOfSoundMps * kMsPerSecond);
}

float WidgetCar::cmToInch(float cm)
{
    return static_cast<float>(cm / kCmPerInch);
}

float WidgetCar::inchToCm(float inch)
{
    return static_cast<float>(inch * kCmPerInch);
}

float WidgetCar::shownValue(int unit, float ms) const
{
    switch (unit) {
    case UNIT_CM:
        return msToCm(ms);
    case UNIT_IN:
        return msToInch(ms);
    default:
        return ms;
    }
}

// A channel outside 1..12 is ignored. The request carries the rounded ms value whatever unit is on
// display.
void WidgetCar::setChannelDelay(int channel, float ms, bool send)
{
    if (channel < 1 || channel > kChannels)
        return;
    m_delays[channel - 1] = quantizeDelay(ms);
    if (send)
        sendDelay(channel);
    // Redraws all twelve edits, not just this channel's, and so also gives them the current step.
    applyUnit(m_unit);
}

void WidgetCar::setDelayUnit(int unit)
{
    // An unknown unit leaves the old unit, the edits and the chosen button as they were.
    if (unit < UNIT_MS || unit > UNIT_IN) {
        qDebug() << "WidgetCar::setDelayUnit unknown unit" << unit;
        return;
    }
    m_unit = unit;
    applyUnit(unit);
    chooseUnitButton(unitButton(unit));
}

float WidgetCar::delayForSave(int channel) const
{
    if (channel < 1 || channel > kChannels)
        return 0.0f;
    return m_delays[channel - 1];
}

void WidgetCar::retranslate()
{
    m_msLabel->setText(tr("毫秒"));
    m_cmLabel->setText(tr("厘米"));
    m_inchLabel->setText(tr("英寸"));
}

void WidgetCar::appendFocusWidgets(QList<QWidget*>& list) const
{
    for (LineEditNum* edit : m_editList)
        list.append(edit);
}

// Changes only what the edits show; storing the unit in m_unit is left to the callers. An unknown
// unit returns before any edit is touched.
void WidgetCar::applyUnit(int unit)
{
    // The step triple is read here, at each use: the device may have
    // changed it since the last call.
    const DelayStep step = delayStep();
    int decimals = 0;
    float stepInUnit = 0.0f;
    float max = 0.0f;
    switch (unit) {
    case UNIT_MS:
        decimals = 3;
        stepInUnit = step.ms;
        max = kMaxMs;
        break;
    case UNIT_CM:
        decimals = 2;
        stepInUnit = step.cm;
        max = kMaxCm;
        break;
    case UNIT_IN:
        decimals = 2;
        stepInUnit = step.inch;
        max = kMaxInch;
        break;
    default:
        return;
    }
    for (int i = 0; i < m_editList.size(); ++i) {
        LineEditNum* edit = m_editList.at(i);
        edit->setDecimals(decimals);
        edit->setStep(stepInUnit);
        edit->setRange(max, 0.0f);
        // The value goes in last, after the range of its unit. A delay of 10 ms is 340 in cm,
        // which lies far outside the ms range of 0 to 20.
        edit->on_updateUi(shownValue(unit, m_delays[i]));
    }
}

PushButtonChoose* WidgetCar::unitButton(int unit) const
{
    switch (unit) {
    case UNIT_MS:
        return m_msButton;
    case UNIT_CM:
        return m_cmButton;
    case UNIT_IN:
        return m_inchButton;
    default:
        return nullptr;
    }
}

Label* WidgetCar::unitCaption(int unit) const
{
    switch (unit) {
    case UNIT_MS:
        return m_msLabel;
    case UNIT_CM:
        return m_cmLabel;
    case UNIT_IN:
        return m_inchLabel;
    default:
        return nullptr;
    }
}

void WidgetCar::chooseUnitButton(PushButtonChoose* button)
{
    // unitButton() gives null for an unknown unit; the old choice then stays.
    if (!button)
        return;
    // If the button is already the chosen one, it is unselected and selected again, so it still
    // ends up chosen.
    if (m_currentUnitButton)
        m_currentUnitButton->unselect();
    m_currentUnitButton = button;
    button->select();
}

void WidgetCar::chooseMarker(PushButtonChoose* marker)
{
    if (!marker)
        return;
    if (m_currentMarker)
        m_currentMarker->unselect();
    m_currentMarker = marker;
    marker->select();
}

void WidgetCar::sendDelay(int channel)
{
    // The factory may return no request, and then nothing is sent. release() gives up ownership
    // with the signal, so the receiver has to take the request over and it must not be used here
    // afterwards.
    if (std::unique_ptr<RequestData> request
        = makeFloatRequest(channelAttrId(channel, ATTR_CH_DELAY), m_delays[channel - 1]))
        emit evt_dataChanged(request.release());
}

void WidgetCar::on_click()
{
    qDebug() << "WidgetCar::on_click()";
    auto* marker = qobject_cast<PushButtonChoose*>(sender());
    if (!marker)
        return;
    // The button's own click toggled its look; a click on the chosen marker
    // must leave it chosen.
    chooseMarker(marker);
    emit evt_channelChecked(marker->id());
}

void WidgetCar::on_click_2()
{
    // The button is known only through sender(), so this works as a slot; a direct call from
    // outside a signal finds no button and returns.
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    chooseUnitButton(button);
    m_unit = button->id();
    qDebug() << "延时显示单位 = " << m_unit;
    emit evt_dataChanged(makeByteRequest(ATTR_DELAY_UNIT, static_cast<std::uint8_t>(m_unit)).release());
    // Only the display changes: the stored delays stay in ms and are not sent again.
    applyUnit(m_unit);
}

// Moves the marker without emitting evt_channelChecked, so a choice made on the strips does not
// bounce back to them.
void WidgetCar::on_channelChecked(int num)
{
    if (!m_markerMap.contains(num))
        return;
    chooseMarker(m_markerMap.value(num));
}

void WidgetCar::on_LineEditChanged(float value)
{
    auto* edit = qobject_cast<LineEditNum*>(sender());
    // If the sender is not a delay edit, the cast gives null, indexOf() returns -1 and nothing is
    // changed.
    const int index = m_editList.indexOf(edit);
    if (index < 0)
        return;
    const int channel = index + 1;
    qDebug() << "on_LineEditChanged" << value;
    float ms = value;
    if (m_unit == UNIT_CM)
        ms = cmToMs(value);
    else if (m_unit == UNIT_IN)
        ms = inchToMs(value);
    // The typed value is in the display unit, the stored one in ms. With cm shown, 34 becomes 1 ms
    // and is then rounded to the step.
    m_delays[index] = quantizeDelay(ms);
    if (m_unit == UNIT_CM)
        qDebug() << "UNIT_CM realms" << m_delays[index];
    else if (m_unit == UNIT_IN)
        qDebug() << "UNIT_IN realms" << m_delays[index];
    // Shows the rounded delay in place of the typed one, so the edit agrees with the value that is
    // sent next.
    edit->on_updateUi(shownValue(m_unit, m_delays[index]));
    sendDelay(channel);
}
