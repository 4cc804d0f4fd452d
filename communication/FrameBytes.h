#pragma once

#include <cstdint>

// The bytes of the device's frames, which the transport reads to pair
// replies with jobs and the device layer writes. A frame is
//   sync, tag, LE16 length, command, module, address, payload, checksum
// where the length counts the payload and the four bytes around it. A reply
// is either such a frame (a data reply) or begins with the mark and then
// the acknowledge or the refusal tag.

constexpr std::uint8_t kFrameSync = 0xE0;
constexpr std::uint8_t kFrameTag = 0xA2;
constexpr std::uint8_t kFrameTagA1 = 0xA1;

constexpr std::uint8_t kCommandWrite = 0xB7;
constexpr std::uint8_t kCommandRead = 0xB0;

constexpr int kFrameLengthOffset = 2;
constexpr int kFrameCommandOffset = 4;
constexpr int kFrameModuleOffset = 5;
constexpr int kFrameAddressOffset = 6;
constexpr int kFramePayloadOffset = 7;
// Sync, tag and the length field: what must be in to know a frame's size.
constexpr int kFrameLengthEnd = kFrameCommandOffset;
// Command, module, address and checksum, which the length counts besides the payload.
constexpr int kFrameLengthExtraBytes = 4;
constexpr int kFrameHeaderBytes = kFramePayloadOffset;
constexpr int kFrameOverheadBytes = kFrameHeaderBytes + 1; // and the 8-bit checksum

constexpr std::uint8_t kReplyMark = 0xEE;
constexpr std::uint8_t kReplyAck = 0xBB;
constexpr std::uint8_t kReplyRefused = 0x55;
constexpr int kReplyModuleOffset = kFrameModuleOffset;
constexpr int kReplyAddressOffset = kFrameAddressOffset;
constexpr int kReplyDataOffset = kFramePayloadOffset;

// The module-record read goes to the system module's module-info address and
// names the module it wants in its first payload byte; its reply comes as
// that module's record.
constexpr std::uint8_t kFrameSystemModule = 0;
constexpr std::uint8_t kFrameModuleInfoAddress = 4;
// An archive chunk read names its chunk in a header that its reply repeats
// in front of the data.
constexpr std::uint8_t kFrameArchiveChunkAddress = 241;
constexpr int kFrameArchiveChunkHeaderBytes = 6;

inline bool isAcknowledgeReply(const unsigned char* reply, int len)
{
    return len >= 2 && reply[0] == kReplyMark && reply[1] == kReplyAck;
}

inline bool isRefusalReply(const unsigned char* reply, int len)
{
    return len >= 2 && reply[0] == kReplyMark && reply[1] == kReplyRefused;
}

// The bytes begin as a frame does (sync, then the tag of the device's frames).
inline bool beginsAsFrame(const unsigned char* bytes, int len)
{
    return len >= 2 && bytes[0] == kFrameSync && bytes[1] == kFrameTag;
}
