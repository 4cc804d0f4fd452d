#pragma once

#include <cstdint>

// One HID report on the wire: report id 0, then up to 256 bytes.
constexpr int kHidReportBytes = 257;
constexpr int kHidMaxFrameBytes = kHidReportBytes - 1;
// Input report: report id, reply length (uint16 little-endian), reply bytes.
constexpr int kHidReplyHeaderBytes = 3;
constexpr int kHidMaxReplyBytes = kHidReportBytes - kHidReplyHeaderBytes;

// Clears the whole report and copies the frame in behind report id 0, so no
// tail of an earlier frame goes out. A frame that does not fit is refused
// (false) rather than cut.
bool fillHidOutputReport(std::uint8_t* report, const unsigned char* frame, int frameLen);

struct HidReply {
    bool valid = false; // the claimed length fits in what the report carried
    int claimedLength = 0;
    const std::uint8_t* bytes = nullptr;
};

// Reads the reply out of an input report of which bytesRead bytes arrived.
HidReply parseHidInputReport(const std::uint8_t* report, int bytesRead);
