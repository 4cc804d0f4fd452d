/*
 * Reads the whole-device records out of raw bytes at fixed offsets. The functions share no state
 * and get bare pointers without a length, so the caller must have checked the size first. The two
 * decoders pass floats on as sent, even NaN, while the configuration check judges values and
 * returns only a verdict.
 */
#include "device/SystemRecords.h"

#include "device/ChannelRecord.h"

#include <QByteArray>
#include <cmath>
#include <cstring>

SystemBlock decodeSystemBlock(const unsigned char* block)
{
    SystemBlock b;
    b.mode = block[kSysModeOffset];
    b.delayUnit = block[kSysDelayUnitOffset];
    b.volumeDb = floatAt(block + kSysVolumeOffset);
    b.mute = block[kSysMuteOffset];
    b.highSource = block[kSysHighSourceOffset];
    b.highLevelGainDb = floatAt(block + kSysHighLevelGainOffset);
    b.bluetoothGainDb = floatAt(block + kSysBluetoothGainOffset);
    b.usbCardGainDb = floatAt(block + kSysUsbCardGainOffset);
    b.noiseThresholdDb = floatAt(block + kSysNoiseThresholdOffset);
    std::memcpy(b.linkMatrix.data(), block + kSysLinkMatrixOffset, b.linkMatrix.size());
    b.sourceSwitch = block[kSysSourceSwitchOffset];
    b.lowSource = block[kSysLowSourceOffset];
    std::memcpy(b.bridgeMatrix.data(), block + kSysBridgeMatrixOffset, b.bridgeMatrix.size());
    // A length byte of 20 reads bytes 94 to 113, so the block must really hold them.
    QByteArray text(reinterpret_cast<const char*>(block + kSysTextOffset), block[kSysTextLengthOffset]);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    b.deviceText = QString::fromUtf8(text);
    return b;
}

StatusReply decodeStatusReply(const unsigned char* payload)
{
    StatusReply r;
    r.sourceGroup = payload[kStatusSourceGroupOffset];
    r.sourceIndex = payload[kStatusSourceIndexOffset];
    r.volumeDb = floatAt(payload + kStatusVolumeOffset);
    return r;
}

bool deviceConfigFloatsSound(const unsigned char* block)
{
    // This must come first: a NaN preset would pass both comparisons in the last loop.
    for (int offset = kConfigFirstFloatOffset; offset < kDeviceConfigBlockBytes; offset += 4) {
        if (!std::isfinite(floatAt(block + offset)))
            return false;
    }
    const float lowest = floatAt(block + CONFIG_LOWEST_CROSSOVER);
    const float highest = floatAt(block + CONFIG_HIGHEST_CROSSOVER);
    // The outer bounds are inclusive, but equal limits fail: 20 and 20000 pass, 500 and 500 do
    // not.
    if (!(kCrossoverMinHz <= lowest && lowest < highest && highest <= kCrossoverMaxHz))
        return false;
    // With limits 20 and 20000, a preset of 20 passes, while a single 0 rejects the whole block.
    for (int offset = CONFIG_HIGH_HPF; offset < kDeviceConfigBlockBytes; offset += 4) {
        const float preset = floatAt(block + offset);
        if (preset < lowest || preset > highest)
            return false;
    }
    return true;
}
