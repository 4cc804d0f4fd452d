#pragma once

#include "platform/HidBackend.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform
{

// HID interfaces through hidraw: enumeration by the system's hidapi (hidraw
// build), report descriptors through sysfs (found with libudev) or
// HIDIOCGRDESC, input and output reports as GET_REPORT / SET_REPORT
// (HIDIOCGINPUT / HIDIOCSOUTPUT) with a plain read/write fallback for devices
// or kernels that refuse them. A handle is the file descriptor.
class LinuxHidBackend : public HidBackend
{
public:
    LinuxHidBackend();
    ~LinuxHidBackend() override;

    QVector<HidDeviceInfo> enumerate() override;
    HidHandle open(const QString& path, HidAccess access, int* error = nullptr) override;
    bool attributes(HidHandle handle, std::uint16_t* vendorId, std::uint16_t* productId) override;
    bool setOutputReport(HidHandle handle, const std::uint8_t* data, int len) override;
    int getInputReport(
        HidHandle handle, std::uint8_t* buf, int len, int timeoutMs = kHidCallBoundMs) override;
    bool waitForInput(HidHandle handle, int timeoutMs) override;
    bool setFeatureReport(HidHandle handle, const std::uint8_t* data, int len) override;
    int getFeatureReport(HidHandle handle, std::uint8_t* buf, int len) override;
    void cancelIo(HidHandle handle) override;
    void close(HidHandle handle) override;

private:
    struct OpenDevice;
    std::shared_ptr<OpenDevice> find(HidHandle handle) const;

    std::mutex m_enumerateMutex; // hidapi's enumeration is not documented as thread-safe
    mutable std::mutex m_mutex;
    std::map<HidHandle, std::shared_ptr<OpenDevice>> m_open; // guarded by m_mutex
};

} // namespace platform
