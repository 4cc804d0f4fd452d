#pragma once

#include <QByteArray>
#include <cstdint>

// Byte level of the device protocol as the simulated device sees it. Kept
// apart from the host's encoder on purpose: the simulation checks frames
// independently of the code that builds them.
namespace platform::simframe
{

constexpr std::uint8_t kHeader0 = 0xE0;
constexpr std::uint8_t kHeader1 = 0xA2;
constexpr std::uint8_t kCommandWrite = 0xB7;
constexpr std::uint8_t kCommandRead = 0xB0;
constexpr std::uint8_t kReplyMarker = 0xEE;
constexpr std::uint8_t kAcknowledge = 0xBB;
constexpr std::uint8_t kRefusal = 0x55;
// Reply bytes an input report can carry after its id and length field.
constexpr int kInputReplyCapacity = 254;
constexpr int kReportLength = 257;

enum class FrameError { None, TooShort, BadHeader, BadLength, BadChecksum };

struct Frame {
    std::uint8_t command = 0;
    std::uint8_t module = 0;
    std::uint8_t address = 0;
    QByteArray payload;
};

std::uint8_t checksum(
    std::uint8_t command, std::uint8_t module, std::uint8_t address, const QByteArray& payload);

// Checks header, length field and checksum of the frame at the start of bytes
// (trailing bytes past the length field are ignored, as in a report whose tail
// still holds an earlier frame).
FrameError parseFrame(const QByteArray& bytes, Frame* frame);

// E0 A2 frame form, also used for data replies (module at byte 5, data from 7).
QByteArray buildFrame(
    std::uint8_t command, std::uint8_t module, std::uint8_t address, const QByteArray& payload);
// EE BB / EE 55 reply in the same layout, data (may be empty) from byte 7.
QByteArray buildAcknowledge(const Frame& request, const QByteArray& data = QByteArray());
QByteArray buildRefusal(const Frame& request);

// An input report: id, LE16 claimed length (the reply's own length when
// claimedLength < 0), then as much of the reply as fits.
QByteArray inputReport(const QByteArray& reply, int reportLength = kReportLength, int claimedLength = -1);

} // namespace platform::simframe
