/*
 * Passes jobs and link control down to the executor, and finished jobs and link events back up as
 * its own signals. Connection records wait in m_infos by link type until newConnectionInfo()
 * clones the one for the selected link; the clone then goes through changeCommunicationInfo() to
 * the worker. A link type therefore has to be selected before a record is asked for or a job is
 * sent: without a worker a job comes straight back as flushed.
 */
#include "communication/CommunicationManager.h"

#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationTypes.h"
#include "communication/CommunicationWorker.h"
#include "communication/ConnectionInfo.h"
#include "communication/HidConnectionInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <mutex>

std::atomic<CommunicationManager*> CommunicationManager::s_instance { nullptr };

CommunicationManager* CommunicationManager::instance()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished object, without taking the mutex.
    CommunicationManager* existing = s_instance.load(std::memory_order_acquire);
    if (existing)
        return existing;
    static std::mutex creationMutex;
    std::lock_guard<std::mutex> locker(creationMutex);
    // Checked again under the mutex, since another thread may have made the instance while this
    // one waited.
    if (!s_instance.load(std::memory_order_relaxed))
        s_instance.store(new CommunicationManager, std::memory_order_release);
    return s_instance.load(std::memory_order_relaxed);
}

CommunicationManager::CommunicationManager()
    : m_executor(std::make_unique<CommunicationExecutor>())
{
    // Jobs cross threads as SystemRequest*; an unregistered type would make
    // every queued hand-over fail at run time.
    qRegisterMetaType<SystemRequest*>("SystemRequest*");

    // Relayed in the thread that emits them (see CommunicationExecutor).
    connect(m_executor.get(), &CommunicationExecutor::evt_recvMessage, this,
        &CommunicationManager::evt_recvMessage, Qt::DirectConnection);
    connect(m_executor.get(), &CommunicationExecutor::evt_logger, this, &CommunicationManager::evt_logger,
        Qt::DirectConnection);
    connect(m_executor.get(), &CommunicationExecutor::evt_linkOpened, this,
        &CommunicationManager::evt_linkOpened, Qt::DirectConnection);
    connect(m_executor.get(), &CommunicationExecutor::evt_linkLost, this, &CommunicationManager::evt_linkLost,
        Qt::DirectConnection);
    connect(m_executor.get(), &CommunicationExecutor::evt_linkClosed, this,
        &CommunicationManager::evt_linkClosed, Qt::DirectConnection);
    // Direct, so a job sent by signal is queued in the emitting thread and keeps its order with
    // that thread's sendPacket() calls.
    connect(
        this, &CommunicationManager::evt_sendPacket, this,
        [this](void* requestData) { sendPacket(static_cast<SystemRequest*>(requestData)); },
        Qt::DirectConnection);
}

CommunicationManager::~CommunicationManager()
{
    qDebug() << "CommunicationManager~";
    // Relay jobs still waiting here down to the worker, which frees them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_executor.reset();
    // And pass on the jobs the transport handed back while it ended.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The exchange overwrites its first argument on failure, hence the local copy; s_instance is
    // cleared only if it still points to this object.
    CommunicationManager* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

void CommunicationManager::setCommunicationType(int type)
{
    // For a type that has a factory this blocks until the previous worker's thread has ended, and
    // choosing the same type again also replaces the worker.
    m_executor->setCommunicationType(type);
}

int CommunicationManager::communicationType() const
{
    return m_executor->communicationType();
}

void CommunicationManager::sendPacket(SystemRequest* job)
{
    if (!job)
        return;
    if (m_executor->sendJob(job))
        return;
    // No link to carry it: handed back as a flushed queue's jobs are.
    job->setStatus(COMMUNICATION_ERROR_FLUSHED);
    emit evt_recvMessage(job);
}

// Without a worker nobody would take the record, so it is deleted here. info has to point to a
// ConnectionInfo, as the void* is cast back to that type.
void CommunicationManager::changeCommunicationInfo(const QString& text, void* info)
{
    Q_UNUSED(text)
    if (!m_executor->postToWorker(
            [info](CommunicationWorker* worker) { worker->on_changeCommunicationInfo(info); }))
        delete static_cast<ConnectionInfo*>(info);
}

void CommunicationManager::setConnectionInfo(std::unique_ptr<ConnectionInfo> info)
{
    if (!info)
        return;
    std::lock_guard<std::mutex> locker(m_infoMutex);
    // Read before the move empties info. A record set earlier for the same type is replaced.
    const int type = info->linkType;
    m_infos[type] = std::move(info);
}

// Clones under the lock, so the stored record stays available for the next connect. With USB HID
// selected and no record set, index 2 gives a new HidConnectionInfo whose index is 2; a serial
// link with no record gives null. Other link types ignore the index.
ConnectionInfo* CommunicationManager::newConnectionInfo(int index) const
{
    const int type = communicationType();
    std::unique_ptr<ConnectionInfo> made;
    {
        std::lock_guard<std::mutex> locker(m_infoMutex);
        const auto it = m_infos.find(type);
        if (it != m_infos.end())
            made = it->second->clone();
    }
    if (type == kCommunicationTypeHid) {
        if (!made)
            made = std::make_unique<HidConnectionInfo>();
        // The cast relies on the record stored under the HID type being a HidConnectionInfo.
        static_cast<HidConnectionInfo*>(made.get())->index = index;
    }
    if (!made)
        qDebug() << "no connection info set for link type" << type;
    return made.release();
}

void CommunicationManager::closeCommunication()
{
    m_executor->postToWorker([](CommunicationWorker* worker) { worker->on_closeCommunication(); });
}

int CommunicationManager::connectState() const
{
    // Read directly and not through the worker's queue, so a close or reopen still waiting there
    // does not show yet.
    return m_executor->connectState();
}

bool CommunicationManager::isConnected() const
{
    return m_executor->isConnected();
}
