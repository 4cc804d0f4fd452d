#include "ui/curve/WidgetCurveConfigItem.h"

#include "device/ChannelParameterBlock.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>

namespace
{

constexpr float kGainMaxDb = 12.0f;
constexpr float kGainMinDb = -12.0f;
constexpr float kQMax = 15.0f;
constexpr float kQMin = 0.4f;
constexpr float kStep = 0.1f;
constexpr float kMutedBelowDb = 0.05f; // a gain this close to 0 counts as flat
// What the row shows of its 33-pixel frequency edit: it clips it at 30, and
// the edit's border takes one.
constexpr int kFreqVisiblePx = 29;

// The band number's look, kept on the panel: a label polished there once
// gives the font and colours its sheets give every row's number.
const char kNumberFontProperty[] = "bandNumberFont";
const char kNumberPaletteProperty[] = "bandNumberPalette";
const QRect kNumberRect(0, 0, 30, 12);

// A value as one decimal shows it, read back.
float oneDecimal(float v)
{
    return QString::number(v, 'f', 1).toFloat();
}

SliderAttributes editAttributes(float max, float min, float value, float factor, float offset)
{
    SliderAttributes a;
    a.max = max;
    a.min = min;
    a.value = value;
    a.step = kStep;
    a.decimals = 1;
    a.factor = factor;
    a.offset = offset;
    return a;
}

} // namespace

WidgetCurveConfigItem::WidgetCurveConfigItem(int attrId, int channel, QWidget* parent)
    : Widget(parent)
    , m_attrId(attrId)
    , m_channel(channel)
{
    m_slider = new Slider(this);
    m_slider->setOrientation(Qt::Vertical);
    m_editQ = new LineEditNum(this);
    m_editGain = new LineEditNum(this);
    m_editFreq = new LineEditNum(this);
    m_mute = new PushButtonSwitch(this);

    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetCurveConfigItem::on_SliderChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemSliderActivate);
    connect(m_editGain, &LineEditNum::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditGainChanged);
    connect(m_editGain, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);
    connect(m_editQ, &LineEditNum::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditQChanged);
    connect(m_editQ, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);
    connect(m_editFreq, &LineEditNum::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditHzChanged);
    connect(m_editFreq, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);
    connect(
        m_mute, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigItem::on_checkSwitchChanged2);
    // A value it is given (not one being typed) shows from its start.
    // Focused for its slider or point, the gain edit skips re-reading its
    // text when it loses the focus; once the user types, it must read it.
    connect(m_editGain, &LineEditNum::textEdited, this, [this] { m_editGain->setFocusBySlider(false); });
    connect(m_editFreq, &LineEditNum::textChanged, this, [this] {
        if (!m_editFreq->isModified())
            placeFreqText();
    });
}

void WidgetCurveConfigItem::init(int band, float defaultFreq, float defaultQ, int x, int y, int width,
    int height, const QString& sliderStyle, const QString& editStyle, const QString& sliderActiveStyle)
{
    layOut(band, defaultFreq, defaultQ, x, y, width, height, sliderStyle, editStyle, sliderActiveStyle);
    storeStartPoint(m_channel, band, defaultFreq, defaultQ);
}

void WidgetCurveConfigItem::initFromModel(int band, float defaultFreq, float defaultQ, int x, int y,
    int width, int height, const QString& sliderStyle, const QString& editStyle,
    const QString& sliderActiveStyle)
{
    layOut(band, defaultFreq, defaultQ, x, y, width, height, sliderStyle, editStyle, sliderActiveStyle);
    on_CurveChanged(false);
}

void WidgetCurveConfigItem::storeStartPoint(int channel, int band, float defaultFreq, float defaultQ)
{
    // What the edits show of the defaults, clamped to their ranges.
    CurveDataManager::instance()->updatePoint(channel, band, kBandPointId, CURVE_PEAK,
        oneDecimal(qBound(kQMin, defaultQ, kQMax)), 0.0f,
        oneDecimal(qBound(kBandFreqMinHz, defaultFreq, kBandFreqMaxHz)), 0.0f, 0, 0);
}

void WidgetCurveConfigItem::rebind(int attrId, int channel)
{
    m_attrId = attrId;
    m_channel = channel;
}

void WidgetCurveConfigItem::layOut(int band, float defaultFreq, float defaultQ, int x, int y, int width,
    int height, const QString& sliderStyle, const QString& editStyle, const QString& sliderActiveStyle)
{
    m_curves = CurveDataManager::instance();
    move(x, y);
    resize(width, height);
    m_band = band;

    takeNumberLook();

    SliderAttributes freq = editAttributes(kBandFreqMaxHz, kBandFreqMinHz, defaultFreq, 1.0f, 0.0f);
    // Whole hertz from 1 kHz: a decimal more would not fit the row.
    freq.wholeFrom = 1000.0f;
    // 3 pixels wider than the row, which clips it: the digits get the room.
    LineEditNum::init(m_editFreq, 0, 137, 33, 17, editStyle, &freq);
    // Five digits need all of the 27 pixels between the border and the row's
    // edge: the text starts a pixel further left than the edit would put it.
    m_editFreq->setTextMargins(-1, 0, 0, 0);
    const SliderAttributes q = editAttributes(kQMax, kQMin, defaultQ, 10.0f, 0.0f);
    LineEditNum::init(m_editQ, 0, 12, 30, 17, editStyle, &q);
    const SliderAttributes gain = editAttributes(kGainMaxDb, kGainMinDb, 0.0f, 10.0f, kGainCodeZero);
    LineEditNum::init(m_editGain, 0, 31, 30, 17, editStyle, &gain);
    {
        // The slider announces its start value; a row being built has no
        // receiver yet, and a request emitted into nothing would be lost
        // memory. The start values go into the model below instead.
        const QSignalBlocker blocker(m_slider);
        Slider::init(m_slider, 5, 51, 20, 83, sliderStyle, &gain, sliderActiveStyle);
    }
    connect(m_slider, &Slider::evt_valueChanged, m_editGain, &LineEditNum::on_updateUi);
    connect(m_editGain, &LineEditNum::evt_valueChanged, m_slider, &Slider::on_updateUi);
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValueRange(kGainMaxDb, kGainMinDb, 0.0);
    }

    SwitchAttributes mute;
    mute.onValue = 1;
    mute.offValue = 0;
    mute.on = 1;
    // The dot's sheets name it: the panel's other switches are not dots.
    m_mute->setObjectName(QStringLiteral("bandMute"));
    PushButtonSwitch::init(m_mute, QString(), 10, 158, 10, 10,
        styleSheetMap[QStringLiteral("WidgetNQGFDot_OFF")], styleSheetMap[QStringLiteral("WidgetNQGFDot_ON")],
        mute);

    m_savedGain = 0.0;
    updateMuteStyle(0.0);
}

void WidgetCurveConfigItem::takeNumberLook()
{
    QWidget* panel = parentWidget();
    if (panel && panel->property(kNumberFontProperty).isValid()) {
        m_numberFont = panel->property(kNumberFontProperty).value<QFont>();
        m_numberPalette = panel->property(kNumberPaletteProperty).value<QPalette>();
        return;
    }
    // Where the row's own label would be, so it inherits the same sheets.
    Label probe(panel ? panel : this);
    Label::init(&probe, QString(), 0, 0, kNumberRect.width(), kNumberRect.height(),
        styleSheetMap[QStringLiteral("WidgetNQGFLabel")]);
    probe.ensurePolished();
    m_numberFont = probe.font();
    m_numberPalette = probe.palette();
    if (panel) {
        panel->setProperty(kNumberFontProperty, m_numberFont);
        panel->setProperty(kNumberPaletteProperty, m_numberPalette);
    }
}

void WidgetCurveConfigItem::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    if (m_band <= 0)
        return;
    QPainter painter(this);
    painter.setFont(m_numberFont);
    style()->drawItemText(&painter, kNumberRect, Qt::AlignCenter | Qt::TextHideMnemonic, m_numberPalette,
        isEnabled(), numberText(), QPalette::WindowText);
}

QRect WidgetCurveConfigItem::numberRect()
{
    return kNumberRect;
}

QString WidgetCurveConfigItem::numberText() const
{
    return m_band > 0 ? QString::number(m_band) : QString();
}

QList<QWidget*> WidgetCurveConfigItem::focusWidgets() const
{
    return { m_editQ, m_editGain, m_editFreq };
}

void WidgetCurveConfigItem::setGraphicMode(bool on)
{
    m_editFreq->setEnabled(!on);
    m_editQ->setEnabled(!on);
}

void WidgetCurveConfigItem::sendBand()
{
    if (!m_curves)
        return;
    std::unique_ptr<RequestData> request = makeBandRequest(
        m_attrId, m_editFreq->value(), bandGainCode(m_editGain->value()), bandQCode(m_editQ->value()));
    if (request)
        emit evt_dataChanged(request.release());
}

void WidgetCurveConfigItem::updateMuteStyle(double gain)
{
    m_mute->setValue(gain > -kMutedBelowDb && gain < kMutedBelowDb ? 1 : 0);
}

void WidgetCurveConfigItem::storePoint(float q, float gain, float freq)
{
    m_curves->updatePoint(m_channel, m_band, kBandPointId, CURVE_PEAK, q, gain, freq, 0.0f, 0, 0);
}

void WidgetCurveConfigItem::showGain(float gain)
{
    m_editGain->on_updateUi(gain);
    m_slider->on_updateUi(gain);
}

void WidgetCurveConfigItem::changed()
{
    emit evt_ConfigChanged(m_band);
    emit evt_drawOnPainting();
    sendBand();
}

void WidgetCurveConfigItem::on_LineEditQChanged(double)
{
    if (!m_curves)
        return;
    storePoint(m_editQ->value(), m_editGain->value(), m_editFreq->value());
    changed();
}

void WidgetCurveConfigItem::on_LineEditGainChanged(double value)
{
    m_slider->on_updateUi(static_cast<float>(value));
    m_savedGain = value;
    updateMuteStyle(value);
    if (!m_curves)
        return;
    storePoint(m_editQ->value(), m_editGain->value(), m_editFreq->value());
    changed();
}

void WidgetCurveConfigItem::on_LineEditHzChanged(double)
{
    if (!m_curves)
        return;
    storePoint(m_editQ->value(), m_editGain->value(), m_editFreq->value());
    changed();
}

void WidgetCurveConfigItem::on_SliderChanged(double value)
{
    m_savedGain = value;
    updateMuteStyle(value);
    m_editGain->on_updateUi(static_cast<float>(value));
    if (!m_curves)
        return;
    // The model holds what the edits show, so a save gives back the same band.
    storePoint(
        oneDecimal(m_editQ->value()), oneDecimal(m_editGain->value()), oneDecimal(m_editFreq->value()));
    changed();
}

void WidgetCurveConfigItem::on_CurveChanged(bool isSend)
{
    if (!m_curves)
        return;
    const CurveInfo* info = m_curves->pointData(m_channel, m_band);
    if (!info)
        return;
    showGain(info->gain);
    m_editFreq->on_updateUi(info->freq);
    placeFreqText(); // the same text again leaves the cursor at its end
    m_editQ->on_updateUi(info->q);
    m_savedGain = info->gain;
    updateMuteStyle(info->gain);
    if (isSend)
        sendBand();
}

void WidgetCurveConfigItem::placeFreqText()
{
    m_editFreq->ensurePolished();
    const QString text = m_editFreq->text();
    const bool tooWide = m_editFreq->textWidth() > kFreqVisiblePx;
    m_editFreq->setCursorPosition(tooWide ? 0 : text.size());
}

void WidgetCurveConfigItem::on_itemEditActivate(bool flag)
{
    if (!flag && !m_editFreq->hasFocus())
        placeFreqText();
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(m_band, flag);
}

void WidgetCurveConfigItem::on_itemSliderActivate()
{
    on_itemEQButtonActivate();
}

void WidgetCurveConfigItem::on_itemEQButtonActivate()
{
    // Only a focus that arrives from elsewhere skips re-reading the text: an
    // edit that already has it may hold typed text still to be committed.
    if (!m_editGain->hasFocus())
        m_editGain->setFocusBySlider(true);
    m_editGain->setFocus(Qt::OtherFocusReason);
}

void WidgetCurveConfigItem::on_checkSwitchChanged() { }

void WidgetCurveConfigItem::on_checkSwitchChanged2()
{
    if (!m_curves)
        return;
    if (m_mute->value() == 1) {
        m_savedGain = m_slider->currentValue();
        showGain(0.0f);
        storePoint(m_editQ->value(), 0.0f, m_editFreq->value());
    } else {
        const float restored = static_cast<float>(m_savedGain);
        showGain(restored);
        storePoint(m_editQ->value(), restored, m_editFreq->value());
    }
    changed();
}
