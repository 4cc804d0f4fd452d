#pragma once

#include "communication/CommunicationReplyAssembler.h"
#include "communication/CommunicationWorker.h"
#include "communication/SendPolicy.h"

#include <QByteArray>
#include <QTimer>
#include <atomic>
#include <memory>

// Base of the links whose I/O runs in the worker's own thread (serial port,
// Bluetooth LE, TCP): the send policy decides what goes when, a single-shot
// timer wakes it when a reply window or a pause ends, a reply is handed to
// it as it arrives and the next frame goes at once. A 100 ms tick remains
// only to age jobs out while the link is down. Only the link state is read
// from other threads.
class CommunicationTickWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    static constexpr int kSendTickMs = 100;
    // While the link is down every third tick counts as a send of each job.
    static constexpr unsigned kTicksPerTurn = 3;
    // A close lets jobs queued just before it (the unlink) still go out.
    static constexpr int kCloseGraceMs = 500;
    // A frame without an answer goes out again after one turn; a job the
    // device must not take twice waits two turns for its first answer; a
    // late answer to a re-send comes about one turn after the one before.
    static constexpr LinkPacing kPacing { kSendTickMs * int(kTicksPerTurn),
        2 * kSendTickMs* int(kTicksPerTurn), 4, kSendTickMs* int(kTicksPerTurn) + kSendTickMs, 500 };

    explicit CommunicationTickWorker(QObject* parent = nullptr);
    ~CommunicationTickWorker() override;

    bool isConnected() const override { return m_connectState.load() == kTransportOpen; }
    int connectState() const override { return m_connectState.load(); }

public slots:
    void on_sendPacket(void* requestData) override;
    void on_closeCommunication() override;
    void on_timeout();

protected:
    // Makes and starts the send tick in the calling (worker) thread.
    void startSendTimer();
    // Jobs go out only while this holds.
    virtual bool linkReady() const = 0;
    // Writes one whole frame; false when the link refused it.
    virtual bool writeFrame(const QByteArray& frame) = 0;
    // Shuts the link for good (after the close grace, or when the worker's
    // thread ends).
    virtual void closeLink() = 0;
    // Runs in the worker's thread as it ends: whatever lives in that thread
    // (timers, sockets, ports) is stopped here, before the worker is deleted
    // from another thread.
    virtual void endOfThread() { closeLink(); }

    // Turning open announces the link.
    void setConnectState(int state);
    // Call from on_changeCommunicationInfo before opening anew.
    void prepareReopen();
    void takeReplyBytes(const QByteArray& bytes);
    // Part of a reply is buffered, waiting for the rest.
    bool replyInProgress() const { return m_reply.buffered() > 0; }
    // Hands every queued job back with `status`, front first.
    void flushQueue(int status);
    void funcSendMode();
    // Whether acting ticks write the "222" line.
    void setLogTicks(bool on) { m_logTicks = on; }

    // The four bytes some devices send on their own; never a reply.
    static bool isLinkNotice(const QByteArray& bytes);

private:
    void expireQueued();
    void closeNow();
    void deliverReply(const QByteArray& frame);
    void on_lengthlessTimeout();

    std::unique_ptr<QTimer> m_sendTimer;
    std::unique_ptr<QTimer> m_closeTimer;
    // Completes a reply that came without a usable length once nothing more
    // has arrived for one tick.
    std::unique_ptr<QTimer> m_lengthlessTimer;
    // Wakes the policy when the wait it asked for ends.
    std::unique_ptr<QTimer> m_policyTimer;
    SendPolicy m_policy { kPacing };
    unsigned m_tickCount = 0;
    bool m_logTicks = true;
    CommunicationReplyAssembler m_reply;
    std::atomic<int> m_connectState { kTransportClosed }; // read from any thread
};
