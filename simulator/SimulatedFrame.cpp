/*
 * Encodes and decodes the device's byte frames, and wraps replies in input reports. Requests and
 * replies share one layout, so a single builder serves them all and only the two leading bytes
 * differ. Parsing recomputes the same checksum that building appends, so a built frame parses back
 * to its own fields. The functions keep no state between calls.
 */
#include "simulator/SimulatedFrame.h"

#include <algorithm>

namespace platform::simframe
{

namespace
{
constexpr int kFrameOverheadBytes = 8; // header 2, length 2, command, module, address, checksum
constexpr int kLengthFieldExtra = 4; // the length field counts payload + 4

// QByteArray holds char, which may be signed. Without the cast a byte such as 0xE0 could turn
// negative and never equal the header constant.
std::uint8_t byteAt(const QByteArray& bytes, int at)
{
    return static_cast<std::uint8_t>(bytes.at(at));
}

QByteArray build(std::uint8_t first, std::uint8_t second, std::uint8_t command, std::uint8_t module,
    std::uint8_t address, const QByteArray& payload)
{
    const int n = int(payload.size());
    QByteArray frame;
    frame.reserve(n + kFrameOverheadBytes);
    frame.append(char(first));
    frame.append(char(second));
    // Low byte first: a 300-byte payload gives 304, or 0x130, sent as 0x30 then 0x01.
    frame.append(char((n + kLengthFieldExtra) & 0xFF));
    frame.append(char(((n + kLengthFieldExtra) >> 8) & 0xFF));
    frame.append(char(command));
    frame.append(char(module));
    frame.append(char(address));
    frame.append(payload);
    frame.append(char(checksum(command, module, address, payload)));
    return frame;
}
} // namespace

std::uint8_t checksum(
    std::uint8_t command, std::uint8_t module, std::uint8_t address, const QByteArray& payload)
{
    // Unsigned arithmetic wraps harmlessly, since only the low byte is kept. Command 0xB0, module
    // 1, address 2 and no payload give 0xB3 - 0x20 = 0x93.
    unsigned sum = unsigned(command) + module + address - 0x20u;
    for (char c : payload)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

FrameError parseFrame(const QByteArray& bytes, Frame* frame)
{
    if (bytes.size() < kFrameOverheadBytes)
        return FrameError::TooShort;
    if (byteAt(bytes, 0) != kHeader0 || byteAt(bytes, 1) != kHeader1)
        return FrameError::BadHeader;
    const int lengthField = byteAt(bytes, 2) | (byteAt(bytes, 3) << 8);
    // The field plus 4 is the whole frame: a 2-byte payload has field 6 and takes 10 bytes. This
    // check keeps the later reads of payload and checksum inside the buffer.
    if (lengthField < kLengthFieldExtra || lengthField + kLengthFieldExtra > bytes.size())
        return FrameError::BadLength;
    const int n = lengthField - kLengthFieldExtra;
    Frame parsed;
    parsed.command = byteAt(bytes, 4);
    parsed.module = byteAt(bytes, 5);
    parsed.address = byteAt(bytes, 6);
    parsed.payload = bytes.mid(7, n);
    if (checksum(parsed.command, parsed.module, parsed.address, parsed.payload) != byteAt(bytes, 7 + n))
        return FrameError::BadChecksum;
    // Written only on success, so a caller's frame keeps its old content after an error. A null
    // pointer just validates.
    if (frame)
        *frame = parsed;
    return FrameError::None;
}

QByteArray buildFrame(
    std::uint8_t command, std::uint8_t module, std::uint8_t address, const QByteArray& payload)
{
    return build(kHeader0, kHeader1, command, module, address, payload);
}

QByteArray buildAcknowledge(const Frame& request, const QByteArray& data)
{
    return build(kReplyMarker, kAcknowledge, request.command, request.module, request.address, data);
}

QByteArray buildRefusal(const Frame& request)
{
    return build(kReplyMarker, kRefusal, request.command, request.module, request.address, QByteArray());
}

QByteArray inputReport(const QByteArray& reply, int reportLength, int claimedLength)
{
    // At least 3 bytes, so the id and length writes below fit. The id byte stays zero.
    QByteArray report(std::max(3, reportLength), '\0');
    const int claimed = claimedLength < 0 ? int(reply.size()) : claimedLength;
    report[1] = char(claimed & 0xFF);
    report[2] = char((claimed >> 8) & 0xFF);
    // The claimed length is not reduced to what fits: a 300-byte reply in a 257-byte report claims
    // 300 but carries 254 bytes.
    const int n = std::min(int(reply.size()), int(report.size()) - 3);
    std::copy_n(reply.constData(), n, report.data() + 3);
    return report;
}

} // namespace platform::simframe
