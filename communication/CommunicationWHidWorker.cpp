#include "communication/CommunicationWHidWorker.h"

#include "communication/HidConnectionInfo.h"
#include "platform/HidMatching.h"
#include "platform/HidOpenError.h"
#include "platform/HidScan.h"
#include "platform/ThreadName.h"

#include <QDebug>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

using platform::HidAccess;
using platform::HidHandle;
using platform::kInvalidHidHandle;

namespace
{
constexpr int kCloseDelayMs = 500;
// Bounds a read of what the device has ready by time, not by count: every
// report a device has left pending is taken, while one that streams reports
// cannot hold the loop (and the job) for long.
constexpr qint64 kReadyReadMs = 4;
constexpr int kAccessRead = 1;
constexpr int kAccessReadWrite = 3;

std::chrono::steady_clock::time_point clockPointOf(qint64 linkMs)
{
    return std::chrono::steady_clock::now()
        + std::chrono::milliseconds(std::max<qint64>(0, linkMs - linkClockMs()));
}
} // namespace

CommunicationWHidWorker::CommunicationWHidWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationWHidWorker::~CommunicationWHidWorker()
{
    HidHandle busy = kInvalidHidHandle;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_stopping = true;
        busy = m_inFlightHandle;
    }
    m_wake.notify_all();
    // A loop waiting in the backend for a report wakes now, not at the end
    // of its window.
    if (busy != kInvalidHidHandle)
        m_backend->cancelIo(busy);
    if (m_loopThread.joinable())
        m_loopThread.join();
    qDebug() << "alll thread quit";

    // The loop has ended: nothing else uses the handles now.
    for (HidHandle handle : { m_deviceHandle, m_handleToClose })
        if (handle != kInvalidHidHandle)
            m_backend->close(handle);
    m_deviceHandle = kInvalidHidHandle;
    m_handleToClose = kInvalidHidHandle;
    // The base frees what is still queued.
    m_sendQueue = m_policy.takeAll();
}

void CommunicationWHidWorker::on_startThread()
{
    if (m_loopThread.joinable())
        return;
    m_loopThread = std::thread(&CommunicationWHidWorker::runLinkLoop, this);
}

void CommunicationWHidWorker::on_sendPacket(void* requestData)
{
    if (!requestData)
        return;
    auto* job = static_cast<SystemRequest*>(requestData);
    bool gone = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        gone = m_deviceGone;
        if (!gone)
            m_policy.queue(job, linkClockMs());
    }
    if (gone) {
        // Sent before the device layer heard that the device is gone. Handed
        // back from the transport thread: a sender's call may hold the
        // executor's lock, and no receiver runs under it.
        job->setStatus(COMMUNICATION_ERROR_FLUSHED);
        if (QThread::currentThread() == thread())
            emit evt_recvMessage(job);
        else
            QMetaObject::invokeMethod(
                this, [this, job] { emit evt_recvMessage(job); }, Qt::QueuedConnection);
        return;
    }
    m_wake.notify_all();
}

void CommunicationWHidWorker::on_changeCommunicationInfo(void* info)
{
    qDebug() << "on_changeCommunicationInfo";
    const std::unique_ptr<HidConnectionInfo> connection
        = takeConnectionInfo<HidConnectionInfo>(info, kCommunicationTypeHid);

    ++m_closeGeneration;
    m_closePending = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_deviceGone = false;
    }
    m_openPath.clear();
    // Nothing to open: reported as a failed connect, as no device would be.
    endLink(connection ? kTransportClosed : kTransportNoDevice);
    if (!connection)
        return;
    if (!m_deviceChanges) {
        m_deviceChanges = platform::deviceChangeSource();
        connect(m_deviceChanges.get(), &platform::DeviceChangeSource::evt_deviceRemoveComplete, this,
            &CommunicationWHidWorker::on_deviceRemoved, Qt::QueuedConnection);
    }
    m_vendorId = connection->vendorId;
    m_productId = connection->productId;
    m_deviceIndex = connection->index;
    scanDevices();
}

void CommunicationWHidWorker::on_closeCommunication()
{
    if (m_closePending)
        return;
    m_closePending = true;
    const std::uint64_t generation = m_closeGeneration;
    QTimer::singleShot(kCloseDelayMs, this, [this, generation] {
        if (generation == m_closeGeneration)
            closeNow();
    });
}

void CommunicationWHidWorker::on_deviceRemoved(const platform::DeviceChangeEvent& event)
{
    if (event.deviceType != platform::kDeviceTypeInterface || !isConnected() || m_openPath.isEmpty())
        return;
    // The name does not say which interface went; the present ones do.
    for (const platform::HidDeviceInfo& device : m_backend->enumerate())
        if (device.path == m_openPath)
            return;
    qDebug() << "open HID device removed" << m_openPath;
    ++m_closeGeneration;
    m_closePending = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_deviceGone = true;
    }
    m_openPath.clear();
    // Nothing queued can be answered by a device that is gone.
    endLink(kTransportClosed);
    emit evt_linkLost();
}

void CommunicationWHidWorker::closeNow()
{
    m_closePending = false;
    m_openPath.clear();
    qDebug() << "当前HID通讯中，关闭HANDLE";
    endLink(kTransportClosed);
    emit evt_linkClosed();
}

void CommunicationWHidWorker::endLink(int state)
{
    QList<SystemRequest*> flushed;
    HidHandle closeHere = kInvalidHidHandle;
    HidHandle wake = kInvalidHidHandle;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        ++m_linkGeneration;
        flushed = m_policy.takeAll();
        m_policy.resetLink();
        const HidHandle handle = m_deviceHandle;
        m_deviceHandle = kInvalidHidHandle;
        if (handle != kInvalidHidHandle && handle == m_inFlightHandle) {
            // The loop is in a call on it: the handle goes when it returns.
            m_handleToClose = handle;
            wake = handle;
        } else {
            closeHere = handle;
        }
        m_connectState = state;
    }
    m_wake.notify_all();
    if (wake != kInvalidHidHandle)
        m_backend->cancelIo(wake);
    if (closeHere != kInvalidHidHandle)
        m_backend->close(closeHere);
    for (SystemRequest* job : qAsConst(flushed))
        job->setStatus(COMMUNICATION_ERROR_FLUSHED);
    handBack(flushed);
}

void CommunicationWHidWorker::handBack(const QList<SystemRequest*>& jobs)
{
    for (SystemRequest* job : jobs)
        emit evt_recvMessage(job);
}

void CommunicationWHidWorker::scanDevices()
{
    // The loop leaves the device alone while the link is not open, so the
    // enumeration and the trial opens run without the lock.
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_connectState = kTransportClosed;
    }
    // Only the device's own interfaces are opened: the user's keyboards and
    // security keys are no business of this program.
    const platform::ProcessorScan scan = platform::scanForProcessor(*m_backend, m_vendorId, m_productId);
    const QVector<platform::HidDeviceInfo>& interfaces = scan.openable;
    qDebug() << "111***111";
    for (const platform::RefusedInterface& refused : scan.refused) {
        qDebug() << "m_hCom open failed";
        qWarning().noquote() << QStringLiteral("%1: %2").arg(
            refused.path, platform::systemErrorText(refused.error));
    }

    HidHandle kept = kInvalidHidHandle;
    QString keptPath;
    for (const platform::HidDeviceInfo& device : interfaces) {
        qDebug() << "m_index = " << m_deviceIndex;
        if (m_deviceIndex == 0) {
            kept = openDevice(device, kAccessReadWrite);
            keptPath = device.path;
            break;
        }
        --m_deviceIndex;
    }

    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (kept != kInvalidHidHandle) {
            ++m_linkGeneration;
            m_deviceHandle = kept;
            m_openPath = keptPath;
            m_connectState = kTransportOpen;
            qDebug() << "connect success";
        } else {
            qDebug() << "222***222";
            m_connectState = kTransportNoDevice;
        }
    }
    if (kept != kInvalidHidHandle) {
        m_wake.notify_all();
        emit evt_linkOpened();
    }
}

HidHandle CommunicationWHidWorker::openDevice(const platform::HidDeviceInfo& device, int access) const
{
    const HidAccess mode = access == kAccessRead ? HidAccess::Read
        : access == kAccessReadWrite             ? HidAccess::ReadWrite
                                                 : HidAccess::Write;
    int error = 0;
    const HidHandle handle = m_backend->open(device.path, mode, &error);
    if (handle == kInvalidHidHandle) {
        qDebug() << "m_hCom open failed";
        qWarning().noquote() << QStringLiteral("%1: %2").arg(device.path, platform::systemErrorText(error));
        return kInvalidHidHandle;
    }
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (m_backend->attributes(handle, &vendorId, &productId)
        && platform::matchesHidIds(vendorId, productId, m_vendorId, m_productId)) {
        qDebug() << "find 8888 1234";
        return handle;
    }
    m_backend->close(handle);
    return kInvalidHidHandle;
}

void CommunicationWHidWorker::runLinkLoop()
{
    // Named so that a look at the process shows which loop wakes.
    platform::setCurrentThreadName("hid-link");
    qDebug() << "link loop begin, threadId =" << QThread::currentThreadId();
    std::unique_lock<std::mutex> locker(m_lock);
    while (!m_stopping) {
        if (m_deviceHandle == kInvalidHidHandle) {
            m_wake.wait(locker);
            continue;
        }
        const SendPolicy::Step step = m_policy.next(linkClockMs());
        switch (step.action) {
        case SendPolicy::Action::Idle:
            m_wake.wait(locker);
            break;
        case SendPolicy::Action::TimedOut:
            qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(step.job);
            locker.unlock();
            emit evt_recvMessage(step.job);
            locker.lock();
            break;
        case SendPolicy::Action::Wait:
            if (step.listening) {
                listen(locker, step.untilMs);
            } else {
                // A pause: only an end of the link or the shutdown cuts it short.
                const std::uint64_t generation = m_linkGeneration;
                m_wake.wait_until(locker, clockPointOf(step.untilMs),
                    [&] { return m_stopping || generation != m_linkGeneration; });
            }
            break;
        case SendPolicy::Action::Write:
            writeFront(locker, step.job);
            break;
        }
    }
}

void CommunicationWHidWorker::writeFront(std::unique_lock<std::mutex>& locker, SystemRequest* job)
{
    std::uint8_t report[kHidReportBytes] = {};
    if (!fillHidOutputReport(report, job->txBuffer(), job->txLen())) {
        qDebug() << "frame too long for one HID report, refused:" << job->txLen();
        SystemRequest* refused = m_policy.refuseFront(COMMUNICATION_ERROR_FRAME_TOO_LONG, linkClockMs());
        locker.unlock();
        emit evt_recvMessage(refused);
        locker.lock();
        return;
    }
    const HidHandle handle = m_deviceHandle;
    const std::uint64_t generation = m_linkGeneration;
    if (job->sendCount() == 0) {
        // Whatever the device left pending (late answers, stray reports) is
        // taken now and told to the policy, so that none is read as this
        // job's answer.
        m_inFlightHandle = handle;
        locker.unlock();
        const std::vector<TakenReport> stale = readReady(handle, true);
        locker.lock();
        if (!callReturned(locker, generation))
            return;
        QList<SystemRequest*> none;
        takeReports(stale, &none);
        if (!stale.empty())
            qDebug() << "stale input reports taken:" << int(stale.size());
    }
    m_inFlightHandle = handle;
    locker.unlock();
    const bool written = m_backend->setOutputReport(handle, report, kHidReportBytes);
    locker.lock();
    if (!callReturned(locker, generation))
        return;
    if (!written)
        qDebug() << "write failed";
    // Counted either way: a copy the device did not take is one it cannot answer.
    m_policy.written(linkClockMs());
}

void CommunicationWHidWorker::listen(std::unique_lock<std::mutex>& locker, qint64 untilMs)
{
    const HidHandle handle = m_deviceHandle;
    const std::uint64_t generation = m_linkGeneration;
    const qint64 start = linkClockMs();
    const int timeoutMs = int(std::max<qint64>(1, untilMs - start));
    m_inFlightHandle = handle;
    locker.unlock();
    const bool readable = m_backend->waitForInput(handle, timeoutMs);
    std::vector<TakenReport> reports;
    if (readable)
        reports = readReady(handle, false);
    locker.lock();
    if (!callReturned(locker, generation))
        return;
    QList<SystemRequest*> answered;
    takeReports(reports, &answered);
    if (!answered.isEmpty()) {
        locker.unlock();
        handBack(answered);
        locker.lock();
        return;
    }
    if (!readable && linkClockMs() < untilMs) {
        // A backend that returned before the time was up (a device gone, a
        // cancelled call) is not asked again at once.
        const qint64 stepEnd = start + std::min(timeoutMs, platform::kHidAskStepMs);
        m_wake.wait_until(
            locker, clockPointOf(stepEnd), [&] { return m_stopping || generation != m_linkGeneration; });
    }
}

std::vector<CommunicationWHidWorker::TakenReport> CommunicationWHidWorker::readReady(
    HidHandle handle, bool drain)
{
    std::vector<TakenReport> reports;
    const qint64 end = linkClockMs() + kReadyReadMs;
    do {
        TakenReport taken;
        const int bytesRead = m_backend->getInputReport(handle, taken.bytes.data(), kHidReportBytes, 0);
        if (bytesRead <= 0)
            break;
        taken.length = bytesRead;
        reports.push_back(taken);
    } while (drain && linkClockMs() < end);
    return reports;
}

void CommunicationWHidWorker::takeReports(
    const std::vector<TakenReport>& reports, QList<SystemRequest*>* done)
{
    for (const TakenReport& taken : reports) {
        const HidReply reply = parseHidInputReport(taken.bytes.data(), taken.length);
        const int carried = std::max(0, std::min(reply.claimedLength, taken.length - kHidReplyHeaderBytes));
        SystemRequest* answered = nullptr;
        switch (m_policy.take(reply.bytes, carried, linkClockMs(), &answered)) {
        case SendPolicy::Reply::Late:
            qDebug() << "late answer to a re-send dropped";
            break;
        case SendPolicy::Reply::Stray:
            // An unsolicited report, one for a job not written yet, or one
            // meant for another request.
            qDebug() << "reply fits no job, dropped";
            break;
        case SendPolicy::Reply::Answer:
            if (reply.valid) {
                answered->setRx(reply.bytes, reply.claimedLength);
            } else {
                qDebug() << "recv bad reply length" << reply.claimedLength;
                answered->setStatus(COMMUNICATION_ERROR_BAD_REPLY);
            }
            done->append(answered);
            break;
        }
    }
}

bool CommunicationWHidWorker::callReturned(std::unique_lock<std::mutex>& locker, std::uint64_t generation)
{
    m_inFlightHandle = kInvalidHidHandle;
    if (m_handleToClose != kInvalidHidHandle) {
        const HidHandle handle = m_handleToClose;
        m_handleToClose = kInvalidHidHandle;
        locker.unlock();
        m_backend->close(handle);
        locker.lock();
    }
    return !m_stopping && generation == m_linkGeneration;
}
