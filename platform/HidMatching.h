#pragma once

#include <QString>
#include <cstdint>

namespace platform
{

// The rule every scan uses to take an interface it opened as the device's:
// the ids it reports are the ones looked for. The link and the window's
// device list share it, so "USBn" in the list is the interface the link opens.
bool matchesHidIds(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t wantedVendorId,
    std::uint16_t wantedProductId);

// Vendor and product id from a device-change interface name
// ("\\?\HID#VID_8888&PID_1234#..."). False when the name carries none; a
// capture that is not hexadecimal reads as 0.
bool parseInterfaceIds(const QString& interfaceName, std::uint16_t* vendorId, std::uint16_t* productId);

} // namespace platform
