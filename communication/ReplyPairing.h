#pragma once

#include "communication/SystemRequest.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

// Which reply a job may take, judged from its frame alone: a read takes a
// data reply about the module it reads, or a refusal; a write takes an
// acknowledge or a refusal. Reply bytes 2, 3, 4 and 6 are never looked at,
// since a device need not fill them.
class ReplyExpectation
{
public:
    ReplyExpectation() = default;
    static ReplyExpectation forFrame(const unsigned char* frame, int frameLen);
    static ReplyExpectation forJob(const SystemRequest& job) { return forFrame(job.txBuffer(), job.txLen()); }

    bool fits(const unsigned char* reply, int len) const;
    bool fits(const QByteArray& reply) const
    {
        return fits(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
    }

    bool isRead() const { return m_read; }
    int module() const { return m_module; }

private:
    bool m_valid = false;
    bool m_read = false;
    int m_module = -1;
};

// The answers a link still owes for re-sends of a job that has ended: a
// slow device answers every copy it was sent, and those late answers must
// not be taken by the next job. The link holds the next job back while
// answers are owed and drops the ones that come; it gives up waiting when
// none has come for one re-send period (the device answered the last copy
// only) or when the owed window has passed. A device seen to answer only
// the last copy is not waited for again until a late answer shows otherwise.
class OwedReplies
{
public:
    static constexpr int kOwedWindowMs = 500;

    // `gapMs`: how long after the job's end, or after the last late answer,
    // the next one may still come.
    explicit OwedReplies(int gapMs)
        : m_gapMs(gapMs)
    {
    }

    // The job ended after `sends` copies (answered, or timed out when
    // `answered` is false: then every copy is owed).
    void jobEnded(const SystemRequest& job, bool answered, qint64 nowMs);
    // Answers are still owed and may still come.
    bool pending(qint64 nowMs);
    // A reply that came while answers are owed: true when it is one of them
    // (and is now paid).
    bool takeLate(const unsigned char* reply, int len, qint64 nowMs);
    // While answers are pending: when (on linkClockMs) waiting for the next
    // one ends.
    qint64 waitEndsAt() const { return std::min(m_until, m_nextBy); }
    // The device has been seen to answer only the last copy of a job: a copy
    // it has not answered within one window it did not take, so sending it
    // again is safe without waiting longer.
    bool lastCopyOnly() const { return m_lastCopyOnly; }
    // A new link: nothing owed, nothing known of the device.
    void clear()
    {
        m_owed = 0;
        m_lastCopyOnly = false;
    }

private:
    int m_gapMs;
    ReplyExpectation m_form;
    int m_owed = 0;
    int m_owedAtEnd = 0;
    bool m_fromAnswer = false;
    bool m_lastCopyOnly = false;
    qint64 m_until = 0;
    qint64 m_nextBy = 0;
};

// Monotonic milliseconds for the owed windows.
qint64 linkClockMs();
