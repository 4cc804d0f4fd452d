/*
 * Finds the upgrade interface, holds one handle to it and moves fixed-size reports through that
 * handle. HID_FindDevices has to succeed before HID_Open, which opens the path the search stored.
 * The transfers put a zero report id in front of outgoing data and strip the first byte of
 * incoming data, so callers handle the payload alone.
 */
#include "upgrade/HidDevice.h"

#include "platform/HidScan.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

HidDevice::~HidDevice()
{
    HID_Close();
}

bool HidDevice::HID_FindDevices()
{
    m_path.clear();
    m_inputReportLength = m_outputReportLength = m_featureReportLength = 0;
    for (const platform::HidDeviceInfo& info : platform::scanForUsagePage(*m_backend, kUsagePage)) {
        qDebug("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (info.usage == kUpgradeUsage) {
            m_path = info.path;
            m_inputReportLength = info.inputReportLength;
            m_outputReportLength = info.outputReportLength;
            m_featureReportLength = info.featureReportLength;
            return true;
        }
    }
    return false;
}

bool HidDevice::HID_Open()
{
    if (m_path.isEmpty())
        return false;
    // Releases a handle from an earlier open, which the assignment below would otherwise lose.
    HID_Close();
    m_handle = m_backend->open(m_path, platform::HidAccess::ReadWrite);
    return isOpen();
}

void HidDevice::HID_Close()
{
    if (!isOpen())
        return;
    // Cancelling needs the handle still open, so it comes before close. Resetting the handle
    // afterwards makes a second call, or the destructor, do nothing.
    m_backend->cancelIo(m_handle);
    m_backend->close(m_handle);
    m_handle = platform::kInvalidHidHandle;
}

bool HidDevice::HID_WriteReport(const std::uint8_t* data)
{
    if (!isOpen())
        return false;
    std::uint8_t report[kReportBytes] = {};
    std::memcpy(report + 1, data, kDataBytes);
    return m_backend->setOutputReport(m_handle, report, kReportBytes);
}

bool HidDevice::HID_ReadReport(std::uint8_t* dest, int timeoutMs)
{
    std::memset(dest, 0, kDataBytes);
    if (!isOpen())
        return false;
    std::uint8_t report[kReportBytes] = {};
    const int n = m_backend->getInputReport(m_handle, report, kReportBytes, timeoutMs);
    if (n < 1)
        return false;
    // If n is 65, 64 bytes are copied and the remaining 192 keep the zeros set above.
    std::memcpy(dest, report + 1, size_t(std::min(n, kReportBytes) - 1));
    return true;
}

bool HidDevice::HID_SetFeature(const std::uint8_t* data)
{
    if (!isOpen())
        return false;
    std::uint8_t report[kFeatureDataBytes + 1] = {};
    std::memcpy(report + 1, data, kFeatureDataBytes);
    return m_backend->setFeatureReport(m_handle, report, int(sizeof report));
}
