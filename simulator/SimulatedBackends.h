#pragma once

namespace platform
{

// Makes the process-wide HID backend a simulated processor with one
// attached device, and the device-change source the one it raises its plug
// events through. Call before either is first asked for.
void useSimulatedDevice();

} // namespace platform
