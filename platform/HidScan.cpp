/*
 * Sorts the backend's listed interfaces in two ways, keeping no handle or state between calls. One
 * scan filters by ids, opens each match and files it as openable or refused; a node that opens but
 * whose own ids are unreadable or different lands in neither list. The other filters by usage
 * page, on the listed value and again after describe().
 */
#include "platform/HidScan.h"

#include "platform/HidMatching.h"

namespace platform
{

ProcessorScan scanForProcessor(HidBackend& backend, std::uint16_t vendorId, std::uint16_t productId)
{
    ProcessorScan scan;
    for (const HidDeviceInfo& info : backend.enumerate()) {
        if (!matchesHidIds(info.vendorId, info.productId, vendorId, productId))
            continue;
        int error = 0;
        const HidHandle handle = backend.open(info.path, HidAccess::ReadWrite, &error);
        if (handle == kInvalidHidHandle) {
            scan.refused.append({ info.path, error });
            continue;
        }
        std::uint16_t openedVendor = 0;
        std::uint16_t openedProduct = 0;
        // The node's own ids decide: a listing can be out of date.
        if (backend.attributes(handle, &openedVendor, &openedProduct)
            && matchesHidIds(openedVendor, openedProduct, vendorId, productId))
            scan.openable.append(info);
        backend.close(handle);
    }
    return scan;
}

QVector<HidDeviceInfo> scanForUsagePage(HidBackend& backend, std::uint16_t usagePage)
{
    QVector<HidDeviceInfo> found;
    for (HidDeviceInfo info : backend.enumerate()) {
        // A listed page of 0 counts as not known yet, so it goes on to describe() instead of being
        // dropped.
        if (info.usagePage != 0 && info.usagePage != usagePage)
            continue;
        // Where no descriptor can be read, the listed usage stands.
        backend.describe(&info);
        if (info.usagePage == usagePage)
            found.append(info);
    }
    return found;
}

} // namespace platform
