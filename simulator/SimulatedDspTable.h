#pragma once

#include <QByteArray>
#include <cstdint>

// What the simulated device accepts at each (module, address): the payload
// size of a write and whether a read is answered. Written from the device's
// own point of view and kept apart from the host's attribute table, so a
// host that sends a parameter to the wrong place is refused instead of
// agreeing with itself.
namespace platform::simtable
{

// Payload sizes that are not one fixed number.
constexpr int kNotWritable = -1;
constexpr int kModeFilePayload = -2; // a 4-byte size write, or a flag byte and 0..128 data bytes
constexpr int kArchiveChunkPayload = -3; // the 6-byte chunk header, then as many bytes as it names

struct Entry {
    bool known = false;
    int writeBytes = kNotWritable;
    bool readable = false;
};

Entry lookup(int module, int address);

enum class Verdict { Accepted, UnknownModule, UnknownAddress, WrongSize, NotReadable, NotWritable };

// The verdict on a well-formed frame's (command, module, address, payload).
Verdict check(std::uint8_t command, int module, int address, const QByteArray& payload);
const char* verdictText(Verdict verdict);

} // namespace platform::simtable
