/*
 * Builds the karaoke effects page from one snapshot of the device's record and passes user changes
 * on as write requests. The constructor creates the switches and rows, sets which rows are
 * enabled, and finally links the spin boxes into a focus ring. After that, rows forward their own
 * requests through the dialog's signal, while a switch both sends its byte and enables or disables
 * its group. Rows are addressed by their enum index, and the group ranges depend on that order.
 * The snapshot is not read again, so later device changes do not appear here by this code.
 */
#include "ui/input/DialogKGB.h"

#include "device/ChannelParameterBlock.h"
#include "device/DeviceSharedState.h"
#include "ui/foundation/DoubleSpinBox.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/ValueConversions.h"
#include "ui/input/KaraokeLook.h"
#include "ui/input/WidgetKGB.h"

#include <QFrame>
#include <QLabel>

namespace
{
constexpr int kDialogWidthPx = 970;
constexpr int kDialogHeightPx = 360;
constexpr int kCaptionHeightPx = 17;
constexpr int kSwitchWidthPx = 55;
constexpr int kSwitchHeightPx = 38;
constexpr int kSeparatorHeightPx = 217;
// Rows work in whole steps, so -600 stands for -60.0 dB.
constexpr int kDecibelMin = -600; // tenths of a dB
constexpr int kDecibelMax = 0;
constexpr double kDecibelSteps = 10.0;

const QString kDecibel = QStringLiteral("dB");

int decibelSteps(float db)
{
    // Rounding matters here: -0.7f times 10 is slightly above -7, and truncation would give -6
    // instead of -7.
    return toIntSaturated(double(db) * kDecibelSteps);
}

QLabel* makeCaption(QWidget* parent, const QString& text, QRect geometry, const QString& style)
{
    auto* label = new QLabel(parent);
    applyStyleSheet(label, style);
    label->setText(text);
    label->setGeometry(geometry);
    return label;
}
} // namespace

DialogKGB::DialogKGB(QWidget* parent)
    : Dialog(parent)
{
    resize(kDialogWidthPx, kDialogHeightPx);
    initFrame();
    setTitle(tr("   Rud"));

    // One copy each, under the device layer's lock.
    const KaraokeRecord record = DeviceSharedState::instance().karaoke();
    const QString deviceText = DeviceSharedState::instance().deviceText();

    const QString groupStyle = karaokeCaptionStyle(QStringLiteral("DialogKGBQLabel"));
    const QString rowStyle = karaokeCaptionStyle(QStringLiteral("WidgetKGBQLabelDirections"));
    m_echoLabel = makeCaption(this, tr("回声:"), QRect(20, 70, 180, kCaptionHeightPx), groupStyle);
    m_reverbLabel = makeCaption(this, tr("混响:"), QRect(280, 70, 180, kCaptionHeightPx), groupStyle);
    m_directLabel = makeCaption(this, tr("直达声:"), QRect(770, 70, 180, kCaptionHeightPx), groupStyle);
    m_versionLabel = makeCaption(this, tr("固件版本号:"), QRect(770, 200, 182, kCaptionHeightPx), rowStyle);
    m_deviceText = makeCaption(this, deviceText, QRect(770, 217, 182, kCaptionHeightPx), rowStyle);

    const QString switchOn = karaokeSheet(QStringLiteral("PushButtonSwitchKGB_on"));
    const QString switchOff = karaokeSheet(QStringLiteral("PushButtonSwitchKGB_off"));
    SwitchAttributes echo;
    echo.on = record.echoSwitch != 0;
    echo.attrId = ATTR_ECHO_SWITCH;
    echo.valueKind = VALUE_KIND_BYTE;
    m_echoSwitch = new PushButtonSwitch(this);
    PushButtonSwitch::init(
        m_echoSwitch, QString(), 70, 60, kSwitchWidthPx, kSwitchHeightPx, switchOn, switchOff, echo);
    // Starts as a copy of the echo attributes to keep the byte value kind; the state and attribute
    // are then replaced.
    SwitchAttributes reverb = echo;
    reverb.on = record.reverbSwitch != 0;
    reverb.attrId = ATTR_REVERB_SWITCH;
    m_reverbSwitch = new PushButtonSwitch(this);
    PushButtonSwitch::init(
        m_reverbSwitch, QString(), 330, 60, kSwitchWidthPx, kSwitchHeightPx, switchOn, switchOff, reverb);
    // Connected after both init calls, so setting the initial states cannot send a write. Both
    // switches share one slot, which tells them apart by sender.
    connect(m_echoSwitch, &PushButtonSwitch::evt_valueChanged, this, &DialogKGB::PushButtonSwitchEnable);
    connect(m_reverbSwitch, &PushButtonSwitch::evt_valueChanged, this, &DialogKGB::PushButtonSwitchEnable);

    // The record holds the volume in dB and the row wants tenths: -25.5 dB is passed as -255,
    // within -600 to 0.
    buildRow(ROW_ECHO_VOLUME, 20, 120, ATTR_ECHO_VOLUME, VALUE_KIND_FLOAT, kDecibelMin, kDecibelMax,
        decibelSteps(record.echoVolume), kDecibel, tr("回声音量"));
    buildRow(ROW_ECHO_DELAY, 20, 200, ATTR_ECHO_DELAY, VALUE_KIND_INT16, 0, 240, record.echoDelay,
        QStringLiteral("ms"), tr("回声延时"));
    buildRow(ROW_ECHO_REPEAT, 20, 280, ATTR_ECHO_REPEAT, VALUE_KIND_BYTE, 0, 100, record.echoRepeat,
        QStringLiteral("%"), tr("重复比率"));

    const QString lineStyle = karaokeSheet(QStringLiteral("QFrameLine"));
    // Loops over the addresses of the members, so that each new frame is stored in its own field.
    for (QFrame** line : { &m_line1, &m_line2 }) {
        *line = new QFrame(this);
        (*line)->setFrameShape(QFrame::VLine);
        (*line)->setFrameShadow(QFrame::Sunken);
        applyStyleSheet((*line), lineStyle);
    }
    m_line1->setGeometry(240, 120, 1, kSeparatorHeightPx);
    m_line2->setGeometry(730, 120, 1, kSeparatorHeightPx);

    buildRow(ROW_REVERB_TIME, 280, 120, ATTR_REVERB_TIME, VALUE_KIND_BYTE, 0, 3, record.reverbTime, QString(),
        tr("混响时间"));
    buildRow(ROW_REVERB_BRIGHTNESS, 280, 200, ATTR_REVERB_BRIGHTNESS, VALUE_KIND_BYTE, 0, 2,
        record.reverbBrightness, QString(), tr("混响明亮度"));
    buildRow(ROW_REVERB_BASS, 280, 280, ATTR_REVERB_BASS, VALUE_KIND_BYTE, 0, 2, record.reverbBass, QString(),
        tr("低音混响度"));
    buildRow(ROW_REVERB_VOLUME, 510, 120, ATTR_REVERB_VOLUME, VALUE_KIND_FLOAT, kDecibelMin, kDecibelMax,
        decibelSteps(record.reverbVolume), kDecibel, tr("混响音量"));
    buildRow(ROW_REVERB_DRY, 510, 200, ATTR_REVERB_DRY, VALUE_KIND_BYTE, 0, 200, record.reverbDry,
        QStringLiteral("%"), tr("干度比例"));
    // Hidden rather than left out: the reverb range and the focus loop below go through every slot
    // of m_rows and need a row in each.
    m_rows[ROW_REVERB_DRY]->hide();
    buildRow(ROW_REVERB_WET, 510, 280, ATTR_REVERB_WET, VALUE_KIND_INT16, 0, 300, record.reverbWet,
        QStringLiteral("%"), tr("湿度比例"));
    m_rows[ROW_REVERB_WET]->hide();

    buildRow(ROW_DIRECT_VOLUME, 770, 120, ATTR_DIRECT_VOLUME, VALUE_KIND_FLOAT, kDecibelMin, kDecibelMax,
        decibelSteps(record.directVolume), kDecibel, tr("直达声音量"));

    // The switches signal only later changes, so the initial state is applied by hand. This needs
    // all rows built. The echo range covers indexes 0 to 2 and the reverb range 3 to 8, hidden
    // rows included; the direct volume at 9 is in neither and stays enabled.
    setRowsEnabled(ROW_ECHO_VOLUME, ROW_ECHO_REPEAT, record.echoSwitch != 0);
    setRowsEnabled(ROW_REVERB_VOLUME, ROW_REVERB_BASS, record.reverbSwitch != 0);

    // The visible rows read left to right, top to bottom.
    for (int index : { ROW_ECHO_VOLUME, ROW_REVERB_TIME, ROW_REVERB_VOLUME, ROW_DIRECT_VOLUME, ROW_ECHO_DELAY,
             ROW_REVERB_BRIGHTNESS, ROW_ECHO_REPEAT, ROW_REVERB_BASS })
        m_focusRing.append(m_rows[size_t(index)]->spinBox());
    // A second pass, because the ring has to be complete before it is handed out. The two hidden
    // rows receive it too, although their boxes are not in it.
    for (WidgetKGB* row : m_rows)
        row->spinBox()->setFocusRing(m_focusRing);
}

// Creates one row and files it under its index, which must be below ROW_COUNT because the array
// access is unchecked. For the decibel rows, minimum, maximum and value are in tenths.
void DialogKGB::buildRow(int index, int x, int y, int attrId, int valueKind, int minimum, int maximum,
    int value, const QString& suffix, const QString& caption)
{
    auto* row = new WidgetKGB(this);
    row->move(x, y);
    row->init(attrId, valueKind, minimum, maximum, value, suffix, caption);
    row->spinBox()->setRow(index);
    // Connected after init, so the starting value is not sent back as a write. The record's
    // ownership passes straight through to whoever receives the dialog's signal.
    connect(row, &WidgetKGB::dataChanged, this, &DialogKGB::dataChanged);
    m_rows[size_t(index)] = row;
}

void DialogKGB::PushButtonSwitchEnable()
{
    // sender() is null when the slot is called directly instead of by a signal; nothing is sent or
    // enabled then.
    auto* button = qobject_cast<PushButtonSwitch*>(sender());
    if (!button)
        return;
    const int value = button->value();
    // release() gives the record up to the receiver, so it must not be used here afterwards.
    emit dataChanged(makeByteRequest(button->attrId(), std::uint8_t(value)).release());
    const bool enabled = value != 0;
    // Any attribute other than the echo switch counts as reverb, so a third switch on this slot
    // would need a branch of its own.
    if (button->attrId() == ATTR_ECHO_SWITCH)
        setRowsEnabled(ROW_ECHO_VOLUME, ROW_ECHO_REPEAT, enabled);
    else
        setRowsEnabled(ROW_REVERB_VOLUME, ROW_REVERB_BASS, enabled);
}

void DialogKGB::setRowsEnabled(int first, int last, bool enabled)
{
    // Both ends are included, and each slot between them must already hold a row. Disabling a row
    // also disables the spin box inside it, since Qt passes the state on to child widgets.
    for (int index = first; index <= last; ++index)
        m_rows[size_t(index)]->setEnabled(enabled);
}
