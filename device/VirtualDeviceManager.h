#pragma once

#include "device/DeviceMetaTypes.h"

#include <QObject>
#include <atomic>
#include <memory>

class CommunicationManager;
class QThread;
class VirtualDeviceTQ815Executor;

// The device facade: lives in the GUI thread, owns the device thread and
// the executor on it, and relays the messages between the UI and the
// executor (queued). Between the executor and the transport it is no hop:
// jobs go from the device thread straight into the transport's queue, and
// the transport's replies straight to the device thread.
class VirtualDeviceManager : public QObject
{
    Q_OBJECT
public:
    static VirtualDeviceManager* instance();
    // Stops the device thread if stopThread has not, frees the executor.
    ~VirtualDeviceManager() override;

    // Joins the executor to the transport: call once, before any request.
    void setTransport(CommunicationManager* transport);
    // Runs a system function directly in the calling thread.
    bool systemFunc(SystemData* data, bool isEmit);
    // Stops the heartbeat in the device thread and ends the thread; a write
    // still held by the coalescing is dropped. Afterwards the device layer
    // calls the transport no more. Idempotent.
    void stopThread();

signals:
    // Up: the receiver owns the record (and a kind-25 or result-1 copy).
    void evt_updateUi(RequestData* data);
    void evt_systemResult(SystemData* data);
    // To the executor; it takes ownership of every record.
    void evt_startThread();
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_recvMsg(SystemRequest* request);

private:
    VirtualDeviceManager();

    std::unique_ptr<VirtualDeviceTQ815Executor> m_executor;
    std::unique_ptr<QThread> m_deviceThread;
    bool m_stopped = false; // GUI thread only
    QMetaObject::Connection m_toTransport; // GUI thread only
    static std::atomic<VirtualDeviceManager*> s_instance;
};
