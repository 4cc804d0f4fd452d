#pragma once

#include "communication/ReplyPairing.h"
#include "communication/SystemRequest.h"

#include <QList>
#include <QtGlobal>

// How one kind of link paces its jobs. All times on linkClockMs.
struct LinkPacing {
    // A copy not answered within this goes again.
    int replyWindowMs = 100;
    // The first copy of a job the device must not take twice waits this
    // long: a slow device answers within it.
    int longReplyWindowMs = 600;
    int maxSends = 4;
    // A late answer to a re-send comes within this of the job's end or of
    // the late answer before it.
    int owedGapMs = 200;
    // And all of them within this of the job's end.
    int owedWindowMs = 500;
    // The shortest window for a device that drops copies rather than
    // answering them late.
    int lossyReplyWindowMs = 100;
};

// What a link sends next, decided from what was sent, answered and late:
// one job on the wire at a time, the front of the queue; a copy that is not
// answered within its window goes again, up to maxSends; a job waits out its
// pause after the job before it ended; the next job is held back while
// answers to the last one's re-sends are still owed, and those are dropped
// as they come. A device seen to answer every copy late has its reply window
// widened to the lateness seen (never past the long window), so it is not
// sent a copy it is still answering; one seen to answer only the last copy
// is not waited for: its lost copies go again after a few times the time
// its answers take. Pure state: the link's thread does the I/O, asks
// next() what to do and tells written() and take() what happened.
class SendPolicy
{
public:
    enum class Action {
        Idle, // nothing to send: wait for a job
        Write, // write the front job's frame now
        Wait, // wait until untilMs; a report read meanwhile goes to take()
        TimedOut, // the front job was given up: it is off the queue, hand it back
    };
    struct Step {
        Action action = Action::Idle;
        SystemRequest* job = nullptr;
        qint64 untilMs = 0;
        // While waiting, a report may come that take() wants: a reply to the
        // job on the wire or an owed late answer. A plain pause listens to
        // nothing.
        bool listening = false;
    };
    enum class Reply {
        Answer, // the front job's answer: it is off the queue
        Late, // an owed answer to an ended job's re-send, dropped
        Stray, // no job's answer (unsolicited, or sent before its job): dropped
    };

    explicit SendPolicy(LinkPacing pacing);

    void queue(SystemRequest* job, qint64 nowMs);
    // Every queued job, front first; nothing is owed afterwards.
    QList<SystemRequest*> takeAll();
    bool isEmpty() const { return m_queue.isEmpty(); }
    int size() const { return m_queue.size(); }
    const QList<SystemRequest*>& queued() const { return m_queue; }

    Step next(qint64 nowMs);
    // The front job's frame has just been written.
    void written(qint64 nowMs);
    // Takes the front job off unsent, with this status (a frame the link cannot carry).
    SystemRequest* refuseFront(int status, qint64 nowMs);
    // A report's reply bytes (len of them carried). On Answer, *answered is
    // the job, with neither rx nor status set: the link sets them.
    Reply take(const unsigned char* reply, int len, qint64 nowMs, SystemRequest** answered = nullptr);
    // A new link: nothing owed, nothing known of the device.
    void resetLink();

    // The window a plain copy is given now (widened for a late device).
    int replyWindowMs() const;
    bool lastCopyOnly() const { return m_lastCopyOnly; }

private:
    void jobEnded(const SystemRequest& job, bool answered, qint64 nowMs);
    bool owedPending(qint64 nowMs);
    bool takeLate(const unsigned char* reply, int len, qint64 nowMs);
    void frontChanged(qint64 nowMs) { m_frontSinceMs = nowMs; }
    int owedGapMs() const { return m_pacing.owedGapMs + replyWindowMs() - m_pacing.replyWindowMs; }

    const LinkPacing m_pacing;
    QList<SystemRequest*> m_queue; // oldest first
    qint64 m_frontSinceMs = 0; // the front job's pause runs from here
    qint64 m_firstSendMs = 0; // of the front job
    qint64 m_lastSendMs = 0;

    // Owed late answers of the job that ended last.
    ReplyExpectation m_owedForm;
    int m_owed = 0;
    int m_owedAtEnd = 0;
    bool m_endedAnswered = false;
    qint64 m_answeredAfterMs = 0; // from its first send
    qint64 m_owedUntilMs = 0;
    qint64 m_owedNextByMs = 0;

    // What the device showed of itself on this link.
    bool m_lastCopyOnly = false;
    int m_lateMs = 0; // it answers every copy this late (0: not seen)
    qint64 m_answerMs = -1; // the last answer came this long after its copy
};
