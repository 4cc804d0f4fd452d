#include "simulator/SimulatedDspTable.h"

#include "simulator/SimulatedFrame.h"

namespace platform::simtable
{

namespace
{

constexpr int kSystemModule = 0;
constexpr int kChannelFirst = 1;
constexpr int kChannelLast = 12;
constexpr int kToneFirst = 32;
constexpr int kToneLast = 35;
constexpr int kEchoModule = 192;
constexpr int kReverbModule = 193;
constexpr int kDirectModule = 194;

constexpr int kAddrModuleInfo = 4;
constexpr int kAddrArchiveChunk = 241;
constexpr int kModuleInfoReadBytes = 1;
constexpr int kArchiveHeaderBytes = 6;
constexpr int kModeFileSizeBytes = 4;
constexpr int kModeFileChunkMax = 128;

struct Row {
    int address;
    int writeBytes;
    bool readable;
};

// Module 0. Addresses the device gives no meaning (0, 8, 10, 19, 20, 22,
// 23, 26..28, 34..36) are left out on purpose.
constexpr Row kSystemRows[] = {
    { 1, 1, false }, // factory reset
    { 2, 1, false }, // output reset
    { 3, 1, false }, // link / unlink
    { kAddrModuleInfo, kNotWritable, true }, // module record read
    { 5, kModeFilePayload, false }, // mode-file upload
    { 6, 4, false }, // mode slot save / recall
    { 7, 1, false }, // EQ reset
    { 9, kNotWritable, true }, // firmware version
    { 11, 1, false }, // delay unit
    { 12, 4, false }, // master volume
    { 13, 1, false }, // master mute
    { 14, 1, false }, // high-priority source
    { 15, 4, false }, // high-level gain
    { 16, 4, false }, // Bluetooth gain
    { 17, 4, false }, // USB sound-card gain
    { 18, 4, true }, // noise threshold
    { 21, kNotWritable, true }, // status
    { 24, 0, false }, // noise auto-measure
    { 25, 1, false }, // source index
    { 29, 1, false }, // link groups front, middle, behind, whole
    { 30, 1, false }, { 31, 1, false }, { 32, 1, false }, { 33, 24, false }, // link matrix
    { 37, 1, false }, // source switch
    { 38, 1, false }, // low-priority source
    { 39, 1, true }, // DSP switch
    { 40, 24, false }, // bridge matrix
    { 41, 1, false }, // noise gate on/off
    { 48, kNotWritable, true }, // device text
    { 240, kNotWritable, true }, // device configuration
    { kAddrArchiveChunk, kArchiveChunkPayload, true }, // archive chunk
};

constexpr int kRoutingRowBytes = 28;
constexpr int kBandWriteBytes = 14; // band record and 8 zero bytes
constexpr int kCrossoverBytes = 6;
constexpr int kChannelFreqType = 48;
constexpr int kFirstBand = 8;
constexpr int kLastBand = 38;

constexpr Row kChannelRows[] = {
    { 0, kRoutingRowBytes, true }, // routing row
    { 1, 1, true }, // mute
    { 2, 1, true }, // phase
    { 3, 4, true }, // gain
    { 4, 4, true }, // delay
    { 5, kCrossoverBytes, true }, // high pass
    { 6, kCrossoverBytes, true }, // low pass
    { 7, 1, true }, // EQ pass
    { kChannelFreqType, 1, true }, // speaker type
};

constexpr Row kToneRows[] = { { 0, 6, true }, { 1, 6, true }, { 2, 6, true } };
constexpr Row kEchoRows[] = { { 0, 1, true }, { 1, 4, true }, { 2, 2, true }, { 3, 1, true } };
constexpr Row kReverbRows[] = { { 0, 1, true }, { 1, 4, true }, { 2, 1, true }, { 3, 2, true },
    { 4, 1, true }, { 5, 1, true }, { 6, 1, true } };
constexpr Row kDirectRows[] = { { 0, 4, true } };

template <std::size_t N> Entry find(const Row (&rows)[N], int address)
{
    for (const Row& row : rows)
        if (row.address == address)
            return { true, row.writeBytes, row.readable };
    return {};
}

bool moduleKnown(int module)
{
    return module == kSystemModule || (module >= kChannelFirst && module <= kChannelLast)
        || (module >= kToneFirst && module <= kToneLast) || module == kEchoModule || module == kReverbModule
        || module == kDirectModule;
}

bool writeSizeFits(const Entry& entry, const QByteArray& payload)
{
    const int size = payload.size();
    switch (entry.writeBytes) {
    case kModeFilePayload:
        return size == kModeFileSizeBytes || (size >= 1 && size <= 1 + kModeFileChunkMax);
    case kArchiveChunkPayload:
        return size >= kArchiveHeaderBytes && size == kArchiveHeaderBytes + std::uint8_t(payload.at(2));
    default:
        return size == entry.writeBytes;
    }
}

} // namespace

Entry lookup(int module, int address)
{
    if (module == kSystemModule)
        return find(kSystemRows, address);
    if (module >= kChannelFirst && module <= kChannelLast) {
        if (address >= kFirstBand && address <= kLastBand)
            return { true, kBandWriteBytes, true };
        return find(kChannelRows, address);
    }
    if (module >= kToneFirst && module <= kToneLast)
        return find(kToneRows, address);
    if (module == kEchoModule)
        return find(kEchoRows, address);
    if (module == kReverbModule)
        return find(kReverbRows, address);
    if (module == kDirectModule)
        return find(kDirectRows, address);
    return {};
}

Verdict check(std::uint8_t command, int module, int address, const QByteArray& payload)
{
    if (!moduleKnown(module))
        return Verdict::UnknownModule;
    const Entry entry = lookup(module, address);
    if (!entry.known)
        return Verdict::UnknownAddress;
    if (command == simframe::kCommandRead) {
        if (!entry.readable)
            return Verdict::NotReadable;
        // Reads carry a payload only where it says what to read.
        const bool moduleRead = module == kSystemModule && address == kAddrModuleInfo;
        const bool chunkRead = module == kSystemModule && address == kAddrArchiveChunk;
        const int expected = moduleRead ? kModuleInfoReadBytes : chunkRead ? kArchiveHeaderBytes : 0;
        return payload.size() == expected ? Verdict::Accepted : Verdict::WrongSize;
    }
    if (command == simframe::kCommandWrite) {
        if (entry.writeBytes == kNotWritable)
            return Verdict::NotWritable;
        return writeSizeFits(entry, payload) ? Verdict::Accepted : Verdict::WrongSize;
    }
    return Verdict::Accepted; // other commands are refused by the device's answer itself
}

const char* verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return "accepted";
    case Verdict::UnknownModule:
        return "unknown module";
    case Verdict::UnknownAddress:
        return "unknown address";
    case Verdict::WrongSize:
        return "wrong payload size";
    case Verdict::NotReadable:
        return "not readable";
    case Verdict::NotWritable:
        return "not writable";
    }
    return "";
}

} // namespace platform::simtable
