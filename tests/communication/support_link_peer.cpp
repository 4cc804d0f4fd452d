/*
 * Cuts an incoming byte stream into length-prefixed frames, feeds each to a simulated DSP as an
 * output report, and returns the payloads of its input reports joined together.
 */
#include "support_link_peer.h"

#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"

#include <cstdint>

LinkPeer::LinkPeer()
    : dsp(std::make_shared<platform::SimulatedDsp>())
    , m_backend(std::make_shared<platform::SimulatedHidBackend>())
{
    m_backend->addInterface(dsp);
}

LinkPeer::~LinkPeer() = default;

QByteArray LinkPeer::receive(const QByteArray& bytes)
{
    constexpr int kReportBytes = platform::SimulatedDsp::kReportLength;
    m_pending.append(bytes);
    QByteArray replies;
    while (m_pending.size() >= 4) {
        // Length is low byte first after two leading bytes: 0x10, 0x01 gives 272, so total is 276.
        // The casts keep bytes above 127 from turning negative.
        const int total
            = 4 + (static_cast<std::uint8_t>(m_pending[2]) | (static_cast<std::uint8_t>(m_pending[3]) << 8));
        // An incomplete frame stays in m_pending for a later call to finish.
        if (m_pending.size() < total)
            break;
        ++m_frames;
        dsp->onOutputReport(QByteArray(1, '\0') + m_pending.left(total));
        m_pending.remove(0, total);
        std::uint8_t report[kReportBytes] = {};
        const int got = dsp->onInputReport(report, kReportBytes, 5, [] { return false; });
        if (got < 3)
            continue;
        const int len = report[1] | (report[2] << 8);
        // The length the report declares may exceed what arrived, so the copy stops at the bytes
        // received.
        replies.append(reinterpret_cast<const char*>(report + 3), qMin(len, got - 3));
    }
    return replies;
}
