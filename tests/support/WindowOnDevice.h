#pragma once

#include <memory>

class CoreRuntime;
class TQ817_MainWindow;

namespace platform
{
class SimulatedDeviceChangeSource;
class SimulatedDsp;
class SimulatedHidBackend;
} // namespace platform

// The real main window joined to the core as main joins them, over a
// simulated backend whose change source lets a test plug and unplug.
struct WindowOnDevice {
    std::shared_ptr<platform::SimulatedDeviceChangeSource> source;
    std::shared_ptr<platform::SimulatedHidBackend> backend;
    std::unique_ptr<CoreRuntime> core;
    std::unique_ptr<TQ817_MainWindow> window;

    WindowOnDevice();
    ~WindowOnDevice();

    // Installs the change source and the backend with dsp attached (none
    // when null), starts the core and builds the window, not yet joined: a
    // test may watch the core's signals ahead of the window.
    void build(const std::shared_ptr<platform::SimulatedDsp>& dsp);
    // The window's connections to the core, then the window shown.
    void join();
    // The core stopped, then the replies it posted to the window freed: they
    // are the window's to free.
    void stopCore();
    // The window gone, the backend and change source uninstalled.
    void release();
};
