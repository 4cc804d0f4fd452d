#pragma once

#include "communication/SystemRequest.h"

#include <QByteArray>

// Joins the bytes a stream link delivers into whole reply frames. A reply
// that carries its length as a request frame does (bytes 2..3, little-endian,
// the count of the bytes that follow them) is taken once it is whole. A
// device may also answer a bare EE BB or EE 55: such a reply has no usable
// length, and the link takes what arrived once nothing more comes.
class CommunicationReplyAssembler
{
public:
    // Length of the whole frame that starts `bytes`; 0 while the length
    // field is not in yet, -1 when the field cannot belong to a reply that
    // fits a job.
    static int frameLength(const QByteArray& bytes);

    void append(const QByteArray& bytes);
    // Takes the next whole frame out of the buffer. A buffer whose length
    // field cannot be right is dropped, unless it begins as a reply does.
    bool takeFrame(QByteArray* frame);
    // What is buffered begins as a reply (EE BB, EE 55, E0 A2) but carries
    // no length that could complete it.
    bool holdsLengthlessReply() const;
    QByteArray takeAll();
    void clear() { m_buffer.clear(); }
    int buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};
