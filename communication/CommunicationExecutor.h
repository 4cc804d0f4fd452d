#pragma once

#include "communication/SystemRequest.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CommunicationWorker;
class CommunicationWorkerFactory;
class QThread;

// Makes the worker of the selected link type and runs it on a transport
// thread of its own. Lives in the GUI thread. Whatever goes to the worker is
// posted straight into its thread from the thread that sends it, or a job
// handed to it in that thread where nothing posted is waiting, so jobs and
// link control from one thread arrive in the order they were made; what the
// worker hands back is relayed in the thread that emits it. The executor's
// own evt_* signals to the worker are queued and do not keep that order.
class CommunicationExecutor : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationExecutor(QObject* parent = nullptr);
    // Ends the current worker (thread first, then the worker).
    ~CommunicationExecutor() override;

    // Always true; a type no factory serves keeps the current worker.
    bool setCommunicationType(int type);
    int communicationType() const { return m_type; }

    // Safe from any thread; 0 and false without a worker.
    int connectState() const;
    bool isConnected() const;

    CommunicationWorker* worker() const;

    // Safe from any thread: runs `call` on the worker in its thread, after
    // everything posted to it before. False (and `call` not run) without a
    // worker.
    bool postToWorker(std::function<void(CommunicationWorker*)> call);
    // Safe from any thread: hands the job to the worker behind everything
    // posted to it before, in the calling thread when nothing posted is
    // still waiting and the worker allows it (see queuesJobsInAnyThread),
    // else posted. False (and the job not taken) without a worker.
    bool sendJob(SystemRequest* job);

public slots:
    void on_startExecutorThread();

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);
    void evt_linkOpened();
    void evt_linkLost();
    void evt_linkClosed();
    void evt_startWorkThread();
    void evt_sendPacket(void* requestData);
    void evt_changeCommunicationInfo(void* info);
    void evt_closeCommunication();

private:
    void endWorker();

    std::atomic<int> m_type { 0 }; // read from the device thread
    std::vector<std::unique_ptr<CommunicationWorkerFactory>> m_factories;
    // Written in the GUI thread only; read from other threads under m_workerMutex,
    // which is held while the worker is published or taken away, never while it ends.
    mutable std::mutex m_workerMutex;
    std::unique_ptr<CommunicationWorker> m_worker;
    std::unique_ptr<QThread> m_thread;
    // Calls posted to the worker that have not yet returned: raised under
    // m_workerMutex, lowered in the transport thread as each returns. A job
    // goes in the sending thread only while it is zero, so it never passes a
    // call posted before it.
    std::atomic<int> m_callsWaiting { 0 };
};
