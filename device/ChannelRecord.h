#pragma once

#include "communication/LittleEndian.h"

#include <array>
#include <cstdint>

// The channel record: the device's module record of output channel 1..12
// and a mode file's channel record share this layout. Multi-byte values are
// little-endian whatever the host, floats IEEE-754 single precision.

constexpr int kChannelRecordBytes = 238;
constexpr int kRoutingRowBytes = 28;
constexpr int kEqBandCount = 31;

constexpr int kRecordRouteOffset = 0;
constexpr int kRecordMuteOffset = 28;
constexpr int kRecordPhaseOffset = 29;
constexpr int kRecordGainOffset = 30;
constexpr int kRecordDelayOffset = 34;
constexpr int kRecordHpfOffset = 38;
constexpr int kRecordLpfOffset = 44;
constexpr int kRecordPeqPassOffset = 50;
constexpr int kRecordFreqTypeOffset = 51;
constexpr int kRecordBandsOffset = 52;
constexpr int kBandRecordBytes = 6;
constexpr int kCrossoverRecordBytes = 6;

// band 1..31
constexpr int recordBandOffset(int band)
{
    return kRecordBandsOffset + kBandRecordBytes * (band - 1);
}

static_assert(kRecordRouteOffset + kRoutingRowBytes == kRecordMuteOffset, "routing row");
static_assert(kRecordHpfOffset + 2 * kCrossoverRecordBytes == kRecordPeqPassOffset, "crossover records");
static_assert(
    recordBandOffset(kEqBandCount) + kBandRecordBytes == kChannelRecordBytes, "bands end the record");

// The codes of a band's gain and Q: gain code 120 + ten times the dB,
// Q code ten times the Q.
constexpr int kGainCodeZero = 120; // 0 dB
constexpr int kGainCodeMin = 0; // -12.0 dB
constexpr int kGainCodeMax = 240; // +12.0 dB
constexpr int kQCodeMin = 4; // Q 0.4
constexpr int kQCodeMax = 150; // Q 15.0

// The six-byte band record: float Hz, gain code, Q code.
struct BandRecord {
    float freq = 0.0f; // Hz
    std::uint8_t gainCode = kGainCodeZero;
    std::uint8_t qCode = 10;
};

// Band 1..31's frequency before the device or a file gives one: the
// third-octave series from 20 Hz, band 16 at 628 Hz rather than 630. 0 for
// any other band number.
float defaultBandFreqHz(int band);

void writeBandRecord(const BandRecord& record, unsigned char* out); // 6 bytes
BandRecord readBandRecord(const unsigned char* in); // 6 bytes

// The 14-byte band form: bytes 2..5 the frequency, 6..9 the gain code and
// 10..13 the Q code, each a float; the codes are not rounded or checked.
constexpr int kFloatBandRecordBytes = 14;

struct FloatBandRecord {
    float freqHz = 0.0f;
    float gainCode = 0.0f;
    float qCode = 0.0f;
};

FloatBandRecord readFloatBandRecord(const unsigned char* in); // 14 bytes

// The six-byte crossover record: float Hz, slope index, filter type.
constexpr int kCrossoverSlopeCount = 8; // 6..48 dB/oct
constexpr int kCrossoverFilterTypes = 3; // Linkwitz, Bessel, Butterworth

struct CrossoverRecord {
    float freqHz = 0.0f;
    std::uint8_t slopeIndex = 0;
    std::uint8_t filterType = 0;

    // What a record from the device or a file may be taken for: a finite
    // frequency, a slope and a filter type inside their tables.
    bool freqValid() const;
    bool slopeValid() const { return slopeIndex < kCrossoverSlopeCount; }
    bool filterTypeValid() const { return filterType < kCrossoverFilterTypes; }
};

void writeCrossoverRecord(const CrossoverRecord& record, unsigned char* out); // 6 bytes
CrossoverRecord readCrossoverRecord(const unsigned char* in); // 6 bytes

// A channel record's fields. Bytes taken from the device are kept as they
// came; a reader checks what it shows (CrossoverRecord's checks, and the
// band codes' ranges where they are turned into values).
struct ChannelRecord {
    std::array<std::uint8_t, kRoutingRowBytes> route {};
    std::uint8_t mute = 0;
    std::uint8_t phase = 0;
    float gainDb = 0.0f;
    float delay = 0.0f; // in delay units
    CrossoverRecord highPass;
    CrossoverRecord lowPass;
    std::uint8_t peqPass = 0;
    std::uint8_t freqType = 0;
    std::array<BandRecord, kEqBandCount> bands {};
};

// kChannelRecordBytes in, the fields out; and back, every byte written.
ChannelRecord decodeChannelRecord(const unsigned char* in);
void encodeChannelRecord(const ChannelRecord& record, unsigned char* out);
