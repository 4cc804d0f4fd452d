#pragma once

#include "communication/CommunicationWorker.h"
#include "communication/HidReport.h"
#include "communication/SendPolicy.h"
#include "platform/DeviceChangeSource.h"
#include "platform/HidBackend.h"

#include <QVector>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The USB HID link. Its slots run in the transport thread (on_sendPacket
// also in the thread that sends, see queuesJobsInAnyThread); one link loop
// runs on a thread of its own from on_startThread until the worker is
// destroyed, doing the I/O the send policy asks for: it writes a job's
// report, waits for input while a reply or a late answer may come, and
// sleeps on a condition while it has nothing to write or a job's pause runs.
// The lock guards the policy (the queue), the handle and the in-flight mark;
// no report call, wait or drain runs with it held.
class CommunicationWHidWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    static constexpr LinkPacing kPacing { 100, 600, 4, 200, 500, 25 };

    explicit CommunicationWHidWorker(QObject* parent = nullptr);
    // Stops the loop and waits for it (it wakes at once), then closes the
    // device; the base frees the jobs still queued.
    ~CommunicationWHidWorker() override;

    bool isConnected() const override { return m_connectState.load() == kTransportOpen; }
    // 0 closed or scanning, 1 open, 4 no matching device found.
    int connectState() const override { return m_connectState.load(); }
    bool queuesJobsInAnyThread() const override { return true; }

public slots:
    void on_startThread() override;
    // Safe in any thread: it only queues the job for the loop.
    void on_sendPacket(void* requestData) override;
    // info is a HidConnectionInfo*; any other record is refused (state 4).
    void on_changeCommunicationInfo(void* info) override;
    // The handle is closed 500 ms later, so jobs queued just before (the
    // unlink write) still go out; an open in the meantime cancels it.
    void on_closeCommunication() override;
    // A device went away: if it is the open one, the link ends at once.
    void on_deviceRemoved(const platform::DeviceChangeEvent& event);

private:
    struct TakenReport {
        std::array<std::uint8_t, kHidReportBytes> bytes {};
        int length = 0;
    };

    void runLinkLoop();
    // With m_lock held on entry and return; released around the I/O.
    void writeFront(std::unique_lock<std::mutex>& locker, SystemRequest* job);
    void listen(std::unique_lock<std::mutex>& locker, qint64 untilMs);
    // Reads the report the device has ready, or with `drain` every one for
    // a few milliseconds (no read waits). Called without the lock.
    std::vector<TakenReport> readReady(platform::HidHandle handle, bool drain);
    // Hands the reports to the policy, in the order read; the jobs they
    // answer go to `done`.
    void takeReports(const std::vector<TakenReport>& reports, QList<SystemRequest*>* done);
    // After a call made without the lock: a handle the link let go of in
    // the meantime is closed now. True when the link is as it was.
    bool callReturned(std::unique_lock<std::mutex>& locker, std::uint64_t generation);
    void handBack(const QList<SystemRequest*>& jobs);

    void scanDevices();
    platform::HidHandle openDevice(const platform::HidDeviceInfo& device, int access) const;
    void closeNow();
    // Ends the open link: the handle goes (now, or when the call in flight
    // returns), the queued jobs come back flushed, nothing is owed.
    void endLink(int state);

    std::shared_ptr<platform::HidBackend> m_backend = platform::hidBackend();
    std::thread m_loopThread; // started in on_startThread, joined by the destructor

    // Transport thread only.
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    int m_deviceIndex = 0;
    std::uint64_t m_closeGeneration = 0;
    bool m_closePending = false;
    QString m_openPath; // the kept device's path, while open
    std::shared_ptr<platform::DeviceChangeSource> m_deviceChanges;

    mutable std::mutex m_lock;
    // Signalled when a job is queued, the link opens or ends, and at
    // shutdown: the loop sleeps on it while idle or while a pause runs.
    std::condition_variable m_wake;
    SendPolicy m_policy { kPacing }; // guarded by m_lock
    platform::HidHandle m_deviceHandle = platform::kInvalidHidHandle; // guarded by m_lock
    // The handle the loop is in a report call on (guarded by m_lock); let
    // go of meanwhile, it waits in m_handleToClose for the call to return.
    platform::HidHandle m_inFlightHandle = platform::kInvalidHidHandle;
    platform::HidHandle m_handleToClose = platform::kInvalidHidHandle; // guarded by m_lock
    // Counts each end and start of a link (guarded by m_lock): a call that
    // returns to another generation's link drops what it got.
    std::uint64_t m_linkGeneration = 0;
    bool m_stopping = false; // guarded by m_lock
    // The open device was unplugged; until the next open, jobs come back at
    // once (guarded by m_lock).
    bool m_deviceGone = false;
    // The one link state, written under m_lock, read from any thread.
    std::atomic<int> m_connectState { kTransportClosed };
};
