#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct RequestData;

constexpr int kAttributeCount = 549;
constexpr int kOutputChannelCount = 12;
constexpr int kChannelBlockStride = 40;
constexpr int kChannelBlockOffset = 5;
constexpr int kChannelBlockSize = 40;
constexpr int kToneFirstId = 525;
constexpr int kToneGroupCount = 4;

// Attribute ids of module 0 and of the karaoke modules.
enum AttributeId : int {
    ATTR_FACTORY_RESET = 1,
    ATTR_OUTPUT_RESET = 2,
    TQ815_System_Connect_Status = 3,
    ATTR_MODULE_INFO = 4,
    ATTR_MODE_FILE = 5,
    ATTR_MODE_SLOT = 6,
    ATTR_EQ_RESET = 7,
    ATTR_FIRMWARE_VERSION = 9,
    ATTR_DELAY_UNIT = 11,
    ATTR_MASTER_VOLUME = 12,
    ATTR_MASTER_MUTE = 13,
    ATTR_HIGH_SOURCE = 14,
    ATTR_HIGH_LEVEL_GAIN = 15,
    ATTR_BLUETOOTH_GAIN = 16,
    ATTR_USB_CARD_GAIN = 17,
    ATTR_NOISE_THRESHOLD = 18,
    ATTR_STATUS = 21,
    ATTR_NOISE_AUTO = 24,
    ATTR_SOURCE_INDEX = 25,
    ATTR_LINK_FRONT = 29,
    ATTR_LINK_MIDDLE = 30,
    ATTR_LINK_BEHIND = 31,
    ATTR_LINK_WHOLE = 32,
    ATTR_LINK_MATRIX = 33,
    ATTR_SOURCE_SWITCH = 37,
    ATTR_LOW_SOURCE = 38,
    TQ815_System_DSPEnable = 39,
    ATTR_BRIDGE_MATRIX = 40,
    ATTR_NOISE_ENABLE = 41,
    ATTR_DEVICE_TEXT = 42,
    ATTR_DEVICE_CONFIG = 43,
    ATTR_ARCHIVE_CHUNK = 44,
    ATTR_ECHO_SWITCH = 537,
    ATTR_ECHO_VOLUME = 538,
    ATTR_ECHO_DELAY = 539,
    ATTR_ECHO_REPEAT = 540,
    ATTR_REVERB_SWITCH = 541,
    ATTR_REVERB_VOLUME = 542,
    ATTR_REVERB_DRY = 543,
    ATTR_REVERB_WET = 544,
    ATTR_REVERB_TIME = 545,
    ATTR_REVERB_BRIGHTNESS = 546,
    ATTR_REVERB_BASS = 547,
    ATTR_DIRECT_VOLUME = 548,
};

// Offsets inside an output channel's block; see channelAttrId().
enum ChannelAttribute : int {
    ATTR_CH_ROUTE = 0,
    ATTR_CH_MUTE = 1,
    ATTR_CH_PHASE = 2,
    ATTR_CH_GAIN = 3,
    ATTR_CH_DELAY = 4,
    ATTR_CH_HPF = 5,
    ATTR_CH_LPF = 6,
    ATTR_CH_PEQ_PASS = 7,
    ATTR_CH_EQ_BAND = 8, // band 1; band b is ATTR_CH_EQ_BAND + b - 1
    ATTR_CH_FREQ_TYPE = 39,
};

// Offsets inside an input tone group; see toneAttrId().
enum ToneAttribute : int {
    ATTR_TONE_BASS = 0,
    ATTR_TONE_MID = 1,
    ATTR_TONE_TREBLE = 2,
};

// channel 1..12, param one of ChannelAttribute (or a band offset).
constexpr int channelAttrId(int channel, int param)
{
    return kChannelBlockStride * channel + kChannelBlockOffset + param;
}

// group 0..3, param one of ToneAttribute.
constexpr int toneAttrId(int group, int param)
{
    return kToneFirstId + 3 * group + param;
}

struct AttributeEntry {
    std::uint8_t module = 0;
    std::uint8_t address = 0;
};

using AttributeTable = std::array<AttributeEntry, kAttributeCount>;

// The static (module, address) table, indexed by attribute id.
const AttributeTable& attributeTable();

constexpr bool isValidAttrId(int attrId)
{
    return attrId >= 0 && attrId < kAttributeCount;
}

// The entry of attrId; empty, with a warning logged, for an id outside 0..548.
std::optional<AttributeEntry> findAttribute(int attrId);

// Fills data.module and data.address from the table. Returns false, logs,
// and leaves the record unchanged when data.attrId is outside 0..548.
bool resolveAttribute(RequestData& data);
