#pragma once

#include <QDebug>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform
{

// Header types a device-change notification carries.
constexpr int kDeviceTypeVolume = 2;
constexpr int kDeviceTypeInterface = 5;

struct DeviceChangeEvent {
    int deviceType = kDeviceTypeInterface;
    // For interfaces: "\\?\HID#VID_xxxx&PID_xxxx#<instance>#{<class>}", the form
    // the shell parses for the ids.
    QString interfaceName;
    // For volumes: the volume header's flags (0 for a removable medium).
    std::uint16_t volumeFlags = 0;
};

// Interface name of a HID interface in the form device-change listeners parse.
QString hidInterfaceName(std::uint16_t vendorId, std::uint16_t productId, const QString& instance);

// Source of device arrival and removal notifications. Signals may be emitted
// from any thread; connect queued (or auto) from GUI objects.
class DeviceChangeSource : public QObject
{
    Q_OBJECT
public:
    explicit DeviceChangeSource(QObject* parent = nullptr);
    ~DeviceChangeSource() override;

    // Starts watching; false when notifications are unavailable (the caller
    // then only sees the devices present at start-up).
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;

signals:
    void evt_deviceArrival(const platform::DeviceChangeEvent& event);
    void evt_deviceRemoveComplete(const platform::DeviceChangeEvent& event);
};

// The process-wide source (platform/Backends.h): the udev monitor unless
// another maker was installed. Created on first use in the calling thread,
// which must run an event loop for the udev monitor. Tests may install their own.
std::shared_ptr<DeviceChangeSource> deviceChangeSource();
void setDeviceChangeSource(std::shared_ptr<DeviceChangeSource> source);

// The process-wide source with its two events delivered to a GUI object's
// slots, queued: a source may raise them from its own thread, or from inside
// a report call of a walk that is still running. Started if no one has yet.
template <class Receiver>
std::shared_ptr<DeviceChangeSource> subscribeDeviceChanges(Receiver* receiver,
    void (Receiver::*onArrival)(const DeviceChangeEvent&),
    void (Receiver::*onRemoved)(const DeviceChangeEvent&))
{
    std::shared_ptr<DeviceChangeSource> source = deviceChangeSource();
    QObject::connect(
        source.get(), &DeviceChangeSource::evt_deviceArrival, receiver, onArrival, Qt::QueuedConnection);
    QObject::connect(source.get(), &DeviceChangeSource::evt_deviceRemoveComplete, receiver, onRemoved,
        Qt::QueuedConnection);
    if (!source->isRunning() && !source->start())
        qDebug() << "注册USB设备通知失败";
    return source;
}

} // namespace platform

Q_DECLARE_METATYPE(platform::DeviceChangeEvent)
