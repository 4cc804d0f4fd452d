#include "platform/HidBackend.h"

#include "platform/DeviceChangeSource.h"
#include "platform/LinuxHidBackend.h"
#include "platform/SimulatedDeviceChangeSource.h"
#include "platform/SimulatedDsp.h"
#include "platform/SimulatedHidBackend.h"

#include <mutex>

namespace platform
{

namespace
{
std::mutex g_backendMutex;
std::shared_ptr<HidBackend> g_backend; // guarded by g_backendMutex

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
} // namespace

bool simulatedHidRequested()
{
    return qgetenv("DSP_HID_BACKEND") == "simulated";
}

std::shared_ptr<HidBackend> hidBackend()
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend) {
        if (simulatedHidRequested()) {
            // Plug events of the process backend reach whoever listens to the process source.
            auto changes = std::dynamic_pointer_cast<SimulatedDeviceChangeSource>(deviceChangeSource());
            auto simulated = SimulatedHidBackend::withOneDsp(std::move(changes));
            applyPlayingGroupFromEnvironment(*simulated->dsp());
            g_backend = std::move(simulated);
        } else {
            g_backend = std::make_shared<LinuxHidBackend>();
        }
    }
    return g_backend;
}

void setHidBackend(std::shared_ptr<HidBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

} // namespace platform
