/*
 * Walks a HID report descriptor item by item and sums up the first top-level collection's usage
 * and the longest input, output and feature report. Global items change a running state, local
 * usages wait for the next main item, and main items consume both: collections give the usage,
 * fields add their bits to a total per kind and report id. The totals become byte lengths only
 * after the whole descriptor is read, since fields of one report may be scattered.
 */
#include "platform/HidReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform
{

namespace
{
enum ItemType { kMain = 0, kGlobal = 1, kLocal = 2 };
// Main item tags.
constexpr int kTagInput = 0x8;
constexpr int kTagOutput = 0x9;
constexpr int kTagCollection = 0xA;
constexpr int kTagFeature = 0xB;
constexpr int kTagEndCollection = 0xC;
// Global item tags.
constexpr int kTagUsagePage = 0x0;
constexpr int kTagReportSize = 0x7;
constexpr int kTagReportId = 0x8;
constexpr int kTagReportCount = 0x9;
constexpr int kTagPush = 0xA;
constexpr int kTagPop = 0xB;
// Local item tags.
constexpr int kTagUsage = 0x0;
constexpr std::uint8_t kLongItemPrefix = 0xFE;

// State that stays in force from item to item until changed; push saves a copy of all four values
// and pop brings them back, the report id included.
struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// The kernel moves no HID report larger than this; a descriptor that claims
// more (report size x count can reach 2^64 bits) is capped rather than
// wrapped into a negative length.
constexpr std::uint64_t kMaxHidReportBytes = 16384;

// Rounds up to whole bytes, so 12 bits take 2; the cap is applied before the narrowing to int.
int bytesFor(std::uint64_t bits)
{
    return int(std::min<std::uint64_t>(bits / 8 + (bits % 8 != 0), kMaxHidReportBytes));
}
} // namespace

HidReportSummary parseHidReportDescriptor(const QByteArray& descriptor)
{
    HidReportSummary summary;
    const auto* d = reinterpret_cast<const std::uint8_t*>(descriptor.constData());
    const int size = int(descriptor.size());

    Globals globals;
    std::vector<Globals> stack;
    std::vector<std::uint32_t> usages; // local usages since the last main item
    int depth = 0;
    bool topLevelSeen = false;
    // bits per (main tag, report id)
    std::map<std::pair<int, std::uint32_t>, std::uint64_t> bits;

    int at = 0;
    while (at < size) {
        const std::uint8_t prefix = d[at];
        if (prefix == kLongItemPrefix) {
            if (at + 1 >= size)
                return HidReportSummary();
            // A long item is the prefix, a data-length byte, a tag byte and the data, hence 3 plus
            // the length; it is skipped without effect.
            at += 3 + d[at + 1];
            continue;
        }
        // Size code 3 means four data bytes. Prefix 0x75 splits into one data byte, type 1
        // (global) and tag 7, a report size.
        const int dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        if (at + 1 + dataSize > size)
            return HidReportSummary();
        std::uint32_t value = 0;
        // Data is little-endian, so the last byte is taken first: 34 12 gives 0x1234.
        for (int i = dataSize - 1; i >= 0; --i)
            value = (value << 8) | d[at + 1 + i];
        at += 1 + dataSize;

        if (type == kGlobal) {
            switch (tag) {
            case kTagUsagePage:
                globals.usagePage = value;
                break;
            case kTagReportSize:
                globals.reportSize = value;
                break;
            case kTagReportCount:
                globals.reportCount = value;
                break;
            case kTagReportId:
                globals.reportId = value;
                summary.usesReportIds = true;
                break;
            case kTagPush:
                stack.push_back(globals);
                break;
            case kTagPop:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == kLocal) {
            // A four-byte usage carries its own page in the upper half; a shorter one gets the
            // page in force now, so page 0x0C with usage 1 is stored as 0x000C0001.
            if (tag == kTagUsage)
                usages.push_back(dataSize == 4 ? value : (globals.usagePage << 16) | value);
        } else if (type == kMain) {
            switch (tag) {
            case kTagCollection:
                if (depth == 0 && !topLevelSeen) {
                    topLevelSeen = true;
                    const std::uint32_t usage = usages.empty() ? (globals.usagePage << 16) : usages.front();
                    summary.usagePage = std::uint16_t(usage >> 16);
                    summary.usage = std::uint16_t(usage & 0xFFFF);
                }
                ++depth;
                break;
            case kTagEndCollection:
                // A surplus end tag leaves the depth at 0 instead of making it negative.
                depth = std::max(0, depth - 1);
                break;
            case kTagInput:
            case kTagOutput:
            case kTagFeature:
                // Widened before multiplying, as the product of two 32-bit values can overflow 32
                // bits. Size 8 with count 63 adds 504 bits, which end as 63 bytes plus the id
                // byte, 64.
                bits[{ tag, globals.reportId }] += std::uint64_t(globals.reportSize) * globals.reportCount;
                break;
            default:
                break;
            }
            // Local items apply to one main item only; usages left here would leak into the next.
            usages.clear();
        }
    }

    for (const auto& entry : bits) {
        // Windows counts the id byte even for a descriptor without report ids.
        const int length = bytesFor(entry.second) + 1;
        int* target = entry.first.first == kTagInput ? &summary.inputReportLength
            : entry.first.first == kTagOutput        ? &summary.outputReportLength
                                                     : &summary.featureReportLength;
        *target = std::max(*target, length);
    }
    // Fields without any collection still get lengths, but the summary is not marked valid.
    summary.valid = topLevelSeen;
    return summary;
}

} // namespace platform
