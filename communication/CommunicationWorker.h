#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/SystemRequest.h"

#include <QList>
#include <QObject>
#include <QString>

// A link worker. One exists at a time, living in the transport thread that
// CommunicationExecutor gives it; its slots run there. It keeps exactly one
// job in flight, the front of its send queue.
class CommunicationWorker : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationWorker(QObject* parent = nullptr);
    // Frees the jobs still queued together with their RequestData.
    ~CommunicationWorker() override;

    // Both are called directly from other threads (the device thread through
    // the facade); implementations answer without blocking.
    virtual bool isConnected() const = 0;
    virtual int connectState() const = 0;
    // True where on_sendPacket only queues the job under the worker's own
    // lock: then the executor may call it in the sending thread, which saves
    // the job a wake of the transport thread.
    virtual bool queuesJobsInAnyThread() const { return false; }

public slots:
    virtual void on_startThread() = 0;
    // requestData is a SystemRequest*; the worker owns it until it hands it
    // back with evt_recvMessage.
    virtual void on_sendPacket(void* requestData) = 0;
    // info is the link's connection info; the worker frees it.
    virtual void on_changeCommunicationInfo(void* info) = 0;
    virtual void on_closeCommunication() = 0;

signals:
    // A job handed back (answered, timed out, flushed or refused); ownership
    // passes to the receiver.
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);
    // The link has just opened (connectState turned 1): the device can be
    // spoken to now.
    void evt_linkOpened();
    // The open device was unplugged: the link closed and its jobs were
    // handed back flushed.
    void evt_linkLost();
    // The link closed as asked (closeCommunication, after its delay); no
    // answer comes to a job still on its way.
    void evt_linkClosed();

protected:
    // Oldest first. Guarded as the concrete worker says.
    QList<SystemRequest*> m_sendQueue;
};
