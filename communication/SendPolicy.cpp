#include "communication/SendPolicy.h"

#include <algorithm>

SendPolicy::SendPolicy(LinkPacing pacing)
    : m_pacing(pacing)
{
}

void SendPolicy::queue(SystemRequest* job, qint64 nowMs)
{
    if (!job)
        return;
    if (m_queue.isEmpty())
        frontChanged(nowMs);
    m_queue.append(job);
}

QList<SystemRequest*> SendPolicy::takeAll()
{
    QList<SystemRequest*> jobs;
    jobs.swap(m_queue);
    m_owed = 0;
    return jobs;
}

SendPolicy::Step SendPolicy::next(qint64 nowMs)
{
    Step step;
    if (m_queue.isEmpty())
        return step;
    SystemRequest* job = m_queue.front();
    step.job = job;
    if (job->sendCount() == 0) {
        if (owedPending(nowMs)) {
            step.action = Action::Wait;
            step.untilMs = std::min(m_owedUntilMs, m_owedNextByMs) + 1;
            step.listening = true;
            return step;
        }
        const qint64 pauseEnd = m_frontSinceMs + std::max(0, job->delayMs());
        if (nowMs < pauseEnd) {
            step.action = Action::Wait;
            step.untilMs = pauseEnd;
            return step;
        }
        step.action = Action::Write;
        return step;
    }
    // Only the first copy of a marked job waits long: a device that answers
    // none of it in that time has lost it, and the re-sends go at the usual
    // pace. A device known to drop copies rather than answer them late is
    // not waited for.
    const bool patient = job->longReplyWindow() && job->sendCount() == 1 && !m_lastCopyOnly;
    const int window = patient ? std::max(m_pacing.longReplyWindowMs, replyWindowMs()) : replyWindowMs();
    if (nowMs < m_lastSendMs + window) {
        step.action = Action::Wait;
        step.untilMs = m_lastSendMs + window;
        step.listening = true;
        return step;
    }
    if (job->sendCount() >= m_pacing.maxSends) {
        m_queue.removeFirst();
        job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
        jobEnded(*job, false, nowMs);
        frontChanged(nowMs);
        step.action = Action::TimedOut;
        return step;
    }
    step.action = Action::Write;
    return step;
}

void SendPolicy::written(qint64 nowMs)
{
    if (m_queue.isEmpty())
        return;
    SystemRequest* job = m_queue.front();
    if (job->sendCount() == 0)
        m_firstSendMs = nowMs;
    job->countSend();
    m_lastSendMs = nowMs;
}

SystemRequest* SendPolicy::refuseFront(int status, qint64 nowMs)
{
    if (m_queue.isEmpty())
        return nullptr;
    SystemRequest* job = m_queue.takeFirst();
    job->setStatus(status);
    frontChanged(nowMs);
    return job;
}

SendPolicy::Reply SendPolicy::take(
    const unsigned char* reply, int len, qint64 nowMs, SystemRequest** answered)
{
    if (answered)
        *answered = nullptr;
    if (takeLate(reply, len, nowMs))
        return Reply::Late;
    // A job not written yet (the one its reply was meant for was flushed by
    // a reopen) has no answer on the way.
    if (m_queue.isEmpty() || m_queue.front()->sendCount() == 0)
        return Reply::Stray;
    SystemRequest* job = m_queue.front();
    if (!ReplyExpectation::forJob(*job).fits(reply, len))
        return Reply::Stray;
    m_queue.removeFirst();
    m_answerMs = nowMs - m_lastSendMs;
    jobEnded(*job, true, nowMs);
    frontChanged(nowMs);
    if (answered)
        *answered = job;
    return Reply::Answer;
}

void SendPolicy::resetLink()
{
    m_owed = 0;
    m_lastCopyOnly = false;
    m_lateMs = 0;
    m_answerMs = -1;
}

int SendPolicy::replyWindowMs() const
{
    if (m_lastCopyOnly && m_answerMs >= 0) {
        // A copy such a device takes is answered at once; one not answered
        // in four times that was dropped.
        return int(std::clamp<qint64>(4 * m_answerMs, m_pacing.lossyReplyWindowMs, m_pacing.replyWindowMs));
    }
    if (m_lateMs <= 0)
        return m_pacing.replyWindowMs;
    // Twice the lateness seen: room for a loaded machine, and a copy the
    // device did lose still goes again well before the job would time out.
    return std::clamp(2 * m_lateMs, m_pacing.replyWindowMs, m_pacing.longReplyWindowMs);
}

void SendPolicy::jobEnded(const SystemRequest& job, bool answered, qint64 nowMs)
{
    // An answered job owes one late answer per copy after the first, unless
    // the device answers only the last copy; a timed-out one owes them all.
    const int owed = answered ? (m_lastCopyOnly ? 0 : job.sendCount() - 1) : job.sendCount();
    m_owedAtEnd = owed;
    m_endedAnswered = answered;
    m_answeredAfterMs = nowMs - m_firstSendMs;
    if (owed <= 0) {
        m_owed = 0;
        return;
    }
    m_owedForm = ReplyExpectation::forJob(job);
    m_owed = owed;
    m_owedUntilMs = nowMs + m_pacing.owedWindowMs + replyWindowMs() - m_pacing.replyWindowMs;
    m_owedNextByMs = nowMs + owedGapMs();
}

bool SendPolicy::owedPending(qint64 nowMs)
{
    if (m_owed > 0 && (nowMs > m_owedUntilMs || nowMs > m_owedNextByMs)) {
        // Not one late answer came for an answered job's re-sends: the
        // device answers the last copy it gets.
        if (m_endedAnswered && m_owed == m_owedAtEnd)
            m_lastCopyOnly = true;
        m_owed = 0;
    }
    return m_owed > 0;
}

bool SendPolicy::takeLate(const unsigned char* reply, int len, qint64 nowMs)
{
    if (!owedPending(nowMs) || !m_owedForm.fits(reply, len))
        return false;
    // The first late answer to an answered job's re-sends shows the device
    // answers every copy, as late as it answered the first.
    if (m_endedAnswered && m_owed == m_owedAtEnd)
        m_lateMs = int(std::min<qint64>(m_answeredAfterMs, m_pacing.longReplyWindowMs));
    --m_owed;
    m_lastCopyOnly = false;
    m_owedNextByMs = std::min(m_owedUntilMs, nowMs + owedGapMs());
    return true;
}
