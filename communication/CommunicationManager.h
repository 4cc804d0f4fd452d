#pragma once

#include "device/SystemRequest.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class CommunicationExecutor;

// The transport facade. Made in the GUI thread by the first instance() call;
// the device layer talks to it through the queued evt_sendPacket /
// evt_recvMessage pair and three direct calls (connectState,
// changeCommunicationInfo, closeCommunication) that are safe from any thread.
class CommunicationManager : public QObject
{
    Q_OBJECT

public:
    static CommunicationManager* instance();
    // Ends the transport thread and the worker, then clears the instance.
    ~CommunicationManager() override;

    void setCommunicationType(int type);
    int communicationType() const;

    // Hands info (owned by the message, freed by the worker) to the worker,
    // which closes the link and opens it anew. The text is not used.
    void changeCommunicationInfo(const QString& text, void* info);
    void closeCommunication();
    int connectState() const;
    bool isConnected() const;

    CommunicationExecutor* executor() const { return m_executor.get(); }

signals:
    // A finished job; the receiver owns it.
    void evt_recvMessage(SystemRequest* request);
    // requestData is a SystemRequest* whose ownership passes to the transport.
    void evt_sendPacket(void* requestData);
    void evt_logger(QString str);
    void evt_startExecutorThread();

private:
    CommunicationManager();

    std::unique_ptr<CommunicationExecutor> m_executor;
    static std::atomic<CommunicationManager*> s_instance;
};
