/*
 * Takes band values from raw records into the curve model, and turns a panel's EQ actions into
 * requests. A float record is first reduced to the integer codes of a BandRecord, so decodeBand
 * applies the same limits to both record forms, and applyDecodedBand then writes the result
 * through CurveDataManager. The emit functions build requests and hand them to the panel's
 * signals, while the reset dialog just runs the callbacks it is given.
 */
#include "ui/curve/BandPanelSupport.h"

#include "device/ChannelParameterBlock.h"
#include "device/SystemMessages.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/Widget.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>

namespace
{

constexpr std::uint8_t kAllChannels = 0xFF;
constexpr int kDialogWidthPx = 315;
constexpr int kDialogHeightPx = 194;
constexpr int kButtonWidthPx = 84;
constexpr int kButtonHeightPx = 26;
constexpr int kButtonTopPx = 130;

// A float code as an integer code inside [lo, hi]; NaN gives `keep`.
int clampedCode(float code, int lo, int hi, int keep)
{
    // NaN has to be caught first: it fails both comparisons below and would reach lround, whose
    // result is then unspecified.
    if (std::isnan(code))
        return keep;
    // Comparing as floats before rounding also takes care of infinities and huge values, which do
    // not fit an int. With the gain range 0..240, 300 gives 240 and 130.6 gives 131.
    if (code <= lo)
        return lo;
    if (code >= hi)
        return hi;
    return static_cast<int>(std::lround(code));
}

} // namespace

DecodedBand decodeFloatBandRecord(const unsigned char* in, const CurveInfo* current)
{
    // The fallbacks are codes, not values: a current gain of -3 dB gives 90, and without a current
    // band 10 stands for Q 1.0.
    const int keepGain = current ? bandGainCode(current->gain) : kGainCodeZero;
    const int keepQ = current ? bandQCode(current->q) : 10;
    const FloatBandRecord taken = readFloatBandRecord(in);
    BandRecord record;
    record.freq = taken.freqHz;
    record.gainCode
        = static_cast<std::uint8_t>(clampedCode(taken.gainCode, kGainCodeMin, kGainCodeMax, keepGain));
    record.qCode = static_cast<std::uint8_t>(clampedCode(taken.qCode, kQCodeMin, kQCodeMax, keepQ));
    return decodeBand(record);
}

void applyDecodedBand(int channel, int band, const DecodedBand& decoded)
{
    CurveDataManager* curves = CurveDataManager::instance();
    const CurveInfo* current = curves->pointData(channel, band);
    if (!current)
        return;
    // decodeBand leaves freq at 0 when it is not valid, so the model's own frequency must be put
    // back here.
    const float freq = decoded.freqValid ? decoded.freq : current->freq;
    curves->updatePoint(channel, band, kBandPointId, CURVE_PEAK, decoded.q, decoded.gain, freq, 0.0f, 0, 0);
}

void runEqResetDialog(Widget* panel, const char* context, const QString& buttonStyle,
    const QString& labelStyle, const std::function<void()>& resetAll,
    const std::function<void()>& resetCurrent)
{
    const auto text = [context](const char* source) { return QCoreApplication::translate(context, source); };
    qDebug() << "重置";
    auto* dialog = new DialogReset(panel);
    auto* all = new PushButtonSystem(dialog);
    auto* current = new PushButtonSystem(dialog);
    auto* cancel = new PushButtonSystem(dialog);
    initButton(all, text("所有"), 28, kButtonTopPx, kButtonWidthPx, kButtonHeightPx, buttonStyle);
    initButton(current, text("当前"), 115, kButtonTopPx, kButtonWidthPx, kButtonHeightPx, buttonStyle);
    initButton(cancel, text("取消"), 202, kButtonTopPx, kButtonWidthPx, kButtonHeightPx, buttonStyle);
    QObject::connect(all, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(current, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The panel is the context object, so these connections end with it. The callbacks run after
    // accept() has been called, but before exec() returns, since the click is still being handled
    // inside its event loop.
    QObject::connect(all, &QPushButton::clicked, panel, [resetAll] { resetAll(); });
    QObject::connect(current, &QPushButton::clicked, panel, [resetCurrent] { resetCurrent(); });
    auto* label = new Label(dialog);
    label->setAlignment(Qt::AlignCenter);
    dialog->init(text("  提示"), 0, 0, kDialogWidthPx, kDialogHeightPx);
    // Centred on a 15-pixel line at 90, in a box tall enough for the tail of
    // "Q": a label clips its text.
    Label::init(label, text("重置所有或当前均衡"), 0, 88, dialog->width(), 19, labelStyle);
    const int result = dialog->exec();
    qDebug() << (result == QDialog::Accepted ? "确定" : "取消");
    dialog->deleteLater();
}

void emitPeqPass(Widget* panel, int firstBandAttrId, int value)
{
    qDebug() << "on_valuePEQPASSChanged" << value;
    // The unique_ptr gives up ownership in release(), so the receiver of the signal gets a raw
    // pointer. A null request is not emitted.
    if (std::unique_ptr<RequestData> request
        = makeByteRequest(firstBandAttrId - 1, static_cast<std::uint8_t>(value)))
        emit panel->evt_dataChanged(request.release());
}

void emitResetCurrent(Widget* panel, int channel)
{
    qDebug() << "重置当前 = " << channel;
    // The reset goes out before the read, so that the values read back are those after the reset.
    if (std::unique_ptr<RequestData> reset
        = makeByteRequest(ATTR_EQ_RESET, static_cast<std::uint8_t>(channel)))
        emit panel->evt_dataChanged(reset.release());
    if (std::unique_ptr<RequestData> read = makeModuleInfoRead(channel))
        emit panel->evt_dataChanged(read.release());
}

void emitResetAll(Widget* panel)
{
    qDebug() << "重置通道 = " << int(kAllChannels);
    if (std::unique_ptr<RequestData> reset = makeByteRequest(ATTR_EQ_RESET, kAllChannels))
        emit panel->evt_dataChanged(reset.release());
    emit panel->evt_systemFunc(makeReadAllRequest(), false);
}
