#pragma once

#include "communication/FrameBytes.h"
#include "communication/HidReport.h"

#include <cstdint>

struct RequestData;

// One HID output report carries the frame; a longer frame would be cut on
// the wire, so the encoder refuses it instead.
constexpr int kMaxFrameBytes = kHidMaxFrameBytes;

// Payload bytes of a kind-21 record: flag byte, then the data bytes up to
// the 32-bit count that follows them.
constexpr int kChunkCountOffset = 129;
constexpr int kChunkMaxDataBytes = kChunkCountOffset - 1;
// Kind 31: data length byte inside the 6-byte archive header.
constexpr int kArchiveLengthOffset = 2;
constexpr int kArchiveHeaderBytes = 6;

// Payload bytes a fixed-size valueKind takes into the frame (the kind read
// as unsigned); -1 for the variable kinds 7, 21 and 31.
int payloadSizeForKind(std::uint32_t valueKind);

// Payload bytes the record puts into a buildFrame() frame, its length
// fields checked against the payload; -1 when they are invalid.
int framePayloadLength(const RequestData& data);

// The encoders write the frame to dst (room for kMaxFrameBytes) and return
// its length. They return 0 and write nothing when a length taken from the
// record is invalid or the frame would exceed kMaxFrameBytes; the refusal is
// logged. The record is not changed. Module and address must already hold
// the attribute's table entry.
int buildFrame(unsigned char* dst, const RequestData& data);

// Encoder variants no operation of the program calls.
int buildFrameSmall(unsigned char* dst, const RequestData& data);
int buildFrameSum16(unsigned char* dst, const RequestData& data);
int buildFrameA1(unsigned char* dst, const RequestData& data);

// The checksum a built frame of frameLen bytes must carry: 8-bit for the
// frames of buildFrame and its one-byte variants, 16-bit for buildFrameSum16.
// -1 when the frame's length field claims more bytes than frameLen holds.
int frameSum8(const unsigned char* frame, int frameLen);
int frameSum16(const unsigned char* frame, int frameLen);

// Reply forms, as the link hands the reply bytes over.
enum class ReplyForm { Acknowledge, Refusal, Data };

constexpr int kArchiveReplyDataOffset = kReplyDataOffset + kArchiveHeaderBytes;

ReplyForm classifyReply(const unsigned char* reply, int len);

// Module byte of a data reply; -1 when the reply is too short to carry one.
int replyModule(const unsigned char* reply, int len);
