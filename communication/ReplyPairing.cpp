#include "communication/ReplyPairing.h"

#include "communication/FrameBytes.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>

namespace
{

// The module-record read names the module it wants in its payload.
constexpr std::uint8_t kSystemModule = 0;
constexpr std::uint8_t kModuleInfoAddress = 4;

} // namespace

ReplyExpectation ReplyExpectation::forFrame(const unsigned char* frame, int frameLen)
{
    ReplyExpectation e;
    if (!frame || frameLen <= kFrameAddressOffset)
        return e;
    e.m_valid = true;
    e.m_read = frame[kFrameCommandOffset] == kCommandRead;
    e.m_module = frame[kFrameModuleOffset];
    if (e.m_read && frame[kFrameModuleOffset] == kSystemModule
        && frame[kFrameAddressOffset] == kModuleInfoAddress && frameLen > kFramePayloadOffset)
        e.m_module = frame[kFramePayloadOffset];
    return e;
}

bool ReplyExpectation::fits(const unsigned char* reply, int len) const
{
    if (!m_valid || !reply || len < 2)
        return false;
    if (isRefusalReply(reply, len))
        return true;
    if (isAcknowledgeReply(reply, len))
        return !m_read;
    return m_read && len > kReplyModuleOffset && reply[kReplyModuleOffset] == m_module;
}

void OwedReplies::jobEnded(const SystemRequest& job, bool answered, qint64 nowMs)
{
    const int owed = answered ? (m_lastCopyOnly ? 0 : job.sendCount() - 1) : job.sendCount();
    m_owedAtEnd = owed;
    m_fromAnswer = answered;
    if (owed <= 0) {
        m_owed = 0;
        return;
    }
    m_form = ReplyExpectation::forJob(job);
    m_owed = owed;
    m_until = nowMs + kOwedWindowMs;
    m_nextBy = nowMs + m_gapMs;
}

bool OwedReplies::pending(qint64 nowMs)
{
    if (m_owed > 0 && (nowMs > m_until || nowMs > m_nextBy)) {
        // Not one late answer came for an answered job's re-sends: the
        // device answers the last copy it gets.
        if (m_fromAnswer && m_owed == m_owedAtEnd)
            m_lastCopyOnly = true;
        m_owed = 0;
    }
    return m_owed > 0;
}

bool OwedReplies::takeLate(const unsigned char* reply, int len, qint64 nowMs)
{
    if (!pending(nowMs) || !m_form.fits(reply, len))
        return false;
    --m_owed;
    m_lastCopyOnly = false;
    m_nextBy = std::min(m_until, nowMs + m_gapMs);
    return true;
}

qint64 linkClockMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
