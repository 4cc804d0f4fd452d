#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The records of the whole device that the UI shows: the system module
// block, the status reply and the device configuration block. Floats and
// 16-bit values are little-endian, as in the channel record.

// System module block (module 0 of a module read): 94 fixed bytes, then the
// device text, whose length byte 93 gives.
constexpr int kSystemBlockFixedBytes = 94;
constexpr int kSysModeOffset = 6; // mode slot 1..6
constexpr int kSysDelayUnitOffset = 7; // 0 ms, 1 cm, 2 inch
constexpr int kSysVolumeOffset = 8;
constexpr int kSysMuteOffset = 12;
constexpr int kSysHighSourceOffset = 13;
constexpr int kSysHighLevelGainOffset = 14;
constexpr int kSysBluetoothGainOffset = 18;
constexpr int kSysUsbCardGainOffset = 22;
constexpr int kSysNoiseThresholdOffset = 26;
constexpr int kSysLinkMatrixOffset = 36;
constexpr int kSysSourceSwitchOffset = 60;
constexpr int kSysLowSourceOffset = 61;
constexpr int kSysBridgeMatrixOffset = 69;
constexpr int kSysTextLengthOffset = 93;
constexpr int kSysTextOffset = kSystemBlockFixedBytes;
constexpr int kSysMatrixBytes = 24; // twelve 16-bit channel masks

static_assert(kSysLinkMatrixOffset + kSysMatrixBytes == kSysSourceSwitchOffset, "link matrix");
static_assert(kSysBridgeMatrixOffset + kSysMatrixBytes == kSysTextLengthOffset, "bridge matrix");

// The fields of a system module block as the device sent them. The floats
// are not checked: a reader that keeps its last setting drops a non-finite
// one itself.
struct SystemBlock {
    std::uint8_t mode = 0;
    std::uint8_t delayUnit = 0;
    float volumeDb = 0.0f;
    std::uint8_t mute = 0;
    std::uint8_t highSource = 0;
    float highLevelGainDb = 0.0f;
    float bluetoothGainDb = 0.0f;
    float usbCardGainDb = 0.0f;
    float noiseThresholdDb = 0.0f;
    std::array<std::uint8_t, kSysMatrixBytes> linkMatrix {};
    std::uint8_t sourceSwitch = 0; // not interpreted
    std::uint8_t lowSource = 0;
    std::array<std::uint8_t, kSysMatrixBytes> bridgeMatrix {};
    QString deviceText; // UTF-8, up to its first zero byte
};

// `block` holds the 94 bytes and the text after them, as the device layer
// passes a module-0 record up.
SystemBlock decodeSystemBlock(const unsigned char* block);

// Status reply (the heartbeat's status read): seven payload bytes.
constexpr int kStatusReplyBytes = 7;
constexpr int kStatusSourceGroupOffset = 1;
constexpr int kStatusSourceIndexOffset = 2;
constexpr int kStatusVolumeOffset = 3;
constexpr int kLowPrioritySourceGroup = 1;

struct StatusReply {
    std::uint8_t sourceGroup = 0; // 1: the low-priority source plays, else the high-priority one
    std::uint8_t sourceIndex = 0; // of the playing source within its group
    float volumeDb = 0.0f;

    bool lowPriorityPlays() const { return sourceGroup == kLowPrioritySourceGroup; }
};

StatusReply decodeStatusReply(const unsigned char* payload); // kStatusReplyBytes

// Device configuration block: 44 bytes, eight header bytes of which only the
// delay-step selector is read, then nine floats in Hz.
constexpr int kDeviceConfigBlockBytes = 44;
constexpr int kConfigDelayStepOffset = 2; // 1, 2 or 3

// Float fields of the configuration block, by byte offset.
enum DeviceConfigOffset {
    CONFIG_LOWEST_CROSSOVER = 8,
    CONFIG_HIGHEST_CROSSOVER = 12,
    CONFIG_HIGH_HPF = 16, // high-pass preset of freqType 1
    CONFIG_HIGH_HPF_FLOOR = 20, // lowest high-pass of freqType 1
    CONFIG_MID_HPF = 24,
    CONFIG_MID_LPF = 28,
    CONFIG_LOW_LPF = 32,
    CONFIG_MID_HIGH_HPF = 36,
    CONFIG_MID_LOW_LPF = 40,
};
constexpr int kConfigFirstFloatOffset = CONFIG_LOWEST_CROSSOVER;

// The crossover range of every channel; a configuration block's limits lie
// inside it.
constexpr float kCrossoverMinHz = 19.6f;
constexpr float kCrossoverMaxHz = 20600.0f;

// Whether a block's floats may be taken: all finite, its crossover limits in
// order inside the fixed range, and every preset between its limits.
bool deviceConfigFloatsSound(const unsigned char* block);
