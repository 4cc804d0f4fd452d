#pragma once

#include "communication/RequestData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Which answers are older than an edit. The link answers jobs one at a time
// in the order they were made, so a read's answer holds the device as it was
// before every write made after the read: a module record misses the later
// writes to its module, a status reply the later master-volume writes. Such
// an answer must not be shown over the edit; the owner reads the module
// again (behind the writes) instead. Pure state: numbers only.
//
// The executor numbers every request it takes; the window numbers every
// request it hands down, and an answer that goes up carries how many of the
// window's requests the executor had taken by then, so a write still on its
// way down is seen as later than the answer too.
class WriteOrder
{
public:
    using Stamp = std::uint32_t;

    // Takes the next request, whose attribute lives in `module`, and returns
    // its number (the first is 1).
    Stamp take(const RequestData& request, int module);
    // The number of the last request taken; 0 before the first.
    Stamp last() const { return m_last; }

    // A record of `module` whose read was number `readAt`.
    bool recordIsOlder(int module, Stamp readAt) const;
    // Whether to read the module again for such a record: once per write
    // (a read asked after the write is behind it), so answers that can never
    // catch up, should the counts ever part, do not keep the link reading.
    bool readAgain(int module, Stamp readAt);
    // A status reply whose read was number `readAt`.
    bool volumeIsOlder(Stamp readAt) const { return m_lastVolumeWrite > readAt; }

private:
    Stamp m_last = 0;
    Stamp m_lastVolumeWrite = 0;
    std::array<Stamp, 256> m_lastWrite {}; // by module
    std::array<Stamp, 256> m_readAgainFor {}; // by module: the write a read was asked behind
};

// Where a read carries its number down, and an answer going up the count of
// the window's requests taken: the payload's last bytes, which no read and
// no answer that goes up uses.
constexpr int kOrderStampOffset = kPayloadBytes - 4;
void setOrderStamp(RequestData& request, WriteOrder::Stamp stamp);
WriteOrder::Stamp orderStamp(const RequestData& request);

// Edits made while a transfer writes the device (a mode-file upload, an
// archive import): the device takes the file's values as the transfer ends,
// so an edit sent meanwhile would be lost there. They wait, the newest value
// of each parameter in the order first edited, and go when the transfer has
// ended.
class EditsHeldByTransfer
{
public:
    void hold(std::unique_ptr<RequestData> edit);
    std::vector<std::unique_ptr<RequestData>> release() { return std::move(m_held); }
    bool empty() const { return m_held.empty(); }
    void clear() { m_held.clear(); }

private:
    std::vector<std::unique_ptr<RequestData>> m_held;
};
