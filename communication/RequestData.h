#pragma once

#include "communication/FrameBytes.h"

#include <cstdint>
#include <cstring>

constexpr int kPayloadBytes = 1025;

// Payload forms of a request (`valueKind`); the numbers are the wire's.
enum ValueKind : std::int32_t {
    VALUE_KIND_NONE = 0, // reads and payload-less commands
    VALUE_KIND_BYTE = 2,
    VALUE_KIND_FLOAT = 3,
    VALUE_KIND_DOUBLE = 4,
    VALUE_KIND_INT16 = 5,
    VALUE_KIND_MODE_FILE_SIZE = 6, // 32-bit unsigned
    VALUE_KIND_MATRIX = 7, // payloadLength bytes
    VALUE_KIND_LOW_BYTE = 8, // one byte: the low byte of a 16-bit value
    VALUE_KIND_BAND = 11, // band record, 14 bytes
    VALUE_KIND_TONE = 12,
    VALUE_KIND_CROSSOVER = 13,
    VALUE_KIND_MODE_FILE_CHUNK = 21, // flag byte, data, then their 32-bit count
    VALUE_KIND_MODE_SLOT = 26, // mode-slot byte, three zero bytes
    VALUE_KIND_ROUTING_ROW = 29, // 28 bytes
    VALUE_KIND_ARCHIVE_READ = 30, // the archive chunk header
    VALUE_KIND_ARCHIVE_WRITE = 31, // the archive chunk header, then its data
};

// Reply kinds set by the device layer on values it sends up.
constexpr int kReplyByte = 2;
constexpr int kReplyFloat = 3;
constexpr int kReplyRecord = 25; // payload holds an owning pointer to a copy
constexpr int kReplyStatus = 28;

#pragma pack(push, 1)
// One parameter message. Heap-allocated and passed by pointer; the pointer
// carries ownership (see the device layer for who frees it).
struct RequestData {
    std::int32_t valueKind;
    std::int32_t attrId;
    std::uint8_t command;
    std::uint8_t module;
    std::uint8_t address;
    std::int32_t replyKind;
    unsigned char payload[kPayloadBytes];
    std::int32_t payloadLength;

    RequestData() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};
#pragma pack(pop)

static_assert(sizeof(RequestData) == 4 + 4 + 3 + 4 + kPayloadBytes + 4, "packed layout");
