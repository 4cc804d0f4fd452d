#pragma once

#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "device/ChannelRecord.h"
#include "device/ModeFileLayout.h"
#include "device/ReplyDispatch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The payload forms of the channel parameters and of every other attribute
// the program writes or reads, and where each value stands in a channel
// record. Every request is built here, so the bytes on the wire agree
// everywhere.

constexpr int kFirstChannelAttrId = channelAttrId(1, ATTR_CH_ROUTE); // 45
constexpr int kLastChannelAttrId = channelAttrId(kOutputChannelCount, ATTR_CH_FREQ_TYPE); // 524

// Payload sizes the device layer frames for each value kind.
constexpr int kBytePayloadBytes = 1;
constexpr int kInt16PayloadBytes = 2;
constexpr int kFloatPayloadBytes = 4;
constexpr int kCrossoverPayloadBytes = 6;
constexpr int kTonePayloadBytes = 6;
constexpr int kBandPayloadBytes = 14;
constexpr int kMatrixWords = 12;
constexpr int kMatrixPayloadBytes = 2 * kMatrixWords; // 24
constexpr int kDoublePayloadBytes = 8;
constexpr int kModeSlotPayloadBytes = 4;
// The mode-slot byte's flag for a save; without it the mode is recalled.
constexpr std::uint8_t kModeSaveFlag = 0x80;

// Attribute id of EQ band 1..31 of channel 1..12.
constexpr int bandAttrId(int channel, int band)
{
    return channelAttrId(channel, ATTR_CH_EQ_BAND + band - 1);
}

// The inverse of channelAttrId(): channel 1..12 and parameter 0..39.
struct ChannelParam {
    int channel = 0;
    int param = 0;
};

// Empty for an id outside the channel blocks (45..524).
std::optional<ChannelParam> channelParamOf(int attrId);

// The builders return a new record owned by the caller (it is handed on with
// evt_dataChanged); every byte of the kind's payload size is filled, values
// little-endian. A builder that carries a float returns null, and logs, for
// a non-finite value: the device must never see NaN or infinity.

// valueKind 0, no payload: a read (command 0xB0), or a command (0xB7).
std::unique_ptr<RequestData> makeReadRequest(int attrId);
std::unique_ptr<RequestData> makeCommandRequest(int attrId);
// valueKind 2; command 0xB7 unless a read is asked for.
std::unique_ptr<RequestData> makeByteRequest(
    int attrId, std::uint8_t value, std::uint8_t command = kCommandWrite);
// valueKind 5, or another kind whose payload starts with a 16-bit value.
std::unique_ptr<RequestData> makeInt16Request(
    int attrId, std::int16_t value, ValueKind kind = VALUE_KIND_INT16);
// valueKind 3.
std::unique_ptr<RequestData> makeFloatRequest(int attrId, float value);
// valueKind 4.
std::unique_ptr<RequestData> makeDoubleRequest(int attrId, double value);
// valueKind 13: float Hz, slope index 0..7, filter type 0..2.
std::unique_ptr<RequestData> makeCrossoverRequest(
    int attrId, float freqHz, std::uint8_t slopeIndex, std::uint8_t filterType);
// valueKind 11: the six-byte band record, then eight zero bytes.
std::unique_ptr<RequestData> makeBandRequest(
    int attrId, float freqHz, std::uint8_t gainCode, std::uint8_t qCode);
// valueKind 12: float Hz, gain code, Q code.
std::unique_ptr<RequestData> makeToneRequest(
    int attrId, float freqHz, std::uint8_t gainCode, std::uint8_t qCode);
// valueKind 29: the 28 bytes of one routing row.
std::unique_ptr<RequestData> makeRoutingRowRequest(
    int attrId, const std::array<std::uint8_t, kRoutingRowBytes>& row);
// valueKind 7 with payload length 24: twelve 16-bit channel masks.
std::unique_ptr<RequestData> makeMatrixRequest(
    int attrId, const std::array<std::uint16_t, kMatrixWords>& words);
// valueKind 26 of ATTR_MODE_SLOT: recalls (save false) or saves into the
// mode of the slot's low seven bits.
std::unique_ptr<RequestData> makeModeSlotRequest(int slot, bool save);
// The read of ATTR_MODULE_INFO (command 0xB0) for one module.
std::unique_ptr<RequestData> makeModuleInfoRead(int module);

// valueKind 6 of ATTR_MODE_FILE: the size of the mode file that follows.
std::unique_ptr<RequestData> makeModeFileSizeRequest(std::uint32_t size);
// valueKind 21 of ATTR_MODE_FILE: the last-chunk flag, `count` bytes of the
// file, then the count. Null, and logged, for a count outside 0..128.
std::unique_ptr<RequestData> makeModeFileChunkRequest(const unsigned char* bytes, int count, bool last);
// valueKind 30 of ATTR_ARCHIVE_CHUNK (command 0xB0): asks for one chunk.
std::unique_ptr<RequestData> makeArchiveReadRequest(const ArchiveChunk& chunk);
// valueKind 31 of ATTR_ARCHIVE_CHUNK: the chunk's header, then its
// chunk.length bytes. Null, and logged, for a length outside 0..240.
std::unique_ptr<RequestData> makeArchiveWriteRequest(const ArchiveChunk& chunk, const unsigned char* bytes);
