/*
 * Converts channel, band and crossover records between packed bytes and structs, and supplies
 * default band frequencies. The whole-record pair moves the plain fields itself and hands each
 * crossover and band to the small read and write functions, so those nested layouts are kept in
 * one place. The read and write functions check neither length nor value; the caller must pass
 * buffers of the full record size.
 */
#include "device/ChannelRecord.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr float kDefaultBandFreqHz[kEqBandCount]
    = { 20, 25, 31.5f, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 628, 800, 1000, 1250, 1600,
          2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };

} // namespace

float defaultBandFreqHz(int band)
{
    // The range test comes before the lookup, so band 0 or 32 gives 0 instead of indexing outside
    // the table; band 31 reads entry 30.
    return band >= 1 && band <= kEqBandCount ? kDefaultBandFreqHz[band - 1] : 0.0f;
}

void writeBandRecord(const BandRecord& record, unsigned char* out)
{
    putFloat(out, record.freq);
    out[4] = record.gainCode;
    out[5] = record.qCode;
}

BandRecord readBandRecord(const unsigned char* in)
{
    BandRecord r;
    r.freq = floatAt(in);
    r.gainCode = in[4];
    r.qCode = in[5];
    return r;
}

FloatBandRecord readFloatBandRecord(const unsigned char* in)
{
    FloatBandRecord r;
    // Bytes 0 and 1 are skipped; the three floats then fill bytes 2 to 13.
    r.freqHz = floatAt(in + 2);
    r.gainCode = floatAt(in + 6);
    r.qCode = floatAt(in + 10);
    return r;
}

bool CrossoverRecord::freqValid() const
{
    // Rejects NaN and both infinities, while zero or a negative frequency still passes.
    return std::isfinite(freqHz);
}

void writeCrossoverRecord(const CrossoverRecord& record, unsigned char* out)
{
    putFloat(out, record.freqHz);
    out[4] = record.slopeIndex;
    out[5] = record.filterType;
}

CrossoverRecord readCrossoverRecord(const unsigned char* in)
{
    CrossoverRecord r;
    r.freqHz = floatAt(in);
    r.slopeIndex = in[4];
    r.filterType = in[5];
    return r;
}

ChannelRecord decodeChannelRecord(const unsigned char* in)
{
    ChannelRecord r;
    std::memcpy(r.route.data(), in + kRecordRouteOffset, r.route.size());
    r.mute = in[kRecordMuteOffset];
    r.phase = in[kRecordPhaseOffset];
    r.gainDb = floatAt(in + kRecordGainOffset);
    r.delay = floatAt(in + kRecordDelayOffset);
    r.highPass = readCrossoverRecord(in + kRecordHpfOffset);
    r.lowPass = readCrossoverRecord(in + kRecordLpfOffset);
    r.peqPass = in[kRecordPeqPassOffset];
    r.freqType = in[kRecordFreqTypeOffset];
    // Band 1 starts at byte 52 and band 31 at 52 + 6 * 30 = 232, so the last read ends at byte
    // 237.
    for (int band = 1; band <= kEqBandCount; ++band)
        r.bands[static_cast<std::size_t>(band - 1)] = readBandRecord(in + recordBandOffset(band));
    return r;
}

// Uses the same offsets as decodeChannelRecord(), so a layout change must reach both.
void encodeChannelRecord(const ChannelRecord& record, unsigned char* out)
{
    std::memcpy(out + kRecordRouteOffset, record.route.data(), record.route.size());
    out[kRecordMuteOffset] = record.mute;
    out[kRecordPhaseOffset] = record.phase;
    putFloat(out + kRecordGainOffset, record.gainDb);
    putFloat(out + kRecordDelayOffset, record.delay);
    writeCrossoverRecord(record.highPass, out + kRecordHpfOffset);
    writeCrossoverRecord(record.lowPass, out + kRecordLpfOffset);
    out[kRecordPeqPassOffset] = record.peqPass;
    out[kRecordFreqTypeOffset] = record.freqType;
    for (int band = 1; band <= kEqBandCount; ++band)
        writeBandRecord(record.bands[static_cast<std::size_t>(band - 1)], out + recordBandOffset(band));
}
