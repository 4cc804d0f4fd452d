#include "device/DeviceFrame.h"

#include "communication/LittleEndian.h"
#include "communication/RequestData.h"

#include <QDebug>
#include <cstring>

namespace
{

// Markers in the kind tables for the sizes taken from the record.
constexpr int kBlockLength = -1; // kind 7: payloadLength
constexpr int kChunkLength = -2; // kind 21: flag byte and the counted data
constexpr int kArchiveLength = -3; // kind 31: header and its length byte
constexpr int kKindCount = 32;

using KindTable = int[kKindCount];

constexpr KindTable kFrameSizes = {
    0, 0, 1, 4, 8, 2, 4, kBlockLength, 1, 0, 6, 14, 6, 6, 5, 4, //
    3, 2, 4, 0, 0, kChunkLength, 0, 27, 2, 0, 4, 0, 0, 28, 6, kArchiveLength, //
};
constexpr KindTable kSmallSizes = {
    0, 0, 1, 4, 8, 0, 0, kBlockLength, 1, 8, 0, 0, 0, 6, 0, 0, //
    0, 0, 4, //
};
constexpr KindTable kSum16Sizes = {
    0, 0, 1, 4, 8, 2, 4, kBlockLength, 1, 8, 0, 0, 0, 6, 5, 4, //
    3, 2, 4, 0, 0, kChunkLength, 0, 27, 2, //
};
constexpr KindTable kA1Sizes = {
    0, 0, 1, 4, 8, 2, 4, kBlockLength, 1, 8, 6, 0, 0, 6, 5, 4, //
    3, 2, 4, 0, 0, kChunkLength, 0, 27, 2, //
};

constexpr int kSum16OverheadBytes = kFrameOverheadBytes + 1;

int frameLengthField(const unsigned char* frame)
{
    return wordAt(frame + kFrameLengthOffset);
}

// Payload size of data under a kind table; -1 when a length taken from the
// record does not fit its payload.
int payloadLength(const KindTable& sizes, const RequestData& data)
{
    const auto kind = static_cast<std::uint32_t>(data.valueKind);
    const int size = kind < kKindCount ? sizes[kind] : 0;
    switch (size) {
    case kBlockLength:
        return data.payloadLength >= 0 && data.payloadLength <= kPayloadBytes ? data.payloadLength : -1;
    case kChunkLength: {
        // The count sits right after the data area; a larger count would
        // frame the count itself and the bytes behind it as data.
        const auto count = static_cast<std::int32_t>(le32At(data.payload + kChunkCountOffset));
        return count >= 0 && count <= kChunkMaxDataBytes ? count + 1 : -1;
    }
    case kArchiveLength:
        return kArchiveHeaderBytes + data.payload[kArchiveLengthOffset];
    default:
        return size;
    }
}

// Checked payload size for a frame of `overhead` extra bytes; logs and
// returns -1 on refusal.
int checkedPayloadLength(const KindTable& sizes, const RequestData& data, int overhead)
{
    const int n = payloadLength(sizes, data);
    if (n < 0) {
        qWarning() << "frame refused: attribute" << data.attrId << "valueKind" << data.valueKind
                   << "has an invalid length";
        return -1;
    }
    if (n + overhead > kMaxFrameBytes) {
        qWarning() << "frame refused: attribute" << data.attrId << "valueKind" << data.valueKind << "needs"
                   << n + overhead << "bytes, more than one report of" << kMaxFrameBytes;
        return -1;
    }
    return n;
}

int writeHeader(unsigned char* dst, std::uint8_t tag, int lengthField, const RequestData& data)
{
    dst[0] = kFrameSync;
    dst[1] = tag;
    putWord(dst + kFrameLengthOffset, static_cast<std::uint16_t>(lengthField));
    dst[kFrameCommandOffset] = data.command;
    dst[kFrameModuleOffset] = data.module;
    dst[kFrameAddressOffset] = data.address;
    return kFrameHeaderBytes;
}

// What both checksums are taken from: sync, command, module, address and
// the payload of a frame whose header is written. The 8-bit checksum is its
// low byte, the 16-bit one its low 16 bits.
int frameSum(const unsigned char* frame, int payloadBytes)
{
    int sum = frame[0] + frame[kFrameCommandOffset] + frame[kFrameModuleOffset] + frame[kFrameAddressOffset];
    for (int i = 0; i < payloadBytes; ++i)
        sum += frame[kFrameHeaderBytes + i];
    return sum;
}

int buildSum8Frame(unsigned char* dst, const RequestData& data, const KindTable& sizes, std::uint8_t tag)
{
    const int n = checkedPayloadLength(sizes, data, kFrameOverheadBytes);
    if (n < 0)
        return 0;
    writeHeader(dst, tag, n + kFrameLengthExtraBytes, data);
    std::memcpy(dst + kFrameHeaderBytes, data.payload, static_cast<std::size_t>(n));
    dst[kFrameHeaderBytes + n] = static_cast<unsigned char>(frameSum(dst, n) & 0xFF);
    return n + kFrameOverheadBytes;
}

} // namespace

int payloadSizeForKind(std::uint32_t valueKind)
{
    if (valueKind >= kKindCount)
        return 0;
    const int size = kFrameSizes[valueKind];
    return size < 0 ? -1 : size;
}

int framePayloadLength(const RequestData& data)
{
    return payloadLength(kFrameSizes, data);
}

int buildFrame(unsigned char* dst, const RequestData& data)
{
    return buildSum8Frame(dst, data, kFrameSizes, kFrameTag);
}

int buildFrameSmall(unsigned char* dst, const RequestData& data)
{
    return buildSum8Frame(dst, data, kSmallSizes, kFrameTag);
}

int buildFrameA1(unsigned char* dst, const RequestData& data)
{
    return buildSum8Frame(dst, data, kA1Sizes, kFrameTagA1);
}

int buildFrameSum16(unsigned char* dst, const RequestData& data)
{
    const int n = checkedPayloadLength(kSum16Sizes, data, kSum16OverheadBytes);
    if (n < 0)
        return 0;
    writeHeader(dst, kFrameTag, n + kFrameLengthExtraBytes + 1, data);
    std::memcpy(dst + kFrameHeaderBytes, data.payload, static_cast<std::size_t>(n));
    putWord(dst + kFrameHeaderBytes + n, static_cast<std::uint16_t>(frameSum(dst, n) & 0xFFFF));
    return n + kSum16OverheadBytes;
}

int frameSum8(const unsigned char* frame, int frameLen)
{
    if (frameLen < kFrameHeaderBytes)
        return -1;
    const int n = frameLengthField(frame) - kFrameLengthExtraBytes;
    if (n < 0 || kFrameHeaderBytes + n > frameLen)
        return -1;
    return frameSum(frame, n) & 0xFF;
}

int frameSum16(const unsigned char* frame, int frameLen)
{
    if (frameLen < kFrameHeaderBytes)
        return -1;
    const int n = frameLengthField(frame) - kFrameLengthExtraBytes - 1;
    if (n < 0 || kFrameHeaderBytes + n > frameLen)
        return -1;
    return frameSum(frame, n) & 0xFFFF;
}

ReplyForm classifyReply(const unsigned char* reply, int len)
{
    if (isAcknowledgeReply(reply, len))
        return ReplyForm::Acknowledge;
    if (isRefusalReply(reply, len))
        return ReplyForm::Refusal;
    return ReplyForm::Data;
}

int replyModule(const unsigned char* reply, int len)
{
    return len > kReplyModuleOffset ? reply[kReplyModuleOffset] : -1;
}
