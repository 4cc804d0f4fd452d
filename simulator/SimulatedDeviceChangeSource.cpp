/*
 * Turns direct calls into the two signals of a device-change source: the interface and volume
 * helpers fill in an event of their type and hand it to the arrival or remove-complete method,
 * which emits it whether or not start() has been called.
 */
#include "simulator/SimulatedDeviceChangeSource.h"

namespace platform
{

bool SimulatedDeviceChangeSource::start()
{
    // There is nothing to open, so starting cannot fail.
    m_running = true;
    return true;
}

void SimulatedDeviceChangeSource::raiseArrival(const DeviceChangeEvent& event)
{
    emit evt_deviceArrival(event);
}

void SimulatedDeviceChangeSource::raiseRemoveComplete(const DeviceChangeEvent& event)
{
    emit evt_deviceRemoveComplete(event);
}

void SimulatedDeviceChangeSource::raiseInterfaceArrival(const QString& interfaceName)
{
    DeviceChangeEvent event;
    event.deviceType = kDeviceTypeInterface;
    event.interfaceName = interfaceName;
    raiseArrival(event);
}

void SimulatedDeviceChangeSource::raiseInterfaceRemoval(const QString& interfaceName)
{
    DeviceChangeEvent event;
    event.deviceType = kDeviceTypeInterface;
    event.interfaceName = interfaceName;
    raiseRemoveComplete(event);
}

void SimulatedDeviceChangeSource::raiseVolumeRemoval(std::uint16_t flags)
{
    DeviceChangeEvent event;
    event.deviceType = kDeviceTypeVolume;
    event.volumeFlags = flags;
    raiseRemoveComplete(event);
}

} // namespace platform
