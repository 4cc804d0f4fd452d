#pragma once

#include "platform/DeviceChangeSource.h"

#include <QHash>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

namespace platform
{

// Arrival and removal of hidraw nodes, from a udev monitor read through a
// QSocketNotifier in the thread that owns this object.
class LinuxDeviceChangeSource : public DeviceChangeSource
{
    Q_OBJECT
public:
    explicit LinuxDeviceChangeSource(QObject* parent = nullptr);
    ~LinuxDeviceChangeSource() override;

    bool start() override;
    bool isRunning() const override { return m_notifier != nullptr; }

private:
    struct Ids {
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
    };

    void on_monitorReadable();
    void rememberPresentDevices();
    bool idsOf(udev_device* device, Ids* ids) const;
    QString interfaceNameOf(udev_device* device, const Ids& ids) const;

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr; // child of this
    // Removal events come after sysfs is gone, so the ids seen at arrival are kept.
    QHash<QString, Ids> m_idsBySyspath;
};

} // namespace platform
