/*
 * Creates the process-wide HID backend and device-change source on first request and hands out the
 * same shared object until it is replaced. Installed makers decide what is created, with the Linux
 * classes as fallback; each object shares one lock with its maker.
 */
#include "platform/Backends.h"

#include "platform/LinuxDeviceChangeSource.h"
#include "platform/LinuxHidBackend.h"

#include <mutex>

namespace platform
{

namespace
{
// Two locks: a backend maker may ask for the change source it reports through.
std::mutex g_backendMutex;
std::shared_ptr<HidBackend> g_backend; // guarded by g_backendMutex
HidBackendMaker g_makeBackend = nullptr; // guarded by g_backendMutex
std::mutex g_sourceMutex;
std::shared_ptr<DeviceChangeSource> g_source; // guarded by g_sourceMutex
DeviceChangeSourceMaker g_makeSource = nullptr; // guarded by g_sourceMutex
} // namespace

bool simulatedHidRequested()
{
    return qgetenv("DSP_HID_BACKEND") == "simulated";
}

void setBackendMakers(HidBackendMaker makeBackend, DeviceChangeSourceMaker makeSource)
{
    {
        std::lock_guard<std::mutex> lock(g_backendMutex);
        // Read only while no backend exists, so a maker set later does not change one already
        // made.
        g_makeBackend = makeBackend;
    }
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_makeSource = makeSource;
}

std::shared_ptr<HidBackend> hidBackend()
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    // The maker runs with g_backendMutex held, so it must not call hidBackend() or
    // setHidBackend(): the mutex is not recursive.
    if (!g_backend)
        g_backend = g_makeBackend ? g_makeBackend() : std::make_shared<LinuxHidBackend>();
    return g_backend;
}

void setHidBackend(std::shared_ptr<HidBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

std::shared_ptr<DeviceChangeSource> deviceChangeSource()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    if (!g_source)
        g_source = g_makeSource ? g_makeSource() : std::make_shared<LinuxDeviceChangeSource>();
    return g_source;
}

void setDeviceChangeSource(std::shared_ptr<DeviceChangeSource> source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // After a null source the next deviceChangeSource() makes a fresh one.
    g_source = std::move(source);
}

} // namespace platform
