#pragma once

#include "communication/SystemRequest.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

class CommunicationExecutor;
struct ConnectionInfo;

// The transport facade. Made in the GUI thread by the first instance() call
// and handed to the device layer by the core's start-up. Jobs
// (sendPacket) and link control (changeCommunicationInfo,
// closeCommunication) are safe from any thread and go straight into the
// link's queue, in the order one thread makes them; connectState is a direct
// read. Its signals are emitted in the transport's threads: a receiver
// connects them queued to its own.
class CommunicationManager : public QObject
{
    Q_OBJECT

public:
    static CommunicationManager* instance();
    // Ends the transport thread and the worker, then clears the instance.
    ~CommunicationManager() override;

    void setCommunicationType(int type);
    int communicationType() const;

    // Queues the job on the link; the job comes back through evt_recvMessage
    // (flushed at once when no link is selected).
    void sendPacket(SystemRequest* job);
    // Hands info (owned by the message, freed by the worker) to the worker,
    // which closes the link and opens it anew. The text is not used.
    void changeCommunicationInfo(const QString& text, void* info);
    // The record a connect to the link of its type uses; whoever selects a
    // link sets it (the USB HID link works without one: the device ids are
    // fixed and the user picks the index).
    void setConnectionInfo(std::unique_ptr<ConnectionInfo> info);
    // A new record for connecting over the selected link, for the index-th
    // device where the link has several; null when none is set for it.
    // Safe from any thread; the caller passes it on to
    // changeCommunicationInfo, which hands its ownership to the worker.
    ConnectionInfo* newConnectionInfo(int index) const;
    void closeCommunication();
    int connectState() const;
    bool isConnected() const;

    CommunicationExecutor* executor() const { return m_executor.get(); }

signals:
    // A finished job; the receiver owns it.
    void evt_recvMessage(SystemRequest* request);
    // requestData is a SystemRequest* whose ownership passes to the
    // transport: the same as sendPacket.
    void evt_sendPacket(void* requestData);
    void evt_logger(QString str);
    // The selected link has just opened; the device layer starts its
    // handshake on it at once.
    void evt_linkOpened();
    // The device the link had open is gone.
    void evt_linkLost();
    // The link closed as asked.
    void evt_linkClosed();
    void evt_startExecutorThread();

private:
    CommunicationManager();

    std::unique_ptr<CommunicationExecutor> m_executor;
    mutable std::mutex m_infoMutex;
    std::map<int, std::unique_ptr<ConnectionInfo>> m_infos; // guarded by m_infoMutex; by link type
    static std::atomic<CommunicationManager*> s_instance;
};
