#pragma once

#include "device/DeviceMetaTypes.h"
#include "device/VirtualDeviceManager.h"

#include <QObject>

class CommunicationManager;

// Start-up and shutdown of the core, in the one order the application
// (app/Startup.h) and the headless tests use:
//   readConfiguration()            before the application object exists
//   (application object)
//   prepareApplication()           locale codec, metatype registration
//   (style sheets: the application only)
//   start()                        transport with the HID link, device
//                                  facade joined to it
//   connectWindow(window)          the window's four queued connections
//   (event loop)
//   shutdown()                     device layer, transport, device facade
class CoreRuntime
{
public:
    CoreRuntime() = default;
    ~CoreRuntime(); // shuts down if shutdown() has not run
    CoreRuntime(const CoreRuntime&) = delete;
    CoreRuntime& operator=(const CoreRuntime&) = delete;

    static void readConfiguration();
    static void prepareApplication();

    void start();
    // W has evt_dataChanged(RequestData*), evt_systemFunc(SystemData*, bool),
    // on_updateUi(RequestData*) and on_systemResult(SystemData*).
    template <typename W> void connectWindow(W* window);
    void shutdown();

    CommunicationManager* transport() const { return m_transport; }
    VirtualDeviceManager* device() const { return m_device; }

private:
    CommunicationManager* m_transport = nullptr; // owned from start() to shutdown()
    VirtualDeviceManager* m_device = nullptr; // owned from start() to shutdown()
};

template <typename W> void CoreRuntime::connectWindow(W* window)
{
    QObject::connect(
        window, &W::evt_dataChanged, m_device, &VirtualDeviceManager::evt_dataChanged, Qt::QueuedConnection);
    QObject::connect(
        window, &W::evt_systemFunc, m_device, &VirtualDeviceManager::evt_systemFunc, Qt::QueuedConnection);
    QObject::connect(
        m_device, &VirtualDeviceManager::evt_updateUi, window, &W::on_updateUi, Qt::QueuedConnection);
    QObject::connect(
        m_device, &VirtualDeviceManager::evt_systemResult, window, &W::on_systemResult, Qt::QueuedConnection);
}
