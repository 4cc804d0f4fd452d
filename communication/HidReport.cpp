/*
 * Packs a frame into a fixed-size output report and unpacks input reports without copying, so a
 * parsed reply is usable only while the caller's report buffer lives.
 */
#include "communication/HidReport.h"

#include "communication/LittleEndian.h"

#include <algorithm>
#include <cstring>

bool fillHidOutputReport(std::uint8_t* report, const unsigned char* frame, int frameLen)
{
    std::memset(report, 0, kHidReportBytes);
    if (frameLen < 0 || frameLen > kHidMaxFrameBytes)
        return false;
    std::memcpy(report + 1, frame, static_cast<size_t>(frameLen));
    return true;
}

HidReply parseHidInputReport(const std::uint8_t* report, int bytesRead)
{
    HidReply reply;
    if (bytesRead < kHidReplyHeaderBytes)
        return reply;
    reply.claimedLength = wordAt(report + 1);
    // A full 257-byte report carries 254 reply bytes, so a claimed length of 255 leaves valid
    // false although bytes is set.
    const int carried = std::min(bytesRead, kHidReportBytes) - kHidReplyHeaderBytes;
    reply.valid = reply.claimedLength <= carried;
    reply.bytes = report + kHidReplyHeaderBytes;
    return reply;
}
