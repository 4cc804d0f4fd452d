#include "ui/channels/WidgetPass_2.h"

#include "communication/RequestData.h"
#include "device/ChannelParameterBlock.h"
#include "ui/curve/CurveData.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/WidgetSliderGroup.h"

#include <QDebug>
#include <QSignalBlocker>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

constexpr int kPanelWidth = 167;
constexpr int kPanelHeight = 404;
constexpr int kSlopeCount = kCrossoverSlopeCount;
constexpr int kFamilyCount = kCrossoverFilterTypes;

// Curve codes of the eight slopes (6..48 dB/oct), per side.
constexpr int kHighCurveCodes[kSlopeCount] = { 7, 4, 9, 6, 11, 13, 15, 17 };
constexpr int kLowCurveCodes[kSlopeCount] = { 8, 3, 10, 5, 12, 14, 16, 18 };
// Drawing Q of Linkwitz, Bessel and Butterworth.
constexpr float kFamilyQ[kFamilyCount] = { 0.64f, 0.72f, 0.67f };

const char* const kFamilyNames[kFamilyCount] = { QT_TRANSLATE_NOOP("WidgetPass_2", "宁克"),
    QT_TRANSLATE_NOOP("WidgetPass_2", "贝塞尔"), QT_TRANSLATE_NOOP("WidgetPass_2", "巴特沃斯") };

QStringList slopeItems()
{
    return { "6dB", "12dB", "18dB", "24dB", "30dB", "36dB", "42dB", "48dB" };
}

SliderAttributes frequencyAttributes(bool highPass)
{
    SliderAttributes a;
    a.unit = QStringLiteral("Hz");
    a.max = kCrossoverMaxHz;
    a.min = kCrossoverMinHz;
    a.value = highPass ? kCrossoverMinHz : kCrossoverMaxHz;
    a.step = 0.1f;
    a.decimals = 1;
    a.offset = 0.0f;
    a.factor = 1.0f;
    // An HPF at or below the lowest corner of the crossover range and an LPF
    // at or above the highest are switched off; the model draws them flat.
    if (highPass)
        a.textAtMin = QStringLiteral("OFF");
    else
        a.textAtMax = QStringLiteral("OFF");
    a.limitsOn = 1;
    a.limitMax = kCrossoverMaxHz;
    a.limitMin = kCrossoverMinHz;
    // "20000.0Hz" overflows the 51 px edit; whole hertz are enough up there.
    a.wholeFrom = 10000.0f;
    return a;
}

// A device frequency inside the panel's range; a non-finite one is the
// point switched off.
float boundedFrequency(const CrossoverRecord& record, float offValue)
{
    if (!record.freqValid())
        return offValue;
    return qBound(kCrossoverMinHz, record.freqHz, kCrossoverMaxHz);
}

} // namespace

WidgetPass_2::WidgetPass_2(int hpfAttrId, int channel, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
{
    qDebug() << "WidgetPass_2 " << hpfAttrId;

    m_high = defaultPoint(true);
    m_low = defaultPoint(false);
    m_hpfAttrId = hpfAttrId;
    m_valueKind = VALUE_KIND_CROSSOVER;
    // The model may hold the channel's corners already (a record taken
    // before the page was built): the panel shows them, it does not reset them.
    const bool seeded = !seedPoints(channel);

    buildControls();
    resize(kPanelWidth, kPanelHeight);
    if (seeded)
        reloadFromCurve();
}

WidgetPass_2::Point WidgetPass_2::defaultPoint(bool highPass)
{
    Point point;
    point.curveCode = highPass ? kHighCurveCodes[point.slopeIndex] : kLowCurveCodes[point.slopeIndex];
    point.freq = highPass ? kCrossoverMinHz : kCrossoverMaxHz;
    return point;
}

bool WidgetPass_2::seedPoints(int channel)
{
    CurveData* data = CurveDataManager::instance()->curveData(channel);
    if (!data || data->pointInfo(LPF_POINT_KEY) || data->pointInfo(HPF_POINT_KEY))
        return false;
    data->addPoint(LPF_POINT_KEY, kLowPassPointId);
    data->addPoint(HPF_POINT_KEY, kHighPassPointId);
    writePoint(channel, LPF_POINT_KEY, defaultPoint(false));
    writePoint(channel, HPF_POINT_KEY, defaultPoint(true));
    return true;
}

void WidgetPass_2::buildControls()
{
    // The highlighted slider sets its own look over these; the arrow buttons
    // carry no sheet (they paint their looks as shared pictures).
    shareStyleSheets(this,
        { QStringLiteral("WidgetPassLabelText"), QStringLiteral("QComboBoxUniversal"),
            QStringLiteral("WidgetPassSlider"), QStringLiteral("WidgetPassLineEdit") });
    const QString labelStyle = styleSheetMap["WidgetPassLabelText"];
    const QString leftStyle = styleSheetMap["WidgetPassPushButtonL"];
    const QString rightStyle = styleSheetMap["WidgetPassPushButtonR"];
    const QString comboStyle = styleSheetMap["WidgetPassCombox"];

    // Each caption is centred on a 14-pixel line; its box is taller, as a
    // label clips its text and descenders reach below that line.
    auto makeLabel = [&](const QString& text, int x, int y, int w) {
        auto* label = new Label(this);
        Label::init(label, text, x, y - 2, w, 18, labelStyle);
        return label;
    };
    m_highTitle = makeLabel(tr("高通:"), 17, 5, 40);
    m_highFamilyLabel = makeLabel(tr("类型:"), 119, 33, 28);
    m_highSlopeLabel = makeLabel(tr("斜率:"), 119, 138, 35);
    m_lowTitle = makeLabel(tr("低通:"), 17, 210, 40);
    m_lowFamilyLabel = makeLabel(tr("类型:"), 119, 246, 28);
    m_lowSlopeLabel = makeLabel(tr("斜率:"), 119, 352, 35);

    QStringList families;
    for (const char* name : kFamilyNames)
        families << tr(name);

    // A combo between its two arrows, one row of the panel.
    auto makeRow = [&](Combobox*& combo, int arrowIndex, int y, const QStringList& items) {
        auto* left = new PushButtonSystem(this);
        left->setGeometry(17, y, 20, 20);
        left->showLook(leftStyle);
        combo = new Combobox(this);
        // As wide as the arrows leave it: "Butterworth" needs all of it.
        Combobox::init(combo, QString(), 37, y, 94, 20, comboStyle, items);
        auto* right = new PushButtonSystem(this);
        right->setGeometry(131, y, 20, 20);
        right->showLook(rightStyle);
        m_arrows[2 * arrowIndex] = left;
        m_arrows[2 * arrowIndex + 1] = right;
    };
    makeRow(m_highFamily, 0, 53, families);
    makeRow(m_highSlope, 2, 158, slopeItems());
    makeRow(m_lowFamily, 1, 267, families);
    makeRow(m_lowSlope, 3, 372, slopeItems());

    const QString sliderStyle = styleSheetMap["WidgetPassSlider"];
    const QString sliderActiveStyle = styleSheetMap["WidgetPassSlider_ON"];
    const QString editStyle = styleSheetMap["WidgetPassLineEdit"];
    const SliderAttributes highAttributes = frequencyAttributes(true);
    const SliderAttributes lowAttributes = frequencyAttributes(false);
    m_highGroup = new WidgetSliderGroup(this);
    WidgetSliderGroup::init(m_highGroup, tr("频率:"), 16, 86, 136, 45, sliderStyle, editStyle,
        &highAttributes, sliderActiveStyle);
    m_lowGroup = new WidgetSliderGroup(this);
    WidgetSliderGroup::init(
        m_lowGroup, tr("频率:"), 16, 300, 136, 45, sliderStyle, editStyle, &lowAttributes, sliderActiveStyle);

    connect(m_highGroup, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_1);
    connect(m_lowGroup, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass_2::on_HzChanged_2);
    connect(m_highGroup, &WidgetSliderGroup::evt_ConfigLightChanged, this,
        &WidgetPass_2::on_highConfigLightChanged);
    connect(m_lowGroup, &WidgetSliderGroup::evt_ConfigLightChanged, this,
        &WidgetPass_2::on_lowConfigLightChanged);
    connect(m_arrows[0], &QPushButton::clicked, this, &WidgetPass_2::on_leftClick_1);
    connect(m_arrows[1], &QPushButton::clicked, this, &WidgetPass_2::on_rightClick_1);
    connect(m_arrows[2], &QPushButton::clicked, this, &WidgetPass_2::on_leftClick_2);
    connect(m_arrows[3], &QPushButton::clicked, this, &WidgetPass_2::on_rightClick_2);
    connect(m_arrows[4], &QPushButton::clicked, this, &WidgetPass_2::on_leftClick_3);
    connect(m_arrows[5], &QPushButton::clicked, this, &WidgetPass_2::on_rightClick_3);
    connect(m_arrows[6], &QPushButton::clicked, this, &WidgetPass_2::on_leftClick_4);
    connect(m_arrows[7], &QPushButton::clicked, this, &WidgetPass_2::on_rightClick_4);
    connect(m_highFamily, &Combobox::evt_indexChanged, this,
        QOverload<int>::of(&WidgetPass_2::on_currentIndex_2));
    connect(
        m_lowFamily, &Combobox::evt_indexChanged, this, QOverload<int>::of(&WidgetPass_2::on_currentIndex_4));
    connect(
        m_highSlope, &Combobox::evt_indexChanged, this, QOverload<int>::of(&WidgetPass_2::on_highDBChanged));
    connect(
        m_lowSlope, &Combobox::evt_indexChanged, this, QOverload<int>::of(&WidgetPass_2::on_lowDBChanged));
}

PushButtonSystem* WidgetPass_2::arrow(int combo, bool right) const
{
    if (combo < 0 || combo > 3)
        return nullptr;
    return m_arrows[2 * combo + (right ? 1 : 0)];
}

QList<Label*> WidgetPass_2::labels() const
{
    return { m_highTitle, m_highFamilyLabel, m_highSlopeLabel, m_lowTitle, m_lowFamilyLabel,
        m_lowSlopeLabel };
}

void WidgetPass_2::appendFocusWidgets(QList<QWidget*>& list)
{
    list.append(m_highFamily);
    m_highGroup->appendFocusWidgets(list);
    list.append(m_lowFamily);
    m_lowGroup->appendFocusWidgets(list);
}

void WidgetPass_2::writePoint(int key, const Point& point)
{
    writePoint(m_channel, key, point);
}

void WidgetPass_2::writePoint(int channel, int key, const Point& point)
{
    CurveDataManager::instance()->updatePoint(
        channel, key, 0, point.curveCode, point.q, 0.0f, point.freq, 0.0f, point.family, point.slopeIndex);
}

void WidgetPass_2::sendPoint(int attrId, const Point& point)
{
    std::unique_ptr<RequestData> data = makeCrossoverRequest(attrId, point.freq,
        static_cast<std::uint8_t>(point.slopeIndex), static_cast<std::uint8_t>(point.family));
    if (data)
        emit evt_dataChanged(data.release()); // the receiver owns it from here
}

void WidgetPass_2::sendHighPass()
{
    sendPoint(m_hpfAttrId, m_high);
}

void WidgetPass_2::sendLowPass()
{
    sendPoint(m_hpfAttrId + 1, m_low);
}

void WidgetPass_2::passHighDataChanged()
{
    qDebug() << "passHighDataChanged Q" << m_high.q << "freq" << m_high.freq << "point" << m_high.curveCode;
    writePoint(HPF_POINT_KEY, m_high);
    emit evt_drawOnPainting();
    sendHighPass();
}

void WidgetPass_2::passLowDataChanged()
{
    qDebug() << "passLowDataChanged Q" << m_low.q << "freq" << m_low.freq << "point" << m_low.curveCode;
    writePoint(LPF_POINT_KEY, m_low);
    emit evt_drawOnPainting();
    sendLowPass();
}

void WidgetPass_2::setHighUpperLimit(float hz)
{
    // The group alone would announce a clamped value up to twice (slider in
    // hundredths, then the edit), each becoming a request; one run of the
    // HPF sequence with the limit itself is what the user asked for.
    const bool moves = m_highGroup->edit()->value() > hz;
    {
        const QSignalBlocker quiet(m_highGroup);
        m_highGroup->setUpperLimit(hz);
    }
    if (moves)
        on_HzChanged_1(hz);
}

void WidgetPass_2::setLowLowerLimit(float hz)
{
    const bool moves = m_lowGroup->edit()->value() < hz;
    {
        const QSignalBlocker quiet(m_lowGroup);
        m_lowGroup->setLowerLimit(hz);
    }
    if (moves)
        on_HzChanged_2(hz);
}

void WidgetPass_2::on_HzChanged_1(double value)
{
    m_high.freq = static_cast<float>(value);
    passHighDataChanged();
    setLowLowerLimit(m_high.freq);
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
}

void WidgetPass_2::on_HzChanged_2(double value)
{
    m_low.freq = static_cast<float>(value);
    setHighUpperLimit(m_low.freq);
    passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_KEY);
}

void WidgetPass_2::on_currentIndex_2(int index, bool flag)
{
    if (index >= 0 && index < kFamilyCount) {
        m_high.family = index;
        m_high.q = kFamilyQ[index];
    }
    if (!flag)
        passHighDataChanged();
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
}

void WidgetPass_2::on_currentIndex_4(int index, bool flag)
{
    if (index >= 0 && index < kFamilyCount) {
        m_low.family = index;
        m_low.q = kFamilyQ[index];
    }
    if (!flag)
        passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_KEY);
}

void WidgetPass_2::on_highDBChanged(int index, bool flag)
{
    if (index >= 0 && index < kSlopeCount) {
        m_high.slopeIndex = index;
        m_high.curveCode = kHighCurveCodes[index];
    }
    if (!flag)
        passHighDataChanged();
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
}

void WidgetPass_2::on_lowDBChanged(int index, bool flag)
{
    if (index >= 0 && index < kSlopeCount) {
        m_low.slopeIndex = index;
        m_low.curveCode = kLowCurveCodes[index];
    }
    if (!flag)
        passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_KEY);
}

void WidgetPass_2::stepCombo(Combobox* combo, int delta)
{
    const int index = combo->currentIndex() + delta;
    if (index >= 0 && index < combo->count())
        combo->setCurrentIndex(index); // announced as a user choice
}

void WidgetPass_2::on_leftClick_1()
{
    stepCombo(m_highFamily, -1);
}

void WidgetPass_2::on_rightClick_1()
{
    stepCombo(m_highFamily, 1);
}

void WidgetPass_2::on_leftClick_2()
{
    stepCombo(m_lowFamily, -1);
}

void WidgetPass_2::on_rightClick_2()
{
    stepCombo(m_lowFamily, 1);
}

void WidgetPass_2::on_leftClick_3()
{
    stepCombo(m_highSlope, -1);
}

void WidgetPass_2::on_rightClick_3()
{
    stepCombo(m_highSlope, 1);
}

void WidgetPass_2::on_leftClick_4()
{
    stepCombo(m_lowSlope, -1);
}

void WidgetPass_2::on_rightClick_4()
{
    stepCombo(m_lowSlope, 1);
}

void WidgetPass_2::on_highConfigLightChanged(bool flag)
{
    emit evt_ConfigLightChanged(HPF_POINT_KEY, flag);
}

void WidgetPass_2::on_lowConfigLightChanged(bool flag)
{
    emit evt_ConfigLightChanged(LPF_POINT_KEY, flag);
}

void WidgetPass_2::on_CurvePFChanged(int num)
{
    // The canvas has written the dragged frequency into the model. The
    // partner's limit moves before the dragged group shows the value, so the
    // group is never clamped to where the partner used to be.
    const CurveInfo* info = CurveDataManager::instance()->pointData(m_channel, num);
    if (!info)
        return;
    if (num == HPF_POINT_KEY) {
        m_high.freq = info->freq;
        setLowLowerLimit(m_high.freq);
        m_highGroup->setDeviceValue(m_high.freq);
        qDebug() << "on_CurvePFChanged" << num << m_high.freq;
        sendHighPass();
    } else if (num == LPF_POINT_KEY) {
        m_low.freq = info->freq;
        setHighUpperLimit(m_low.freq);
        m_lowGroup->setDeviceValue(m_low.freq);
        qDebug() << "on_CurvePFChanged" << num << m_low.freq;
        sendLowPass();
    }
}

void WidgetPass_2::on_EQButtonClick(int num)
{
    if (num == LPF_POINT_KEY)
        m_lowGroup->on_itemEQButtonActivate();
    else if (num == HPF_POINT_KEY)
        m_highGroup->on_itemEQButtonActivate();
}

void WidgetPass_2::on_freqTypeChanged(int index, int value)
{
    if (index != m_channel)
        return;
    qDebug() << "on_freqTypeChanged" << index << value;

    // Presets send nothing, so no limit here may move a value: the device
    // would then hold a corner the panel no longer shows. The presets shown
    // below lie inside these limits.
    m_highGroup->setUpperLimitUnclamped(deviceConfigFloat(CONFIG_HIGHEST_CROSSOVER));
    m_lowGroup->setLowerLimitUnclamped(deviceConfigFloat(CONFIG_LOWEST_CROSSOVER));

    float highHz = m_high.freq;
    float lowHz = m_low.freq;
    switch (value) {
    case 1:
        highHz = deviceConfigFloat(CONFIG_HIGH_HPF);
        lowHz = deviceConfigFloat(CONFIG_HIGHEST_CROSSOVER);
        break;
    case 2:
        highHz = deviceConfigFloat(CONFIG_MID_HPF);
        lowHz = deviceConfigFloat(CONFIG_MID_LPF);
        break;
    case 3:
        highHz = deviceConfigFloat(CONFIG_LOWEST_CROSSOVER);
        lowHz = deviceConfigFloat(CONFIG_LOW_LPF);
        break;
    case 4:
        highHz = deviceConfigFloat(CONFIG_MID_HIGH_HPF);
        lowHz = deviceConfigFloat(CONFIG_HIGHEST_CROSSOVER);
        break;
    case 5:
        highHz = deviceConfigFloat(CONFIG_LOWEST_CROSSOVER);
        lowHz = deviceConfigFloat(CONFIG_MID_LOW_LPF);
        break;
    case 6:
        highHz = deviceConfigFloat(CONFIG_LOWEST_CROSSOVER);
        lowHz = deviceConfigFloat(CONFIG_HIGHEST_CROSSOVER);
        break;
    default:
        break;
    }

    setHighFloor(value == 1, highHz);

    Point low = m_low;
    low.freq = lowHz;
    writePoint(LPF_POINT_KEY, low);
    Point high = m_high;
    high.freq = highHz;
    writePoint(HPF_POINT_KEY, high);

    m_highGroup->setDeviceValue(highHz);
    m_lowGroup->setDeviceValue(lowHz);
    m_high.freq = highHz;
    m_low.freq = lowHz;

    emit evt_ConfigPFChanged(LPF_POINT_KEY);
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
    emit evt_drawOnPainting();
}

bool WidgetPass_2::isTweeter() const
{
    const int channelIndex = m_channel - 1;
    return channelIndex >= 0 && channelIndex < kDeviceUiChannels && freqTypeTable[channelIndex] == 0;
}

void WidgetPass_2::setHighFloor(bool tweeter, float heldHz)
{
    // Never above a corner already held, or the group would show the floor
    // and Enter would send it; as with the mutual limits, the user can only
    // move away from such a corner, not further past the floor.
    const float floor = tweeter ? qMin(deviceConfigFloat(CONFIG_HIGH_HPF_FLOOR), heldHz) : kCrossoverMinHz;
    m_highGroup->setLowerLimitUnclamped(qMax(kCrossoverMinHz, floor));
}

void WidgetPass_2::alignMutualLimits()
{
    if (m_high.freq <= m_low.freq) {
        m_highGroup->setUpperLimitUnclamped(m_low.freq);
        m_lowGroup->setLowerLimitUnclamped(m_high.freq);
    } else {
        // Crossed points (possible from the device or a linked channel) keep
        // the outer limits, so both still show as held.
        m_highGroup->setUpperLimitUnclamped(kCrossoverMaxHz);
        m_lowGroup->setLowerLimitUnclamped(kCrossoverMinHz);
    }
}

void WidgetPass_2::showPoints()
{
    m_highGroup->setDeviceValue(m_high.freq);
    m_lowGroup->setDeviceValue(m_low.freq);
}

void WidgetPass_2::applyCrossoverRecord(const unsigned char* record)
{
    if (!record)
        return;
    // No value lies above the group's range, so this moves nothing.
    if (!isTweeter())
        m_lowGroup->setUpperLimitUnclamped(kCrossoverMaxHz);

    // The HPF record, then the LPF record.
    takeCrossover(m_high, readCrossoverRecord(record), true);
    m_highSlope->setCurrentIndexQuiet(m_high.slopeIndex);
    m_highFamily->setCurrentIndexQuiet(m_high.family);
    takeCrossover(m_low, readCrossoverRecord(record + kCrossoverRecordBytes), false);
    m_lowSlope->setCurrentIndexQuiet(m_low.slopeIndex);
    m_lowFamily->setCurrentIndexQuiet(m_low.family);
    writePoint(HPF_POINT_KEY, m_high);
    writePoint(LPF_POINT_KEY, m_low);

    setHighFloor(isTweeter(), m_high.freq);
    alignMutualLimits();
    showPoints();

    emit evt_ConfigPFChanged(LPF_POINT_KEY);
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
    emit evt_drawOnPainting();
}

void WidgetPass_2::takeCrossover(Point& point, const CrossoverRecord& taken, bool highPass)
{
    // Bytes outside the tables keep the point's value, and the combo shows
    // the kept one, so model, combos and a saved file agree.
    if (taken.slopeValid()) {
        point.slopeIndex = taken.slopeIndex;
        point.curveCode = (highPass ? kHighCurveCodes : kLowCurveCodes)[taken.slopeIndex];
    }
    if (taken.filterTypeValid()) {
        point.family = taken.filterType;
        point.q = kFamilyQ[taken.filterType];
    }
    point.freq = boundedFrequency(taken, highPass ? kCrossoverMinHz : kCrossoverMaxHz);
}

void WidgetPass_2::applyCrossoverRecordToModel(int channel, const unsigned char* record)
{
    CurveDataManager* curves = CurveDataManager::instance();
    const CurveInfo* heldHigh = curves->pointData(channel, HPF_POINT_KEY);
    const CurveInfo* heldLow = curves->pointData(channel, LPF_POINT_KEY);
    if (!record || !heldHigh || !heldLow)
        return;
    auto pointOf = [](const CurveInfo& info) {
        Point point;
        point.slopeIndex = info.slopeIndex;
        point.curveCode = info.curveType;
        point.family = info.filterType;
        point.q = info.q;
        point.freq = info.freq;
        return point;
    };
    Point high = pointOf(*heldHigh);
    Point low = pointOf(*heldLow);
    takeCrossover(high, readCrossoverRecord(record), true);
    takeCrossover(low, readCrossoverRecord(record + kCrossoverRecordBytes), false);
    writePoint(channel, HPF_POINT_KEY, high);
    writePoint(channel, LPF_POINT_KEY, low);
}

void WidgetPass_2::reloadFromCurve()
{
    CurveDataManager* curves = CurveDataManager::instance();
    const CurveInfo* high = curves->pointData(m_channel, HPF_POINT_KEY);
    const CurveInfo* low = curves->pointData(m_channel, LPF_POINT_KEY);
    if (!high || !low)
        return;

    auto takeInfo = [](Point& point, const CurveInfo* info, Combobox* slopeCombo, Combobox* familyCombo) {
        point.slopeIndex = info->slopeIndex;
        slopeCombo->setCurrentIndexQuiet(point.slopeIndex);
        point.curveCode = info->curveType;
        point.family = info->filterType;
        familyCombo->setCurrentIndexQuiet(point.family);
        point.q = info->q;
        point.freq = info->freq;
    };
    takeInfo(m_high, high, m_highSlope, m_highFamily);
    takeInfo(m_low, low, m_lowSlope, m_lowFamily);

    // A linked channel may have moved both points; limits left from this
    // page's last edit would clamp what the group shows.
    setHighFloor(isTweeter(), m_high.freq);
    alignMutualLimits();
    showPoints();
    qDebug() << "high" << m_high.freq << "low" << m_low.freq;

    emit evt_ConfigPFChanged(LPF_POINT_KEY);
    emit evt_ConfigPFChanged(HPF_POINT_KEY);
    emit evt_drawOnPainting();
}

void WidgetPass_2::retranslate()
{
    m_highGroup->setLabelText(tr("频率:"));
    m_lowGroup->setLabelText(tr("频率:"));
    m_highTitle->setText(tr("高通:"));
    m_lowTitle->setText(tr("低通:"));
    // setItemText, not a refill: a refill announces index changes, which
    // would send a record.
    for (int i = 0; i < kFamilyCount; ++i) {
        m_highFamily->setItemText(i, tr(kFamilyNames[i]));
        m_lowFamily->setItemText(i, tr(kFamilyNames[i]));
    }
    m_highFamilyLabel->setText(tr("类型:"));
    m_lowFamilyLabel->setText(tr("类型:"));
    m_highSlopeLabel->setText(tr("斜率:"));
    m_lowSlopeLabel->setText(tr("斜率:"));
}
