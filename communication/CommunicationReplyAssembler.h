#pragma once

#include "device/SystemRequest.h"

#include <QByteArray>

// Joins the bytes a stream link delivers into whole reply frames. Every
// reply form carries its length as a request frame does: bytes 2..3 hold,
// little-endian, the count of the bytes that follow them.
class CommunicationReplyAssembler
{
public:
    static constexpr int kHeaderBytes = 4;

    // Length of the whole frame that starts `bytes`; 0 while the length
    // field is not in yet, -1 when the field cannot belong to a reply that
    // fits a job.
    static int frameLength(const QByteArray& bytes);

    void append(const QByteArray& bytes);
    // Takes the next whole frame out of the buffer. A buffer whose length
    // field cannot be right is dropped.
    bool takeFrame(QByteArray* frame);
    void clear() { m_buffer.clear(); }
    int buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};
