#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/ConnectionInfo.h"

#include <cstdint>

constexpr std::uint16_t kDeviceVendorId = 0x8888;
constexpr std::uint16_t kDeviceProductId = 0x1234;

// Connection info of the USB HID link.
struct HidConnectionInfo : ConnectionInfo {
    HidConnectionInfo()
        : ConnectionInfo(kCommunicationTypeHid)
    {
    }
    std::unique_ptr<ConnectionInfo> clone() const override
    {
        return std::make_unique<HidConnectionInfo>(*this);
    }

    std::uint16_t vendorId = kDeviceVendorId;
    std::uint16_t productId = kDeviceProductId;
    int index = 0; // which matching interface to open, 0-based
};
