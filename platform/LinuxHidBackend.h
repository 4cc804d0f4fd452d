#pragma once

#include "platform/HidBackend.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <mutex>

namespace platform
{

// What LinuxHidBackend asks of the system besides its own node handling:
// the list of interfaces, the descriptors sysfs holds, and the requests on an
// open node whose answers depend on the device behind it. A test puts its own
// in place to list devices it does not have or to have a device refuse.
class LinuxHidSystem
{
public:
    virtual ~LinuxHidSystem() = default;

    // Every HID interface the system's hidapi (hidraw build) lists: path, ids,
    // top-level usage. Opens no node.
    virtual QVector<HidDeviceInfo> listInterfaces();
    // The report descriptor sysfs keeps for the hidraw node at path; empty
    // where there is none.
    virtual QByteArray sysfsDescriptor(const QString& path);
    // The ids of the device behind an open node (HIDIOCGRAWINFO).
    virtual bool rawInfo(int fd, std::uint16_t* vendorId, std::uint16_t* productId);
    // GET_REPORT and SET_REPORT of an input and an output report
    // (HIDIOCGINPUT, HIDIOCSOUTPUT): the bytes moved, or minus the errno.
    virtual int getInputReport(int fd, std::uint8_t* buf, int len);
    virtual int setOutputReport(int fd, const std::uint8_t* data, int len);

private:
    std::mutex m_enumerateMutex; // hidapi's enumeration is not documented as thread-safe
};

// HID interfaces through hidraw: enumeration and sysfs descriptors through
// LinuxHidSystem, the node's own descriptor through HIDIOCGRDESC, input and
// output reports as GET_REPORT / SET_REPORT with a plain read/write fallback
// for devices or kernels that refuse them. A handle is the file descriptor.
class LinuxHidBackend : public HidBackend
{
public:
    // After this many stalls in a row (EPIPE, no transfer between) a handle
    // reads and writes its reports through the node for good. One stall may
    // be a busy device; a kernel without the request says so at once.
    static constexpr int kStallsBeforePlainIo = 3;

    explicit LinuxHidBackend(std::shared_ptr<LinuxHidSystem> system = nullptr);
    ~LinuxHidBackend() override;

    QVector<HidDeviceInfo> enumerate() override;
    bool describe(HidDeviceInfo* info) override;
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

    const std::shared_ptr<LinuxHidSystem> m_system;
    mutable std::mutex m_mutex;
    std::map<HidHandle, std::shared_ptr<OpenDevice>> m_open; // guarded by m_mutex
};

} // namespace platform
