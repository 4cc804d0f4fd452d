/*
 * Collects stream bytes in one buffer and cuts whole frames from its front. After append(),
 * takeFrame() can be called until it returns false; a reply without a usable length stays buffered
 * until takeAll().
 */
#include "communication/CommunicationReplyAssembler.h"

#include "communication/FrameBytes.h"
#include "communication/LittleEndian.h"

namespace
{

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

bool beginsAsReply(const QByteArray& bytes)
{
    const unsigned char* p = bytesOf(bytes);
    const int n = bytes.size();
    return isAcknowledgeReply(p, n) || isRefusalReply(p, n) || beginsAsFrame(p, n);
}

} // namespace

int CommunicationReplyAssembler::frameLength(const QByteArray& bytes)
{
    if (bytes.size() < kFrameLengthEnd)
        return 0;
    const int count = wordAt(bytesOf(bytes) + kFrameLengthOffset);
    // The count covers the bytes after the length field, which ends at byte 4: a count of 16 makes
    // a 20-byte frame, if both limits here allow it.
    if (count < kFrameLengthExtraBytes)
        return -1;
    const int total = kFrameLengthEnd + count;
    return total > kRxBytes ? -1 : total;
}

void CommunicationReplyAssembler::append(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

bool CommunicationReplyAssembler::holdsLengthlessReply() const
{
    // Fewer bytes than the length field needs also count, so a bare two-byte reply qualifies.
    return beginsAsReply(m_buffer) && (m_buffer.size() < kFrameLengthEnd || frameLength(m_buffer) < 0);
}

QByteArray CommunicationReplyAssembler::takeAll()
{
    QByteArray all;
    all.swap(m_buffer);
    return all;
}

bool CommunicationReplyAssembler::takeFrame(QByteArray* frame)
{
    const int total = frameLength(m_buffer);
    if (total < 0) {
        if (holdsLengthlessReply())
            return false;
        // A length no job could hold means the stream is out of step.
        m_buffer.clear();
        return false;
    }
    if (total == 0 || m_buffer.size() < total)
        return false;
    *frame = m_buffer.left(total);
    // Bytes behind the frame stay as the start of the next one.
    m_buffer.remove(0, total);
    return true;
}
