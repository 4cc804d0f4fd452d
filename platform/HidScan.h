#pragma once

#include "platform/HidBackend.h"

#include <QString>
#include <QVector>
#include <cstdint>

namespace platform
{

// An interface of the processor that would not open, with the open's errno.
struct RefusedInterface {
    QString path;
    int error = 0;
};

struct ProcessorScan {
    QVector<HidDeviceInfo> openable; // in enumeration order
    QVector<RefusedInterface> refused; // in enumeration order
};

// The processor's interfaces among those present, picked by its ids, which the
// enumeration gives before anything is opened or read: no other device of
// the user's is touched. Each is opened for reading and writing, as the link
// opens it, its ids checked and closed again. The link opens the n-th of
// them, and the window lists them and tells the user of the refused ones.
ProcessorScan scanForProcessor(HidBackend& backend, std::uint16_t vendorId, std::uint16_t productId);

// The interfaces of the upgrade channel's usage page, described (usage and
// report lengths read), in enumeration order; ids are not looked at. Reading
// a descriptor may open a node, so this runs only for an upgrade the user
// started. An interface whose listed usage page is another is not read.
QVector<HidDeviceInfo> scanForUsagePage(HidBackend& backend, std::uint16_t usagePage);

} // namespace platform
