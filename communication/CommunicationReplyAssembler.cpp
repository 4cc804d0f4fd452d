#include "communication/CommunicationReplyAssembler.h"

int CommunicationReplyAssembler::frameLength(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderBytes)
        return 0;
    const int count = static_cast<unsigned char>(bytes[2]) | (static_cast<unsigned char>(bytes[3]) << 8);
    // The count covers at least command, module, address and checksum.
    if (count < kHeaderBytes)
        return -1;
    const int total = kHeaderBytes + count;
    return total > kRxBytes ? -1 : total;
}

void CommunicationReplyAssembler::append(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

namespace
{
bool beginsAsReply(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    return (first == 0xEE && (second == 0xBB || second == 0x55)) || (first == 0xE0 && second == 0xA2);
}
} // namespace

bool CommunicationReplyAssembler::holdsLengthlessReply() const
{
    return beginsAsReply(m_buffer) && (m_buffer.size() < kHeaderBytes || frameLength(m_buffer) < 0);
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
    m_buffer.remove(0, total);
    return true;
}
