#include "simulator/SimulatedBackends.h"

#include "platform/Backends.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"

namespace platform
{

namespace
{
// Without hardware nothing plays, so the user says which source group the
// simulated device reports as playing ("low" or "high"); the noise-gate box
// only talks to the device while a low-priority source plays.
void applyPlayingGroupFromEnvironment(SimulatedDsp& dsp)
{
    const QByteArray group = qgetenv("DSP_SIM_PLAYING_GROUP").trimmed().toLower();
    if (group == "low")
        dsp.setPlayingGroup(SimulatedDspState::kLowGroupPlaying);
    else if (group == "high")
        dsp.setPlayingGroup(SimulatedDspState::kHighGroupPlaying);
}

std::shared_ptr<HidBackend> makeSimulatedBackend()
{
    auto changes = std::dynamic_pointer_cast<SimulatedDeviceChangeSource>(deviceChangeSource());
    auto simulated = SimulatedHidBackend::withOneDsp(std::move(changes));
    applyPlayingGroupFromEnvironment(*simulated->dsp());
    return simulated;
}

std::shared_ptr<DeviceChangeSource> makeSimulatedSource()
{
    return std::make_shared<SimulatedDeviceChangeSource>();
}
} // namespace

void useSimulatedDevice()
{
    setBackendMakers(&makeSimulatedBackend, &makeSimulatedSource);
}

} // namespace platform
