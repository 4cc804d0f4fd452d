#pragma once

#include "communication/CommunicationWorker.h"
#include "communication/HidReport.h"
#include "communication/ReplyPairing.h"
#include "platform/DeviceChangeSource.h"
#include "platform/HidBackend.h"

#include <QVector>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// The USB HID link. Its slots run in the transport thread; the send loop and
// the receive loop run on threads of their own from on_startThread until the
// worker is destroyed, handing the turn to each other through t_sendSem and
// t_recvSem so that exactly one frame is on the wire. Both sleep only on
// events: the send loop until a job can go, the receive loop until a frame
// was written and then until its reply is readable or its window ends.
class CommunicationWHidWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    explicit CommunicationWHidWorker(QObject* parent = nullptr);
    // Stops both loops and waits for them (normally well within 200 ms),
    // then closes the device; the base frees the jobs still queued.
    ~CommunicationWHidWorker() override;

    bool isConnected() const override { return m_isOpen.load(); }
    // 0 closed or scanning, 1 open, 4 no matching device found.
    int connectState() const override { return m_connectState.load(); }

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    // info is a HidConnectionInfo*; any other record is refused (state 4).
    void on_changeCommunicationInfo(void* info) override;
    // The handle is closed 500 ms later, so jobs queued just before (the
    // unlink write) still go out; an open in the meantime cancels it.
    void on_closeCommunication() override;
    // A device went away: if it is the open one, the link ends at once.
    void on_deviceRemoved(const platform::DeviceChangeEvent& event);

private:
    // One re-send period (a reply window and the loops' turn) and some slack.
    static constexpr int kOwedGapMs = 200;

    void threadFuncSend();
    void threadFuncRecv();
    void runReplyWindow(std::uint8_t* report);
    // Waits, with m_lock released, until input may be readable on the open
    // device (true) or timeoutMs have passed. Called and returns with the
    // lock held.
    bool waitForInput(std::unique_lock<std::mutex>& locker, int timeoutMs);
    bool stopping() const { return !m_sendRunning || !m_recvRunning; }
    void scanDevices();
    platform::HidHandle openDevice(const platform::HidDeviceInfo& device, int access) const;
    void drainStaleInput();
    void dropOwedReply();
    void closeNow();
    // Closes the device and hands back every queued job flushed.
    void dropLink();

    std::shared_ptr<platform::HidBackend> m_backend = platform::hidBackend();

    std::atomic<bool> m_recvRunning { false };
    std::atomic<bool> m_sendRunning { false };
    std::thread m_sendThread; // started in on_startThread, joined by the destructor
    std::thread m_recvThread; // likewise

    // Transport thread only.
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    int m_deviceIndex = 0;
    std::uint64_t m_closeGeneration = 0;
    bool m_closePending = false;
    QString m_openPath; // the kept device's path, while open
    // The open device was unplugged; until the next open, jobs come back at once.
    bool m_deviceGone = false;
    std::shared_ptr<platform::DeviceChangeSource> m_deviceChanges;

    // m_lock guards the send queue, m_deviceHandle, m_interfaces and the
    // writes of m_isOpen and m_connectState; those two are atomic as well so
    // that the device thread reads them without waiting behind a report call.
    mutable std::mutex m_lock;
    // Signalled when a job is queued, the link opens, a reply window ends
    // with a job waiting, and at shutdown: the send loop sleeps on it while
    // it has nothing to write; a reply window on a closed link sleeps on it.
    std::condition_variable m_wake;
    platform::HidHandle m_deviceHandle = platform::kInvalidHidHandle;
    QVector<platform::HidDeviceInfo> m_interfaces;
    // Late answers to the re-sends of the job that ended last; the next job
    // waits for them (guarded by m_lock).
    OwedReplies m_owed { kOwedGapMs };
    std::atomic<bool> m_isOpen { false };
    std::atomic<int> m_connectState { kTransportClosed };
};
