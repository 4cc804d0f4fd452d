#pragma once

#include "platform/DeviceChangeSource.h"

#include <atomic>

namespace platform
{

// Device-change notifications raised by hand (tests) or by the simulated
// backend when interfaces are plugged or unplugged. Safe from any thread.
class SimulatedDeviceChangeSource : public DeviceChangeSource
{
    Q_OBJECT
public:
    using DeviceChangeSource::DeviceChangeSource;

    bool start() override;
    bool isRunning() const override { return m_running; }

    void raiseArrival(const DeviceChangeEvent& event);
    void raiseRemoveComplete(const DeviceChangeEvent& event);
    void raiseInterfaceArrival(const QString& interfaceName);
    void raiseInterfaceRemoval(const QString& interfaceName);
    void raiseVolumeRemoval(std::uint16_t flags);

private:
    std::atomic<bool> m_running { false };
};

} // namespace platform
