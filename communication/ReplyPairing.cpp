/*
 * Derives from a sent frame what its reply must look like, then tests received bytes against that;
 * an expectation made from a null or too short frame fits nothing.
 */
#include "communication/ReplyPairing.h"

#include "communication/FrameBytes.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>

ReplyExpectation ReplyExpectation::forFrame(const unsigned char* frame, int frameLen)
{
    ReplyExpectation e;
    if (!frame || frameLen <= kFrameAddressOffset)
        return e;
    e.m_valid = true;
    e.m_read = frame[kFrameCommandOffset] == kCommandRead;
    if (!e.m_read)
        return e;
    e.m_module = frame[kFrameModuleOffset];
    e.m_address = frame[kFrameAddressOffset];
    if (e.m_module != kFrameSystemModule)
        return e;
    // The payload sits between the address and the checksum.
    const int payloadLen = frameLen - kFrameOverheadBytes;
    // A record read naming module 3 expects module 3 in the reply, and -1 switches off the address
    // check in fits().
    if (e.m_address == kFrameModuleInfoAddress && payloadLen >= 1) {
        e.m_module = frame[kFramePayloadOffset];
        e.m_address = -1; // the record's own
    } else if (e.m_address == kFrameArchiveChunkAddress && payloadLen >= kFrameArchiveChunkHeaderBytes) {
        // The header bytes are copied, so the expectation can outlive the job, as the send
        // policy's owed form does.
        e.m_echo = QByteArray(
            reinterpret_cast<const char*>(frame + kFramePayloadOffset), kFrameArchiveChunkHeaderBytes);
    }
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
    if (!m_read || len <= kReplyAddressOffset || reply[kReplyModuleOffset] != m_module)
        return false;
    if (m_address >= 0 && reply[kReplyAddressOffset] != m_address)
        return false;
    // With a 6-byte echo the reply needs 7 + 6 = 13 bytes; a shorter one is rejected before the
    // comparison could read past its end.
    return m_echo.isEmpty()
        || (len >= kReplyDataOffset + m_echo.size()
            && std::equal(
                m_echo.begin(), m_echo.end(), reinterpret_cast<const char*>(reply) + kReplyDataOffset));
}

qint64 linkClockMs()
{
    // Started once, by the first call, so all callers measure from the same origin and their times
    // can be compared across threads.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
