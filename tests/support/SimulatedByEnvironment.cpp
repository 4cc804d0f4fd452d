// Linked into every test program: with DSP_HID_BACKEND=simulated (ctest sets
// it) the process-wide backend is the simulated device, as in the application.
#include "platform/HidBackend.h"
#include "simulator/SimulatedBackends.h"

namespace
{
const bool kSimulated = [] {
    if (!platform::simulatedHidRequested())
        return false;
    platform::useSimulatedDevice();
    return true;
}();
} // namespace
