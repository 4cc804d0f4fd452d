#pragma once

#include <QByteArray>
#include <cstdint>

namespace platform
{

// What the host needs of a HID report descriptor: the usage of the first
// top-level collection and the longest report of each type in bytes, counted
// with the report id byte as the Windows capability lengths are.
struct HidReportSummary {
    bool valid = false;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int inputReportLength = 0;
    int outputReportLength = 0;
    int featureReportLength = 0;
    bool usesReportIds = false;
};

HidReportSummary parseHidReportDescriptor(const QByteArray& descriptor);

} // namespace platform
