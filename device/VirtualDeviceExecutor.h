#pragma once

#include "device/DeviceMetaTypes.h"
#include "device/VxDeviceAttribute.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

// Base of a device model's protocol executor. It lives in the device thread;
// every connection to and from it is queued.
class VirtualDeviceExecutor : public QObject
{
    Q_OBJECT
public:
    explicit VirtualDeviceExecutor(QObject* parent = nullptr);
    ~VirtualDeviceExecutor() override;

    virtual void initAttributes() = 0;
    virtual VxDeviceAttribute* getAttribute(std::uint16_t id) = 0;
    // Takes data; builds its frame into a new SystemRequest and sends it.
    virtual int addRequest(RequestData* data, int delayMs) = 0;
    virtual bool writeFile(const QString& path, const unsigned char* data, int length) = 0;
    // Copies at most capacity bytes; length gets the count copied.
    virtual bool readFile(const QString& path, unsigned char* buffer, int capacity, int* length) = 0;

signals:
    // A reply for the UI; the receiver owns it (and a kind-25 record copy).
    void evt_updateUi(RequestData* data);
    // A system result; the receiver owns it (and a result-1 record copy).
    void evt_systemResult(SystemData* data);
    // A SystemRequest*; the transport holds it until it comes back.
    void evt_sendMsg(void* request);

public slots:
    virtual void on_dataChanged(RequestData* data, bool limitFlag) = 0;
    // A request from the window: counted, so an answer that goes up can say
    // which of the window's writes it is not older than.
    void on_dataChanged(RequestData* data)
    {
        ++m_uiRequestsTaken;
        on_dataChanged(data, false);
    }
    virtual bool on_systemFunc(SystemData* data, bool isEmit) = 0;
    virtual void on_startThread() = 0;
    virtual void on_recvMsg(SystemRequest* request) = 0;

protected:
    std::vector<std::unique_ptr<VxDeviceAttribute>> m_attributes;
    QTimer* m_heartbeatTimer = nullptr; // child; made by the first connect
    std::uint32_t m_uiRequestsTaken = 0; // device thread
};
