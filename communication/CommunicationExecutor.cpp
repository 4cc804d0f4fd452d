#include "communication/CommunicationExecutor.h"

#include "communication/CommunicationBleFactory.h"
#include "communication/CommunicationComFactory.h"
#include "communication/CommunicationTcpFactory.h"
#include "communication/CommunicationWHidFactory.h"
#include "communication/CommunicationWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

CommunicationExecutor::CommunicationExecutor(QObject* parent)
    : QObject(parent)
{
    m_factories.push_back(std::make_unique<CommunicationBleFactory>());
    m_factories.push_back(std::make_unique<CommunicationComFactory>());
    m_factories.push_back(std::make_unique<CommunicationTcpFactory>());
    m_factories.push_back(std::make_unique<CommunicationWHidFactory>());
}

CommunicationExecutor::~CommunicationExecutor()
{
    endWorker();
}

bool CommunicationExecutor::setCommunicationType(int type)
{
    m_type = type;
    CommunicationWorkerFactory* factory = nullptr;
    for (const auto& candidate : m_factories) {
        if (candidate->type() == type)
            factory = candidate.get();
    }
    if (!factory)
        return true;

    endWorker();

    auto worker = std::unique_ptr<CommunicationWorker>(factory->create());
    auto thread = std::make_unique<QThread>();
    thread->start(QThread::InheritPriority);

    connect(this, &CommunicationExecutor::evt_startWorkThread, worker.get(),
        &CommunicationWorker::on_startThread, Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_sendPacket, worker.get(), &CommunicationWorker::on_sendPacket,
        Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_changeCommunicationInfo, worker.get(),
        &CommunicationWorker::on_changeCommunicationInfo, Qt::QueuedConnection);
    connect(this, &CommunicationExecutor::evt_closeCommunication, worker.get(),
        &CommunicationWorker::on_closeCommunication, Qt::QueuedConnection);
    // Relayed where they are emitted: a receiver's own connection decides
    // the thread it hears them in, and the GUI thread is no hop on the way.
    connect(worker.get(), &CommunicationWorker::evt_recvMessage, this,
        &CommunicationExecutor::evt_recvMessage, Qt::DirectConnection);
    connect(worker.get(), &CommunicationWorker::evt_logger, this, &CommunicationExecutor::evt_logger,
        Qt::DirectConnection);
    connect(worker.get(), &CommunicationWorker::evt_linkOpened, this, &CommunicationExecutor::evt_linkOpened,
        Qt::DirectConnection);
    connect(worker.get(), &CommunicationWorker::evt_linkLost, this, &CommunicationExecutor::evt_linkLost,
        Qt::DirectConnection);
    connect(worker.get(), &CommunicationWorker::evt_linkClosed, this, &CommunicationExecutor::evt_linkClosed,
        Qt::DirectConnection);

    worker->moveToThread(thread.get());
    {
        std::lock_guard<std::mutex> locker(m_workerMutex);
        m_worker = std::move(worker);
        m_thread = std::move(thread);
    }
    emit evt_startWorkThread();
    return true;
}

void CommunicationExecutor::endWorker()
{
    std::unique_ptr<CommunicationWorker> worker;
    std::unique_ptr<QThread> thread;
    {
        std::lock_guard<std::mutex> locker(m_workerMutex);
        worker = std::move(m_worker);
        thread = std::move(m_thread);
    }
    if (!worker)
        return;
    // Everything posted to the worker from now on finds no worker: nothing
    // is posted behind the end of its thread.

    // Jobs still travelling towards the worker must reach its queue, where
    // its destructor frees them; a posted event dropped with the worker would
    // lose them. So relay what waits here, and let the thread quit only after
    // the worker has taken everything posted to it before.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QThread* rawThread = thread.get();
    QMetaObject::invokeMethod(
        worker.get(), [rawThread] { rawThread->exit(0); }, Qt::QueuedConnection);
    thread->wait();
    worker.reset();
    thread.reset();
    // Jobs the worker handed back before it ended go on up.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

int CommunicationExecutor::connectState() const
{
    std::lock_guard<std::mutex> locker(m_workerMutex);
    return m_worker ? m_worker->connectState() : kTransportClosed;
}

bool CommunicationExecutor::isConnected() const
{
    std::lock_guard<std::mutex> locker(m_workerMutex);
    return m_worker ? m_worker->isConnected() : false;
}

CommunicationWorker* CommunicationExecutor::worker() const
{
    std::lock_guard<std::mutex> locker(m_workerMutex);
    return m_worker.get();
}

bool CommunicationExecutor::postToWorker(std::function<void(CommunicationWorker*)> call)
{
    // Posted under the lock, so a worker being taken away has every call
    // posted before its thread is told to end, and none after.
    std::lock_guard<std::mutex> locker(m_workerMutex);
    CommunicationWorker* worker = m_worker.get();
    if (!worker)
        return false;
    m_callsWaiting.fetch_add(1, std::memory_order_relaxed);
    QMetaObject::invokeMethod(
        worker,
        [this, worker, call = std::move(call)] {
            call(worker);
            // Released after the call's work: a job then taken in another
            // thread sees all of it.
            m_callsWaiting.fetch_sub(1, std::memory_order_release);
        },
        Qt::QueuedConnection);
    return true;
}

bool CommunicationExecutor::sendJob(SystemRequest* job)
{
    {
        // Held through the call, so the worker cannot be taken away meanwhile.
        std::lock_guard<std::mutex> locker(m_workerMutex);
        CommunicationWorker* worker = m_worker.get();
        if (!worker)
            return false;
        if (worker->queuesJobsInAnyThread() && m_callsWaiting.load(std::memory_order_acquire) == 0) {
            worker->on_sendPacket(job);
            return true;
        }
    }
    return postToWorker([job](CommunicationWorker* worker) { worker->on_sendPacket(job); });
}

void CommunicationExecutor::on_startExecutorThread()
{
    qDebug() << "start  CommunicationExecutor thread , thread id is " << QThread::currentThreadId();
}
