// No window builds this; the gallery shows it (page "tone").
#include "ui/older/WidgetSoundSource.h"

#include "device/ChannelParameterBlock.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>

namespace
{
// Keeps the gain of three tone bands as integer codes in m_codes and sends them to the device. An
// edit on a slider or number field updates one code, sends that band and then looks for a matching
// preset. Choosing a preset goes the other way: its codes are loaded, shown and sent together.
// Bypass swaps the codes for flat ones and brings the saved copy back on release.
constexpr int kPanelWidthPx = 180;
constexpr int kPanelHeightPx = 220;
// With ten codes per dB around 120, the range of -12 to +12 dB becomes 0 to 240, which fits the
// byte that is sent.
constexpr int kFlatCode = 120; // 0 dB
constexpr int kCodePerDb = 10;
constexpr std::uint8_t kToneQCode = 10; // Q 1.0
constexpr float kGainLimitDb = 12.0f;
constexpr const char* kOwnLabelStyle = "Label { color: #FEFEFE; font-size: 12px; background: transparent; }";

// Frequencies of bass, mid and treble.
constexpr float kBandHz[WidgetSoundSource::kBands] = { 80.3f, 1000.0f, 12000.0f };
// These tables share the band index 0, 1, 2 for bass, mid and treble with m_codes and the
// attribute offset in sendBand(), so their order has to stay the same.
constexpr int kBandLabelX[WidgetSoundSource::kBands] = { 30, 84, 140 };
constexpr int kSliderX[WidgetSoundSource::kBands] = { 36, 90, 144 };
constexpr int kEditX[WidgetSoundSource::kBands] = { 31, 85, 139 };
const char* const kBandLogPrefix[WidgetSoundSource::kBands]
    = { "on_sliderBass temp= ", "on_sliderMid temp= ", "on_sliderTreble temp= " };

// Codes of bass, mid, treble for presets 1..6 (index 0 is "custom").
constexpr int kPresetCount = 7;
// The row number is the preset box index, so the rows have to follow the names in setTexts(). The
// jazz row 150, 130, 130 means +3, +1 and +1 dB.
constexpr int kPresetCodes[kPresetCount][WidgetSoundSource::kBands] = {
    { 0, 0, 0 }, // unused
    { 150, 130, 130 }, // jazz
    { 140, 130, 110 }, // rock
    { 160, 140, 130 }, // pop
    { 100, 110, 130 }, // classical
    { 170, 130, 150 }, // DJ
    { 90, 130, 150 }, // bright
};

// Whole dB of a code, truncated toward zero.
int codeToDb(int code)
{
    // Codes 111 to 129 all give 0 dB, and 105 gives -1 dB.
    return (code - kFlatCode) / kCodePerDb;
}
} // namespace

WidgetSoundSource::WidgetSoundSource(QWidget* parent)
    : Widget(parent)
{
    resize(kPanelWidthPx, kPanelHeightPx);

    m_nextButton = new PushButtonSystem(this);
    m_bypassSwitch = new PushButtonSwitchText(this);
    m_presetBox = new Combobox(this);
    m_title = new Label(this);

    // The theme has no sheet for these labels; the framework's dark text
    // would vanish on a dark panel.
    QString labelStyle = styleSheetMap.value(QStringLiteral("WidgetSoundSourceLabel"));
    if (labelStyle.isEmpty())
        labelStyle = QString::fromLatin1(kOwnLabelStyle);
    Label::init(m_title, QString(), 12, 5, 90, 16, labelStyle);

    // One set of attributes serves all six band controls, so each slider and its edit agree on the
    // range and on whole dB steps.
    SliderAttributes attributes;
    attributes.unit = QStringLiteral("dB");
    attributes.max = kGainLimitDb;
    attributes.min = -kGainLimitDb;
    attributes.value = 0.0f;
    attributes.step = 1.0f;
    attributes.decimals = 0;
    attributes.factor = 1.0f;
    attributes.offset = 0.0f;
    for (int b = 0; b < kBands; ++b) {
        Band& band = m_bands[size_t(b)];
        band.slider = new Slider(this);
        band.slider->setOrientation(Qt::Vertical);
        Slider::init(band.slider, kSliderX[b], 45, 20, 83,
            styleSheetMap[QStringLiteral("WidgetSoundSourceSlider")], &attributes,
            styleSheetMap[QStringLiteral("WidgetSoundSourceSlider_ON")]);
        band.edit = new LineEditNum(this);
        LineEditNum::init(band.edit, kEditX[b], 131, 30, 17,
            styleSheetMap[QStringLiteral("WidgetSoundSourceLineEdit")], &attributes);
        band.label = new Label(this);
        band.label->setAlignment(Qt::AlignCenter);
        Label::init(band.label, QString(), kBandLabelX[b], 23, 30, 16, labelStyle);
    }

    SwitchAttributes bypass;
    // on_PassChanged() tests for the value 1 to recognise an active bypass, so this has to stay 1.
    bypass.onValue = 1;
    bypass.offValue = 0;
    bypass.on = 0;
    bypass.attrId = 0;
    bypass.valueKind = VALUE_KIND_BYTE;
    PushButtonSwitchText::init(m_bypassSwitch, QString(), QString(), 32, 156, 137, 20,
        styleSheetMap[QStringLiteral("WidgetSoundSourcePhase_ON")],
        styleSheetMap[QStringLiteral("WidgetSoundSourcePhase_OFF")], bypass);

    // Empty entries reserve the seven places, because setTexts() only renames items that already
    // exist.
    QStringList presets;
    for (int i = 0; i < kPresetCount; ++i)
        presets << QString();
    Combobox::init(
        m_presetBox, QString(), 33, 188, 100, 20, styleSheetMap[QStringLiteral("Combox")], presets);
    initButton(
        m_nextButton, QString(), 141, 188, 28, 20, styleSheetMap[QStringLiteral("WidgetSoundSourcePass_R")]);
    // Needs the band labels and the preset entries created above.
    setTexts();

    // Joined only now, so what the controls announced while being set up
    // reaches nothing.
    void (WidgetSoundSource::*const edited[kBands])(double) = { &WidgetSoundSource::on_LineEditChanged_1,
        &WidgetSoundSource::on_LineEditChanged_2, &WidgetSoundSource::on_LineEditChanged_3 };
    // Slider and edit of a band update each other, and both report to the same slot, so it makes
    // no difference which one the user moves.
    for (int b = 0; b < kBands; ++b) {
        const Band& band = m_bands[size_t(b)];
        connect(band.slider, &Slider::evt_valueChanged, band.edit, &LineEditNum::on_updateUi);
        connect(band.edit, &LineEditNum::evt_valueChanged, band.slider, &Slider::on_updateUi);
        connect(band.slider, &Slider::evt_valueChanged, this, edited[b]);
        connect(band.edit, &LineEditNum::evt_valueChanged, this, edited[b]);
    }
    connect(m_nextButton, &PushButtonSystem::clicked, this, &WidgetSoundSource::on_rightClick);
    connect(
        m_bypassSwitch, &PushButtonSwitchText::evt_valueChanged, this, &WidgetSoundSource::on_PassChanged);
    connect(m_presetBox, &Combobox::evt_indexChanged, this, &WidgetSoundSource::on_currentIndex);
}

void WidgetSoundSource::setTexts()
{
    const QString names[kPresetCount] = { tr("自定义模式"), tr("爵士模式"), tr("摇滚模式"), tr("流行模式"),
        tr("古典模式"), tr("DJ模式"), tr("亮丽模式") };
    // Renaming in place keeps the selected preset when the language changes.
    for (int i = 0; i < kPresetCount; ++i)
        m_presetBox->setItemText(i, names[i]);
    m_title->setText(tr("输入音源调节"));
    m_bands[0].label->setText(tr("低音"));
    m_bands[1].label->setText(tr("中音"));
    m_bands[2].label->setText(tr("高音"));
}

void WidgetSoundSource::retranslate()
{
    setTexts();
    // Shows the current state again, with its text in the new language.
    m_bypassSwitch->setValue(std::uint8_t(m_bypassSwitch->value()));
}

void WidgetSoundSource::sendBand(int band)
{
    const int code = m_codes[size_t(band)];
    qDebug().noquote() << kBandLogPrefix[band] << code;
    // The same code goes out once per tone group, with the band's fixed frequency and Q; only the
    // attribute id differs.
    for (int group = 0; group < kToneGroupCount; ++group) {
        std::unique_ptr<RequestData> request = makeToneRequest(
            toneAttrId(group, ATTR_TONE_BASS + band), kBandHz[band], std::uint8_t(code), kToneQCode);
        // An empty result is skipped, so receivers get no null request from here. They take over
        // ownership through release().
        if (request)
            emit evt_dataChanged(request.release());
    }
}

void WidgetSoundSource::sendAll()
{
    for (int b = 0; b < kBands; ++b)
        sendBand(b);
}

void WidgetSoundSource::showBand(int band)
{
    // Shows whole dB, so a code between two steps appears truncated: 135 is shown as 1 dB.
    const float db = float(codeToDb(m_codes[size_t(band)]));
    m_bands[size_t(band)].slider->on_updateUi(db);
    m_bands[size_t(band)].edit->on_updateUi(db);
}

void WidgetSoundSource::bandEdited(int band, double value)
{
    // Whole dB as the edit shows it.
    const int db = QString::number(value, 'f', 0).toInt();
    // An edit of 2.6 has been rounded to 3 and is stored as 150; the limits -12 and 12 give 0 and
    // 240.
    m_codes[size_t(band)] = db * kCodePerDb + kFlatCode;
    sendBand(band);
    // Called after the new code is stored, because the search compares all of m_codes. If it lands
    // on a different preset, on_currentIndex() sends all three bands again.
    presetIndex();
}

void WidgetSoundSource::presetIndex()
{
    // Stays 0, the custom entry, when no preset fits. Otherwise the loop stops at the first match.
    int match = 0;
    for (int preset = 1; preset < kPresetCount && match == 0; ++preset) {
        bool same = true;
        for (int b = 0; b < kBands; ++b)
            same = same && codeToDb(m_codes[size_t(b)]) == codeToDb(kPresetCodes[preset][b]);
        // The comparison is in whole dB: 150, 130, 130 selects preset 1, and 155 in place of 150
        // would still do so.
        if (same)
            match = preset;
    }
    // The signalling setter: a changed index applies the preset and sends.
    m_presetBox->setCurrentIndex(match);
}

void WidgetSoundSource::on_currentIndex(int value)
{
    qDebug() << "on_currentIndex" << value;
    // Custom has no codes of its own. Returning here keeps what the user has just edited and
    // avoids sending it a second time when presetIndex() switches the box to custom.
    if (value == 0)
        return;
    // Keeps the table access in range; for any other index the codes stay as they are.
    if (value >= 1 && value < kPresetCount) {
        for (int b = 0; b < kBands; ++b)
            m_codes[size_t(b)] = kPresetCodes[value][b];
    }
    for (int b = 0; b < kBands; ++b)
        showBand(b);
    sendAll();
}

void WidgetSoundSource::on_rightClick()
{
    const int next = m_presetBox->currentIndex() + 1;
    // After the last preset the step wraps to 1 and not to 0, so the button never selects custom:
    // 6 goes to 1, and 0 also goes to 1.
    m_presetBox->setCurrentIndex(next < m_presetBox->count() ? next : 1);
}

void WidgetSoundSource::on_PassChanged()
{
    if (m_bypassSwitch->value() == 1) {
        // The copy has to be taken before the fill, or the release would restore flat codes.
        m_savedCodes = m_codes;
        m_codes.fill(kFlatCode);
        // A preset chosen during bypass would replace the flat codes and send its own, so both
        // ways of choosing one are locked until release.
        m_presetBox->setEnabled(false);
        m_nextButton->setEnabled(false);
    } else {
        m_codes = m_savedCodes;
        m_presetBox->setEnabled(true);
        m_nextButton->setEnabled(true);
    }
    for (int b = 0; b < kBands; ++b)
        showBand(b);
    // The device learns of the bypass only through the band codes: flat ones when it starts, the
    // saved ones when it ends.
    sendAll();
}

void WidgetSoundSource::setToneCode(int band, int code)
{
    // An unknown band is ignored. For a valid one the code is stored without a range check,
    // nothing is sent from here and the preset box is left alone.
    if (band < 0 || band >= kBands)
        return;
    m_codes[size_t(band)] = code;
    const float db = float(codeToDb(code));
    m_bands[size_t(band)].slider->setDeviceValue(db);
    m_bands[size_t(band)].edit->setDeviceValue(db);
}

int WidgetSoundSource::toneCode(int band) const
{
    // An unknown band gives 0, which is also the valid code for -12 dB, so callers cannot use 0 to
    // detect a wrong index.
    return (band >= 0 && band < kBands) ? m_codes[size_t(band)] : 0;
}

// The connected signals carry only a value, so each of these three slots supplies its own band
// index. They serve the sliders as well as the edits.
void WidgetSoundSource::on_LineEditChanged_1(double value)
{
    bandEdited(0, value);
}

void WidgetSoundSource::on_LineEditChanged_2(double value)
{
    bandEdited(1, value);
}

void WidgetSoundSource::on_LineEditChanged_3(double value)
{
    bandEdited(2, value);
}

void WidgetSoundSource::on_SliderChanged(double) { }
