#pragma once

#include <cstdint>

constexpr std::uint16_t kDeviceVendorId = 0x8888;
constexpr std::uint16_t kDeviceProductId = 0x1234;

// Connection info of the USB HID link. Heap-allocated by the sender and
// passed as void* to changeCommunicationInfo; the worker frees it after
// copying the fields.
struct HidConnectionInfo {
    std::uint16_t vendorId = kDeviceVendorId;
    std::uint16_t productId = kDeviceProductId;
    int index = 0; // which matching interface to open, 0-based
};
