#pragma once

#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

namespace platform
{

// One present HID interface. Enumeration gives the path, the ids and, where
// the system knows it, the top-level usage (0 where it does not); the report
// lengths are known only once describe() has read the report descriptor.
struct HidDeviceInfo {
    QString path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0; // top-level collection
    std::uint16_t usage = 0;
    int inputReportLength = 0; // including the report id byte
    int outputReportLength = 0;
    int featureReportLength = 0;
};

enum class HidAccess { Read = 1, Write = 2, ReadWrite = 3 };

// Opaque handle of an open interface; kInvalidHidHandle marks a failed open.
using HidHandle = std::intptr_t;
constexpr HidHandle kInvalidHidHandle = -1;

// The default wait of getInputReport where it can wait (a node read, with
// poll). It bounds no report call: on Linux HIDIOCGINPUT and HIDIOCSOUTPUT
// are USB control transfers that last until the device answers or the
// kernel's control-transfer time-out (5 s) ends them, and a write() to the
// node can block as long. So a caller holds no lock across a report call.
constexpr int kHidCallBoundMs = 10;
// How often a backend that cannot be told of an input report asks the
// device for one while a caller waits.
constexpr int kHidAskStepMs = 1;

// The HID operations the links and the upgrade need. Every call is safe
// from any thread; failures are values.
class HidBackend
{
public:
    virtual ~HidBackend() = default;

    // Present interfaces in a stable order, from what the system lists
    // without opening any of them.
    virtual QVector<HidDeviceInfo> enumerate() = 0;
    // Reads info's report descriptor, which may mean opening its node, and
    // fills in its usage and report lengths. False, info unchanged, when no
    // descriptor can be read.
    virtual bool describe(HidDeviceInfo* info) = 0;
    // A failed open gives kInvalidHidHandle and, through error, its errno
    // (0 after a successful open), so the caller can say why.
    virtual HidHandle open(const QString& path, HidAccess access, int* error = nullptr) = 0;
    virtual bool attributes(HidHandle handle, std::uint16_t* vendorId, std::uint16_t* productId) = 0;
    // data[0] is the report id; len the whole report.
    virtual bool setOutputReport(HidHandle handle, const std::uint8_t* data, int len) = 0;
    // Fills buf (buf[0] = report id asked for); returns the bytes read, or
    // -1 when no report came within timeoutMs (a node read; a GET_REPORT
    // transfer takes as long as the device, see kHidCallBoundMs) or the
    // call failed.
    virtual int getInputReport(HidHandle handle, std::uint8_t* buf, int len, int timeoutMs = kHidCallBoundMs)
        = 0;
    // Waits at most timeoutMs, taking nothing from the device, until an
    // input report may be read on handle. True when a read is worth trying:
    // a report is readable, or (a backend that can only ask the device) one
    // ask step has passed. False when the time ran out, cancelIo or close
    // ended the wait, or the handle cannot be read.
    virtual bool waitForInput(HidHandle handle, int timeoutMs) = 0;
    virtual bool setFeatureReport(HidHandle handle, const std::uint8_t* data, int len) = 0;
    virtual int getFeatureReport(HidHandle handle, std::uint8_t* buf, int len) = 0;
    virtual void cancelIo(HidHandle handle) = 0;
    virtual void close(HidHandle handle) = 0;
};

// The process-wide backend (platform/Backends.h): the Linux hidraw backend
// unless another maker was installed. Tests may install their own.
std::shared_ptr<HidBackend> hidBackend();
void setHidBackend(std::shared_ptr<HidBackend> backend);
// True when DSP_HID_BACKEND=simulated.
bool simulatedHidRequested();

} // namespace platform
