/*
 * Turns udev's hidraw events into arrival and removal signals. start() opens a monitor, remembers
 * the ids of the nodes already there, then sets a notifier on the monitor's descriptor; from there
 * on_monitorReadable() takes one event per activation and emits. The hash from syspath to ids ties
 * the parts together: the first scan and the arrivals fill it, and a removal takes its ids out of
 * it to build the interface name.
 */
#include "platform/LinuxDeviceChangeSource.h"

#include <QSocketNotifier>
#include <QStringList>
#include <libudev.h>

namespace platform
{

namespace
{
constexpr const char* kSubsystem = "hidraw";

// HID_ID of the parent hid device: "bus:vendor:product", each in hex.
bool parseHidId(const char* text, std::uint16_t* vendorId, std::uint16_t* productId)
{
    // The property may be absent, which gives null. "0003:00001234:0000ABCD" yields 0x1234 and
    // 0xABCD; the outputs are written only when both parse.
    if (!text)
        return false;
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    bool okVendor = false;
    bool okProduct = false;
    const uint vendor = parts.at(1).toUInt(&okVendor, 16);
    const uint product = parts.at(2).toUInt(&okProduct, 16);
    if (!okVendor || !okProduct)
        return false;
    *vendorId = std::uint16_t(vendor);
    *productId = std::uint16_t(product);
    return true;
}
} // namespace

LinuxDeviceChangeSource::LinuxDeviceChangeSource(QObject* parent)
    : DeviceChangeSource(parent)
{
}

LinuxDeviceChangeSource::~LinuxDeviceChangeSource()
{
    // The notifier goes first, since it watches the descriptor that releasing the monitor closes;
    // left to QObject it would outlive it.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool LinuxDeviceChangeSource::start()
{
    if (m_notifier)
        return true;
    if (!m_udev)
        m_udev = udev_new();
    if (!m_udev)
        return false;
    // The udev daemon's events carry finished devices; without a daemon
    // (containers) fall back to the kernel's own events.
    for (const char* source : { "udev", "kernel" }) {
        m_monitor = udev_monitor_new_from_netlink(m_udev, source);
        if (!m_monitor)
            continue;
        // The filter has to be in place before receiving is enabled. A source that fails either
        // step is released before the next is tried.
        if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, nullptr) >= 0
            && udev_monitor_enable_receiving(m_monitor) >= 0)
            break;
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (!m_monitor)
        return false;
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) {
        // A later start() makes a monitor of its own.
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return false;
    }
    // Done once the monitor is receiving: a node that appears during the scan is then queued as an
    // event too, and its second insert just replaces the first.
    rememberPresentDevices();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LinuxDeviceChangeSource::on_monitorReadable);
    return true;
}

void LinuxDeviceChangeSource::rememberPresentDevices()
{
    udev_enumerate* enumerate = udev_enumerate_new(m_udev);
    if (!enumerate)
        return;
    udev_enumerate_add_match_subsystem(enumerate, kSubsystem);
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        Ids ids;
        if (idsOf(device, &ids))
            m_idsBySyspath.insert(QString::fromLocal8Bit(udev_device_get_syspath(device)), ids);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
}

bool LinuxDeviceChangeSource::idsOf(udev_device* device, Ids* ids) const
{
    // The parent belongs to device, so it gets no unref of its own.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    return hid && parseHidId(udev_device_get_property_value(hid, "HID_ID"), &ids->vendorId, &ids->productId);
}

QString LinuxDeviceChangeSource::interfaceNameOf(udev_device* device, const Ids& ids) const
{
    return hidInterfaceName(
        ids.vendorId, ids.productId, QString::fromLocal8Bit(udev_device_get_sysname(device)));
}

void LinuxDeviceChangeSource::on_monitorReadable()
{
    // One event is taken here; the notifier fires again while more are waiting.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const QByteArray action = udev_device_get_action(device);
    const QString syspath = QString::fromLocal8Bit(udev_device_get_syspath(device));
    DeviceChangeEvent event;
    event.deviceType = kDeviceTypeInterface;
    if (action == "add") {
        Ids ids;
        if (idsOf(device, &ids))
            m_idsBySyspath.insert(syspath, ids);
        // If the ids could not be read, the hash gives those it already had for the path, or
        // zeros, and the arrival is still announced.
        event.interfaceName = interfaceNameOf(device, m_idsBySyspath.value(syspath));
        udev_device_unref(device);
        emit evt_deviceArrival(event);
    } else if (action == "remove") {
        // take() also drops the entry, so a later node at the same path starts without old ids.
        event.interfaceName = interfaceNameOf(device, m_idsBySyspath.take(syspath));
        udev_device_unref(device);
        emit evt_deviceRemoveComplete(event);
    } else {
        udev_device_unref(device);
    }
}

} // namespace platform
