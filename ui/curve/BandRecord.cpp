#include "ui/curve/BandRecord.h"

#include "ui/foundation/ValueConversions.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace
{

// The value exactly as an edit with one decimal shows it and reads it back.
double shownValue(float value)
{
    return formatNumber(value, 1, 0.0f, QString()).toDouble();
}

std::uint8_t codeOf(float value, int offset, int lo, int hi, int nanCode)
{
    if (std::isnan(value))
        return static_cast<std::uint8_t>(nanCode);
    if (std::isinf(value))
        return static_cast<std::uint8_t>(value > 0 ? hi : lo);
    const double code = std::round(shownValue(value) * 10.0) + offset;
    return static_cast<std::uint8_t>(std::clamp(code, double(lo), double(hi)));
}

} // namespace

std::uint8_t bandGainCode(float gainDb)
{
    return codeOf(gainDb, kGainCodeZero, kGainCodeMin, kGainCodeMax, kGainCodeZero);
}

std::uint8_t bandQCode(float q)
{
    return codeOf(q, 0, kQCodeMin, kQCodeMax, kQCodeMin);
}

float bandGainOfCode(int code)
{
    return static_cast<float>((std::clamp(code, kGainCodeMin, kGainCodeMax) - kGainCodeZero) / 10.0);
}

float bandQOfCode(int code)
{
    return static_cast<float>(std::clamp(code, kQCodeMin, kQCodeMax) / 10.0);
}

BandRecord encodeBand(float freqHz, float gainDb, float q)
{
    BandRecord r;
    r.freq = freqHz;
    r.gainCode = bandGainCode(gainDb);
    r.qCode = bandQCode(q);
    return r;
}

DecodedBand decodeBand(const BandRecord& record)
{
    // A record is taken from the device or a file unchecked otherwise: Q code
    // 0 makes the shape NaN, and a gain code above 240 would stay in the model
    // and the saved file while the controls show +12 dB.
    DecodedBand band;
    band.freqValid = std::isfinite(record.freq);
    band.freq = band.freqValid ? std::clamp(record.freq, kBandFreqMinHz, kBandFreqMaxHz) : 0.0f;
    band.gain = bandGainOfCode(record.gainCode);
    band.q = bandQOfCode(record.qCode);
    return band;
}
