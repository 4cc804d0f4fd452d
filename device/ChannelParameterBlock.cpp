/*
 * Builds the request records that carry reads, commands and values to the device. Each builder
 * starts from newRequest, which sets kind, attribute id and command, and then lays its value into
 * the payload at fixed offsets. Module and address are not set here; resolveAttribute derives them
 * from the attribute id. Builders that check a float or a length return null when it is refused,
 * so their callers must test the pointer. The caller owns the result.
 */
#include "device/ChannelParameterBlock.h"

#include "device/DeviceFrame.h"

#include <QDebug>
#include <cmath>
#include <cstring>

namespace
{

std::unique_ptr<RequestData> newRequest(int kind, int attrId, std::uint8_t command = kCommandWrite)
{
    auto data = std::make_unique<RequestData>();
    data->valueKind = kind;
    data->attrId = attrId;
    data->command = command;
    return data;
}

// Stops NaN and infinities only; whether a finite value suits the attribute is left to the caller.
bool acceptFloat(const char* what, int attrId, double value)
{
    if (std::isfinite(value))
        return true;
    qWarning() << what << "not sent, value is not finite: attr" << attrId << value;
    return false;
}

// Crossover, band and tone records share one layout: frequency float, then two code bytes.
std::unique_ptr<RequestData> newFrequencyRecord(
    const char* what, int kind, int attrId, float freqHz, std::uint8_t first, std::uint8_t second)
{
    if (!acceptFloat(what, attrId, freqHz))
        return nullptr;
    auto data = newRequest(kind, attrId);
    putFloat(data->payload, freqHz);
    data->payload[4] = first;
    data->payload[5] = second;
    return data;
}

constexpr std::uint8_t kMoreChunksFollow = 0;
constexpr std::uint8_t kLastChunk = 1;

static_assert(kModeFileChunkBytes <= kChunkMaxDataBytes, "an upload chunk fits its record");
static_assert(kArchiveChunkHeaderBytes == kArchiveHeaderBytes, "one archive chunk header");

// A negative count must be refused here, because the later cast to size_t would turn -1 into an
// enormous copy length.
bool acceptLength(const char* what, int count, int max)
{
    if (count >= 0 && count <= max)
        return true;
    qWarning() << what << "not sent, length" << count << "outside 0 ..." << max;
    return false;
}

} // namespace

// Inverse of channelAttrId: id 88 gives 83 / 40 = channel 2 and 83 % 40 = parameter 3. The range
// is tested first because the arithmetic alone would also turn id 44 into channel 0, parameter 39.
std::optional<ChannelParam> channelParamOf(int attrId)
{
    if (attrId < kFirstChannelAttrId || attrId > kLastChannelAttrId)
        return std::nullopt;
    ChannelParam p;
    p.channel = (attrId - kChannelBlockOffset) / kChannelBlockStride;
    p.param = (attrId - kChannelBlockOffset) % kChannelBlockStride;
    return p;
}

std::unique_ptr<RequestData> makeReadRequest(int attrId)
{
    return newRequest(VALUE_KIND_NONE, attrId, kCommandRead);
}

std::unique_ptr<RequestData> makeCommandRequest(int attrId)
{
    return newRequest(VALUE_KIND_NONE, attrId);
}

std::unique_ptr<RequestData> makeByteRequest(int attrId, std::uint8_t value, std::uint8_t command)
{
    auto data = newRequest(VALUE_KIND_BYTE, attrId, command);
    data->payload[0] = value;
    return data;
}

// The cast keeps the two's-complement bits, so -10 travels as 0xFFF6. The caller picks the kind,
// since several kinds can share this one-word layout.
std::unique_ptr<RequestData> makeInt16Request(int attrId, std::int16_t value, ValueKind kind)
{
    auto data = newRequest(kind, attrId);
    putWord(data->payload, static_cast<std::uint16_t>(value));
    return data;
}

std::unique_ptr<RequestData> makeFloatRequest(int attrId, float value)
{
    if (!acceptFloat("float request", attrId, value))
        return nullptr;
    auto data = newRequest(VALUE_KIND_FLOAT, attrId);
    putFloat(data->payload, value);
    return data;
}

std::unique_ptr<RequestData> makeDoubleRequest(int attrId, double value)
{
    if (!acceptFloat("double request", attrId, value))
        return nullptr;
    auto data = newRequest(VALUE_KIND_DOUBLE, attrId);
    putDouble(data->payload, value);
    return data;
}

std::unique_ptr<RequestData> makeCrossoverRequest(
    int attrId, float freqHz, std::uint8_t slopeIndex, std::uint8_t filterType)
{
    return newFrequencyRecord(
        "crossover request", VALUE_KIND_CROSSOVER, attrId, freqHz, slopeIndex, filterType);
}

std::unique_ptr<RequestData> makeBandRequest(
    int attrId, float freqHz, std::uint8_t gainCode, std::uint8_t qCode)
{
    // The shared helper fills only the frequency and the two codes; the rest of the longer band
    // payload is zeroed below, once the record is known not to be null.
    auto data = newFrequencyRecord("band request", VALUE_KIND_BAND, attrId, freqHz, gainCode, qCode);
    if (data)
        std::memset(data->payload + kBandRecordBytes, 0, kBandPayloadBytes - kBandRecordBytes);
    return data;
}

std::unique_ptr<RequestData> makeToneRequest(
    int attrId, float freqHz, std::uint8_t gainCode, std::uint8_t qCode)
{
    return newFrequencyRecord("tone request", VALUE_KIND_TONE, attrId, freqHz, gainCode, qCode);
}

// The array type fixes the row length at compile time, so no length check is needed.
std::unique_ptr<RequestData> makeRoutingRowRequest(
    int attrId, const std::array<std::uint8_t, kRoutingRowBytes>& row)
{
    auto data = newRequest(VALUE_KIND_ROUTING_ROW, attrId);
    std::memcpy(data->payload, row.data(), row.size());
    return data;
}

std::unique_ptr<RequestData> makeMatrixRequest(
    int attrId, const std::array<std::uint16_t, kMatrixWords>& words)
{
    auto data = newRequest(VALUE_KIND_MATRIX, attrId);
    // Word k starts at byte 2 * k, so word 3 fills bytes 6 and 7. This is the one builder here
    // that sets payloadLength itself.
    for (int k = 0; k < kMatrixWords; ++k)
        putWord(data->payload + 2 * k, words[static_cast<std::size_t>(k)]);
    data->payloadLength = kMatrixPayloadBytes;
    return data;
}

std::unique_ptr<RequestData> makeModeSlotRequest(int slot, bool save)
{
    auto data = newRequest(VALUE_KIND_MODE_SLOT, ATTR_MODE_SLOT);
    // Only the low seven bits name the slot, leaving room for the save flag in the same byte. A
    // larger slot is cut, not refused: 130 is sent as 2.
    const auto mode = static_cast<std::uint8_t>(slot & 0x7F);
    data->payload[0] = save ? static_cast<std::uint8_t>(kModeSaveFlag | mode) : mode;
    return data;
}

// A read that still carries a payload byte: the module asked about. ATTR_MODULE_INFO itself
// belongs to module 0, so the number cannot go in the address. It is narrowed to 8 bits, so 256
// would ask for module 0.
std::unique_ptr<RequestData> makeModuleInfoRead(int module)
{
    return makeByteRequest(ATTR_MODULE_INFO, static_cast<std::uint8_t>(module), kCommandRead);
}

// Shares ATTR_MODE_FILE with the chunk requests; only the value kind tells the size record from a
// chunk.
std::unique_ptr<RequestData> makeModeFileSizeRequest(std::uint32_t size)
{
    auto data = newRequest(VALUE_KIND_MODE_FILE_SIZE, ATTR_MODE_FILE);
    putLe32(data->payload, size);
    return data;
}

// Layout is the last-chunk flag in byte 0, the data from byte 1, and the count at a fixed offset,
// so a short chunk does not move it. A count of 0 is valid and never touches bytes, which may then
// be null.
std::unique_ptr<RequestData> makeModeFileChunkRequest(const unsigned char* bytes, int count, bool last)
{
    if (!acceptLength("mode-file chunk", count, kChunkMaxDataBytes))
        return nullptr;
    auto data = newRequest(VALUE_KIND_MODE_FILE_CHUNK, ATTR_MODE_FILE);
    data->payload[0] = last ? kLastChunk : kMoreChunksFollow;
    if (count > 0)
        std::memcpy(data->payload + 1, bytes, static_cast<std::size_t>(count));
    putLe32(data->payload + kChunkCountOffset, static_cast<std::uint32_t>(count));
    return data;
}

// Sends the chunk header alone, to say which piece is wanted; the length is not checked because
// nothing is copied.
std::unique_ptr<RequestData> makeArchiveReadRequest(const ArchiveChunk& chunk)
{
    auto data = newRequest(VALUE_KIND_ARCHIVE_READ, ATTR_ARCHIVE_CHUNK, kCommandRead);
    chunk.writeHeader(data->payload);
    return data;
}

// The same header as in the read, followed directly by the data. The length is checked before
// anything is written, and a length of 0 sends just the header.
std::unique_ptr<RequestData> makeArchiveWriteRequest(const ArchiveChunk& chunk, const unsigned char* bytes)
{
    if (!acceptLength("archive chunk", chunk.length, kArchiveChunkMaxBytes))
        return nullptr;
    auto data = newRequest(VALUE_KIND_ARCHIVE_WRITE, ATTR_ARCHIVE_CHUNK);
    chunk.writeHeader(data->payload);
    if (chunk.length > 0)
        std::memcpy(data->payload + kArchiveChunkHeaderBytes, bytes, static_cast<std::size_t>(chunk.length));
    return data;
}
