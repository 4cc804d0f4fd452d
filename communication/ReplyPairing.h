#pragma once

#include "communication/SystemRequest.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

// Which reply a job may take, judged from its frame alone: a read takes a
// data reply about the module and address it reads (a module-record read:
// the record of the module it names; an archive chunk read: the reply that
// repeats its chunk header), or a refusal; a write takes an acknowledge or a
// refusal. Reply bytes 2, 3 and 4 are never looked at, since a device need
// not fill them.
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
    // The address a data reply must carry; -1 when any will do.
    int address() const { return m_address; }

private:
    bool m_valid = false;
    bool m_read = false;
    int m_module = -1;
    int m_address = -1;
    // Bytes the data reply repeats from the read's payload (an archive chunk's header).
    QByteArray m_echo;
};

// Monotonic milliseconds for the links' reply and owed windows.
qint64 linkClockMs();
