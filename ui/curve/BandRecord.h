#pragma once

#include "device/ChannelRecord.h"

#include <cstdint>

// A band's values and the codes of the six-byte band record
// (device/ChannelRecord.h) that the band rows send, the device returns and
// a mode file stores.
//
// A code is ten times the value as the edits show it (one decimal), plus 120
// for the gain, worked in double: float arithmetic would turn 2.35f into 144
// while the edit shows 2.3 (143). Both the request and the mode file use
// these, so a save and load never moves the device by a tenth of a dB.

constexpr int kBandRecordSize = kBandRecordBytes;
constexpr float kBandFreqMinHz = 19.7f;
constexpr float kBandFreqMaxHz = 20600.0f;

// The code of the gain as shown with one decimal, clamped to 0..240.
std::uint8_t bandGainCode(float gainDb);
// The code of the Q as shown with one decimal, clamped to 4..150.
std::uint8_t bandQCode(float q);

// The value of a code: (code - 120) / 10 dB, code / 10; codes are clamped
// to their ranges first.
float bandGainOfCode(int code);
float bandQOfCode(int code);

// A band as the model and the controls take it from a record.
struct DecodedBand {
    float freq = 0.0f; // clamped to 19.7..20600 Hz
    bool freqValid = false; // false for a non-finite frequency: keep the band's own
    float gain = 0.0f; // dB, -12..+12
    float q = 0.0f; // 0.4..15
};

BandRecord encodeBand(float freqHz, float gainDb, float q);
DecodedBand decodeBand(const BandRecord& record);
inline DecodedBand decodeBandRecord(const unsigned char* in)
{
    return decodeBand(readBandRecord(in));
}
