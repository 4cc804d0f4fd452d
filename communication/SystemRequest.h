#pragma once

#include "communication/RequestData.h"

#include <QMetaType>
#include <cstdint>
#include <cstring>

constexpr int kRxBytes = 1025;
constexpr int kTxBytes = 1027;

constexpr int COMMUNICATION_OK = 0;
constexpr int COMMUNICATION_ERROR_TIMEOUT = 3;
constexpr int COMMUNICATION_ERROR_FLUSHED = 4;
// A reply whose claimed length exceeded what the link carried.
constexpr int COMMUNICATION_ERROR_BAD_REPLY = 6;
// A frame longer than the link carries in one piece: refused unsent, never cut.
constexpr int COMMUNICATION_ERROR_FRAME_TOO_LONG = 7;

#pragma pack(push, 1)
// One transport job: a finished frame with its retry bookkeeping. It does
// not own `request`. Header-only so the transport needs no link to device/.
class SystemRequest
{
public:
    SystemRequest() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    int delayMs() const { return m_delayMs; }
    void setDelayMs(int ms) { m_delayMs = ms; }
    RequestData* request() const { return m_request; }
    void setRequest(RequestData* request) { m_request = request; }
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    int sendCount() const { return m_sendCount; }
    void countSend() { ++m_sendCount; }
    // The first send waits the whole time a slow device may take to answer
    // before the frame goes again: for frames the device must not take twice.
    bool longReplyWindow() const { return m_longReplyWindow != 0; }
    void setLongReplyWindow(bool on) { m_longReplyWindow = on ? 1 : 0; }

    unsigned char* txBuffer() { return m_tx; }
    const unsigned char* txBuffer() const { return m_tx; }
    unsigned char* rxBuffer() { return m_rx; }
    const unsigned char* rxBuffer() const { return m_rx; }
    int txLen() const { return m_txLen; }
    void setTxLen(int len) { m_txLen = (len < 0 || len > kTxBytes) ? 0 : len; }
    int rxLen() const { return m_rxLen; }

    void getTx(unsigned char* dst, int* len) const
    {
        std::memcpy(dst, m_tx, static_cast<size_t>(m_txLen));
        *len = m_txLen;
    }
    // Lengths above kRxBytes leave rx untouched.
    void setRx(const unsigned char* src, int len)
    {
        if (len < 0 || len > kRxBytes)
            return;
        std::memcpy(m_rx, src, static_cast<size_t>(len));
        m_rxLen = len;
    }
    void getRx(unsigned char* dst, int* len) const
    {
        std::memcpy(dst, m_rx, static_cast<size_t>(m_rxLen));
        *len = m_rxLen;
    }

private:
    std::int32_t m_delayMs;
    std::int32_t m_sendCount;
    RequestData* m_request;
    unsigned char m_rx[kRxBytes];
    unsigned char m_tx[kTxBytes];
    std::int32_t m_rxLen;
    std::int32_t m_txLen;
    std::int32_t m_status;
    std::int32_t m_longReplyWindow;
};
#pragma pack(pop)

Q_DECLARE_METATYPE(SystemRequest*)
