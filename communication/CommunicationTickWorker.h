#pragma once

#include "communication/CommunicationReplyAssembler.h"
#include "communication/CommunicationWorker.h"
#include "communication/ReplyPairing.h"

#include <QByteArray>
#include <QTimer>
#include <atomic>
#include <memory>

// Base of the links that time their send queue out with a 100 ms tick
// instead of loops of their own (serial port, Bluetooth LE, TCP). A reply is
// taken as it arrives and the next frame goes at once; the tick only paces
// re-sends. Everything runs in
// the worker's thread; only the link state is read from other threads.
class CommunicationTickWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    static constexpr int kSendTickMs = 100;
    // A frame without an answer goes out again on the third tick after it.
    static constexpr unsigned kTicksPerTurn = 3;
    static constexpr int kMaxSends = 4;
    // Turns between the first and the second send of a job the device must
    // not take twice.
    static constexpr int kLongWindowTurns = 2;
    // A close lets jobs queued just before it (the unlink) still go out.
    static constexpr int kCloseGraceMs = 500;
    // A late answer to a re-send comes about one turn after the one before.
    static constexpr int kOwedGapMs = kSendTickMs * int(kTicksPerTurn) + kSendTickMs;

    // Link states as connectState reports them.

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
    void sendWaitingJob();
    void closeNow();
    void deliverReply(const QByteArray& frame);
    void on_lengthlessTimeout();

    std::unique_ptr<QTimer> m_sendTimer;
    std::unique_ptr<QTimer> m_closeTimer;
    // Completes a reply that came without a usable length once nothing more
    // has arrived for one tick.
    std::unique_ptr<QTimer> m_lengthlessTimer;
    // Sends the front job once the late answers owed for the last one can
    // no longer come, rather than at the next turn.
    std::unique_ptr<QTimer> m_owedTimer;
    OwedReplies m_owed { kOwedGapMs };
    unsigned m_tickCount = 0;
    int m_idleTurns = 0; // turns the front job has waited since its last send
    bool m_logTicks = true;
    CommunicationReplyAssembler m_reply;
    std::atomic<int> m_connectState { kTransportClosed }; // read from any thread
};
