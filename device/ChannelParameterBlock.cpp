#include "device/ChannelParameterBlock.h"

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

bool acceptFloat(const char* what, int attrId, float value)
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

} // namespace

std::optional<ChannelParam> channelParamOf(int attrId)
{
    if (attrId < kFirstChannelAttrId || attrId > kLastChannelAttrId)
        return std::nullopt;
    ChannelParam p;
    p.channel = (attrId - kChannelBlockOffset) / kChannelBlockStride;
    p.param = (attrId - kChannelBlockOffset) % kChannelBlockStride;
    return p;
}

std::unique_ptr<RequestData> makeByteRequest(int attrId, std::uint8_t value, std::uint8_t command)
{
    auto data = newRequest(VALUE_KIND_BYTE, attrId, command);
    data->payload[0] = value;
    return data;
}

std::unique_ptr<RequestData> makeInt16Request(int attrId, std::int16_t value)
{
    auto data = newRequest(VALUE_KIND_INT16, attrId);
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

std::unique_ptr<RequestData> makeCrossoverRequest(
    int attrId, float freqHz, std::uint8_t slopeIndex, std::uint8_t filterType)
{
    return newFrequencyRecord(
        "crossover request", VALUE_KIND_CROSSOVER, attrId, freqHz, slopeIndex, filterType);
}

std::unique_ptr<RequestData> makeBandRequest(
    int attrId, float freqHz, std::uint8_t gainCode, std::uint8_t qCode)
{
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
    for (int k = 0; k < kMatrixWords; ++k)
        putWord(data->payload + 2 * k, words[static_cast<std::size_t>(k)]);
    data->payloadLength = kMatrixPayloadBytes;
    return data;
}

std::unique_ptr<RequestData> makeModuleInfoRead(int module)
{
    return makeByteRequest(ATTR_MODULE_INFO, static_cast<std::uint8_t>(module), kCommandRead);
}
