#pragma once

#include "platform/HidBackend.h"

#include <QString>
#include <cstdint>
#include <memory>

// The upgrade channel: the HID interface a device presents in upgrade mode
// (usage page 0xFF00, usage 0xAA55), reached with 256-byte output and input
// reports behind report id 0. Synchronous; every read is bounded.
class HidDevice
{
public:
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr std::uint16_t kUpgradeUsage = 0xAA55;
    static constexpr int kDataBytes = 256;
    static constexpr int kFeatureDataBytes = 64;
    // A device busy writing its flash answers a page well within this.
    static constexpr int kReadTimeoutMs = 1000;

    HidDevice() = default;
    ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Forgets an earlier search, then keeps the first upgrade interface in
    // enumeration order; vendor and product ids are not looked at.
    bool HID_FindDevices();
    bool HID_Open();
    void HID_Close();
    // kDataBytes of data after report id 0.
    bool HID_WriteReport(const std::uint8_t* data);
    // Fills dest with kDataBytes; on failure or when nothing came within
    // timeoutMs returns false and dest holds zeros.
    bool HID_ReadReport(std::uint8_t* dest, int timeoutMs = kReadTimeoutMs);
    // kFeatureDataBytes of data after report id 0.
    bool HID_SetFeature(const std::uint8_t* data);

    bool isOpen() const { return m_handle != platform::kInvalidHidHandle; }
    QString path() const { return m_path; }
    int inputReportLength() const { return m_inputReportLength; }
    int outputReportLength() const { return m_outputReportLength; }
    int featureReportLength() const { return m_featureReportLength; }

private:
    static constexpr int kReportBytes = kDataBytes + 1;

    std::shared_ptr<platform::HidBackend> m_backend = platform::hidBackend();
    QString m_path; // empty before a successful search
    int m_inputReportLength = 0;
    int m_outputReportLength = 0;
    int m_featureReportLength = 0;
    platform::HidHandle m_handle = platform::kInvalidHidHandle;
};
