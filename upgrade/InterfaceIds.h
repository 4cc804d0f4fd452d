#pragma once

#include <QString>
#include <cstdint>

// Vendor and product id from a device-change interface name
// ("\\?\HID#VID_8888&PID_1234#..."). False when the name carries none; a
// capture that is not hexadecimal reads as 0.
bool parseInterfaceIds(const QString& interfaceName, std::uint16_t* vendorId, std::uint16_t* productId);
