#include "communication/CommunicationWHidWorker.h"

#include "communication/HidConnectionInfo.h"
#include "platform/HidMatching.h"
#include "platform/HidOpenError.h"
#include "platform/HidScan.h"
#include "platform/ThreadName.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>

using platform::HidAccess;
using platform::HidHandle;
using platform::kInvalidHidHandle;

// Process-wide, as only one HID worker exists at a time: the send loop
// releases t_sendSem after each write and waits on t_recvSem; the receive
// loop runs one reply window per count of t_sendSem and then releases
// t_recvSem.
QSemaphore t_sendSem;
QSemaphore t_recvSem;

namespace
{
constexpr int kReplyWindowMs = 100;
constexpr int kMaxSends = 4;
// The window of a job the device must not take twice: a slow device answers
// within half a second.
constexpr int kLongReplyWindowMs = 600;
constexpr int kCloseDelayMs = 500;
// Bounds the drain before a job's first write by time, not by count: every
// report a device has left pending is taken, while one that streams reports
// cannot hold the lock (and the job) for long.
constexpr auto kStaleDrainTime = std::chrono::milliseconds(4);
constexpr int kAccessRead = 1;
constexpr int kAccessReadWrite = 3;

int drainSemaphore(QSemaphore& semaphore)
{
    const int count = semaphore.available();
    semaphore.tryAcquire(count);
    return count;
}

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}
} // namespace

CommunicationWHidWorker::CommunicationWHidWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationWHidWorker::~CommunicationWHidWorker()
{
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_recvRunning = false;
        m_sendRunning = false;
        // A loop waiting in the backend for a report wakes now, not at the
        // end of its window.
        if (m_deviceHandle != kInvalidHidHandle)
            m_backend->cancelIo(m_deviceHandle);
    }
    m_wake.notify_all();
    // Wakes the receive loop waiting for a frame; a count left over is
    // drained by the next worker's start.
    t_sendSem.release();
    if (m_sendThread.joinable())
        m_sendThread.join();
    if (m_recvThread.joinable())
        m_recvThread.join();
    qDebug() << "alll thread quit";

    std::lock_guard<std::mutex> locker(m_lock);
    if (m_deviceHandle != kInvalidHidHandle) {
        m_backend->close(m_deviceHandle);
        m_deviceHandle = kInvalidHidHandle;
    }
}

void CommunicationWHidWorker::on_startThread()
{
    // Counts left by an earlier worker must not start a reply window.
    qDebug() << "t_sendSem" << drainSemaphore(t_sendSem);
    qDebug() << "t_recvSem" << drainSemaphore(t_recvSem);
    if (m_sendThread.joinable())
        return;
    // Set before the threads exist, so a destructor that follows at once
    // cannot be overtaken by a loop raising its own flag.
    m_sendRunning = true;
    m_recvRunning = true;
    m_sendThread = std::thread(&CommunicationWHidWorker::threadFuncSend, this);
    m_recvThread = std::thread(&CommunicationWHidWorker::threadFuncRecv, this);
}

void CommunicationWHidWorker::on_sendPacket(void* requestData)
{
    if (!requestData)
        return;
    auto* job = static_cast<SystemRequest*>(requestData);
    if (m_deviceGone) {
        // Sent before the device layer heard that the device is gone.
        job->setStatus(COMMUNICATION_ERROR_FLUSHED);
        emit evt_recvMessage(job);
        return;
    }
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_sendQueue.append(job);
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
    m_deviceGone = false;

    QList<SystemRequest*> flushed;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (m_deviceHandle != kInvalidHidHandle) {
            m_backend->close(m_deviceHandle);
            m_deviceHandle = kInvalidHidHandle;
        }
        flushed.swap(m_sendQueue);
        m_owed.clear();
        m_isOpen = false;
        m_connectState = kTransportClosed;
    }
    for (SystemRequest* job : qAsConst(flushed)) {
        job->setStatus(COMMUNICATION_ERROR_FLUSHED);
        emit evt_recvMessage(job);
    }

    if (!connection) {
        // Nothing to open: reported as a failed connect, as no device would be.
        std::lock_guard<std::mutex> locker(m_lock);
        m_connectState = kTransportNoDevice;
        return;
    }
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
    if (event.deviceType != platform::kDeviceTypeInterface || !m_isOpen || m_openPath.isEmpty())
        return;
    // The name does not say which interface went; the present ones do.
    for (const platform::HidDeviceInfo& device : m_backend->enumerate())
        if (device.path == m_openPath)
            return;
    qDebug() << "open HID device removed" << m_openPath;
    dropLink();
    emit evt_linkLost();
}

void CommunicationWHidWorker::dropLink()
{
    ++m_closeGeneration;
    m_closePending = false;
    m_deviceGone = true;
    QList<SystemRequest*> flushed;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_isOpen = false;
        m_connectState = kTransportClosed;
        if (m_deviceHandle != kInvalidHidHandle) {
            m_backend->close(m_deviceHandle);
            m_deviceHandle = kInvalidHidHandle;
        }
        m_openPath.clear();
        flushed.swap(m_sendQueue);
        m_owed.clear();
    }
    // Nothing queued can be answered by a device that is gone.
    for (SystemRequest* job : qAsConst(flushed)) {
        job->setStatus(COMMUNICATION_ERROR_FLUSHED);
        emit evt_recvMessage(job);
    }
}

void CommunicationWHidWorker::closeNow()
{
    m_closePending = false;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_isOpen = false;
        m_connectState = kTransportClosed;
        if (m_deviceHandle != kInvalidHidHandle) {
            qDebug() << "当前HID通讯中，关闭HANDLE";
            m_backend->close(m_deviceHandle);
            m_deviceHandle = kInvalidHidHandle;
        }
    }
    emit evt_linkClosed();
}

void CommunicationWHidWorker::scanDevices()
{
    // The loops leave the device alone while the link is not open, so the
    // enumeration and the trial opens run without the lock.
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_connectState = kTransportClosed;
        m_interfaces.clear();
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
        m_interfaces = interfaces;
        if (kept != kInvalidHidHandle) {
            m_deviceHandle = kept;
            m_openPath = keptPath;
            m_isOpen = true;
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

void CommunicationWHidWorker::threadFuncSend()
{
    // Named so that a look at the process shows which loop wakes.
    platform::setCurrentThreadName("hid-send");
    qDebug() << "threadFuncSend begin threadId = " << QThread::currentThreadId();
    std::uint8_t report[kHidReportBytes] = {};
    // A frame was written and the end of its reply window (t_recvSem) has
    // not been taken yet. The receive loop wakes this loop at that end only
    // when a job waits, so an idle link costs no wake-up per job.
    bool windowRunning = false;
    std::unique_lock<std::mutex> locker(m_lock);
    while (m_sendRunning) {
        if (windowRunning) {
            if (!t_recvSem.tryAcquire()) {
                m_wake.wait(locker);
                continue;
            }
            windowRunning = false;
        }
        if (!m_isOpen || m_sendQueue.isEmpty()) {
            m_wake.wait(locker);
            continue;
        }
        SystemRequest* job = m_sendQueue.front();
        if (job->sendCount() == 0 && m_owed.pending(linkClockMs())) {
            dropOwedReply();
            if (m_owed.pending(linkClockMs()))
                waitForInput(locker, int(std::max<qint64>(1, m_owed.waitEndsAt() - linkClockMs() + 1)));
            continue;
        }
        SystemRequest* finished = nullptr;
        bool sent = false;
        if (job->sendCount() >= kMaxSends) {
            job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
            qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(job);
            m_owed.jobEnded(*job, false, linkClockMs());
            finished = m_sendQueue.takeFirst();
        } else if (!fillHidOutputReport(report, job->txBuffer(), job->txLen())) {
            qDebug() << "frame too long for one HID report, refused:" << job->txLen();
            job->setStatus(COMMUNICATION_ERROR_FRAME_TOO_LONG);
            finished = m_sendQueue.takeFirst();
        } else {
            if (job->sendCount() == 0)
                drainStaleInput();
            if (job->delayMs() > 0)
                QThread::msleep(static_cast<unsigned long>(job->delayMs()));
            m_backend->setOutputReport(m_deviceHandle, report, kHidReportBytes);
            job->countSend();
            sent = true;
        }
        locker.unlock();
        if (finished)
            emit evt_recvMessage(finished);
        if (sent) {
            t_sendSem.release();
            windowRunning = true;
        }
        locker.lock();
    }
}

void CommunicationWHidWorker::drainStaleInput()
{
    // A reply that came after its job timed out would otherwise be taken as
    // the answer to this one.
    std::uint8_t stale[kHidReportBytes];
    const Clock::time_point end = Clock::now() + kStaleDrainTime;
    int dropped = 0;
    do {
        std::memset(stale, 0, sizeof(stale));
        if (m_backend->getInputReport(m_deviceHandle, stale, kHidReportBytes, 0) <= 0)
            break;
        ++dropped;
    } while (Clock::now() < end);
    if (dropped > 0)
        qDebug() << "stale input reports dropped:" << dropped;
}

void CommunicationWHidWorker::dropOwedReply()
{
    std::uint8_t late[kHidReportBytes] = {};
    const int bytesRead = m_backend->getInputReport(m_deviceHandle, late, kHidReportBytes, 0);
    if (bytesRead <= 0)
        return;
    const HidReply reply = parseHidInputReport(late, bytesRead);
    const int carried = std::min(reply.claimedLength, bytesRead - kHidReplyHeaderBytes);
    if (m_owed.takeLate(reply.bytes, carried, linkClockMs()))
        qDebug() << "late answer to a re-send dropped";
    else
        qDebug() << "stray reply dropped";
}

void CommunicationWHidWorker::threadFuncRecv()
{
    platform::setCurrentThreadName("hid-recv");
    qDebug() << "threadFuncRecv begin , threadId = " << QThread::currentThreadId();
    std::uint8_t report[kHidReportBytes] = {};
    while (m_recvRunning) {
        t_sendSem.acquire();
        if (!m_recvRunning)
            break;
        runReplyWindow(report);
        t_recvSem.release();
        bool jobWaiting = false;
        {
            // Taken after the release: a send loop that found no count is
            // already waiting by now.
            std::lock_guard<std::mutex> locker(m_lock);
            jobWaiting = !m_sendQueue.isEmpty();
        }
        if (jobWaiting)
            m_wake.notify_all();
    }
}

void CommunicationWHidWorker::runReplyWindow(std::uint8_t* report)
{
    std::unique_lock<std::mutex> locker(m_lock);
    // Only the first send waits long: a device that answers none of it in
    // that time has lost it, and the re-sends go at the usual pace. A device
    // known to drop copies rather than answer them late is not waited for.
    const bool patient = !m_sendQueue.isEmpty() && m_sendQueue.front()->longReplyWindow()
        && m_sendQueue.front()->sendCount() == 1 && !m_owed.lastCopyOnly();
    const Clock::time_point deadline
        = Clock::now() + std::chrono::milliseconds(patient ? kLongReplyWindowMs : kReplyWindowMs);
    while (m_recvRunning) {
        bool gotReport = false;
        SystemRequest* answered = nullptr;
        // Every report call runs under the lock, so a close or a flush never
        // pulls the handle or a job from under it; the read itself does not
        // wait, the waits below release the lock.
        if (m_isOpen) {
            std::memset(report, 0, kHidReportBytes);
            const int bytesRead = m_backend->getInputReport(m_deviceHandle, report, kHidReportBytes, 0);
            if (bytesRead > 0) {
                gotReport = true;
                if (m_sendQueue.isEmpty()) {
                    qDebug() << "recv empty";
                } else if (m_sendQueue.front()->sendCount() == 0) {
                    // The job this window was opened for was flushed by a
                    // reopen; the one in front now has not been written.
                    qDebug() << "recv before send, dropped";
                } else {
                    SystemRequest* job = m_sendQueue.front();
                    const HidReply reply = parseHidInputReport(report, bytesRead);
                    const int carried = std::min(reply.claimedLength, bytesRead - kHidReplyHeaderBytes);
                    if (!ReplyExpectation::forJob(*job).fits(reply.bytes, carried)) {
                        // Not an answer to this job (an unsolicited report, or
                        // one meant for another request): the window goes on.
                        qDebug() << "reply does not fit the request, dropped";
                        gotReport = false;
                    } else {
                        answered = m_sendQueue.takeFirst();
                        if (reply.valid) {
                            answered->setRx(reply.bytes, reply.claimedLength);
                        } else {
                            qDebug() << "recv bad reply length" << reply.claimedLength;
                            answered->setStatus(COMMUNICATION_ERROR_BAD_REPLY);
                        }
                        m_owed.jobEnded(*answered, true, linkClockMs());
                    }
                }
            }
        }
        if (gotReport) {
            locker.unlock();
            if (answered)
                emit evt_recvMessage(answered);
            return;
        }
        const int leftMs = msUntil(deadline);
        if (leftMs <= 0)
            return;
        const bool readable = m_isOpen
            ? waitForInput(locker, leftMs)
            : m_wake.wait_until(locker, deadline, [this] { return m_isOpen || stopping(); });
        if (!readable && msUntil(deadline) <= 0)
            return;
    }
}

bool CommunicationWHidWorker::waitForInput(std::unique_lock<std::mutex>& locker, int timeoutMs)
{
    const HidHandle handle = m_deviceHandle;
    const Clock::time_point start = Clock::now();
    locker.unlock();
    const bool readable = m_backend->waitForInput(handle, timeoutMs);
    locker.lock();
    if (readable || stopping())
        return readable;
    // A backend that returned before the time was up (a device gone, a
    // cancelled call) is not asked again at once.
    const Clock::time_point stepEnd
        = start + std::chrono::milliseconds(std::min(timeoutMs, platform::kHidAskStepMs));
    m_wake.wait_until(locker, stepEnd, [this] { return stopping(); });
    return false;
}
