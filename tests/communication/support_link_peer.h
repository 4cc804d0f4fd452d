#pragma once

#include <QByteArray>
#include <memory>

namespace platform
{
class SimulatedDsp;
class SimulatedHidBackend;
} // namespace platform

// The device end of a byte-stream link: joins the frames the host writes
// and answers each through the simulated device, reply bytes as they would
// travel on a serial line or a socket.
class LinkPeer
{
public:
    LinkPeer();
    ~LinkPeer();

    // Takes host bytes; returns the replies to the frames they completed.
    QByteArray receive(const QByteArray& bytes);
    int framesReceived() const { return m_frames; }

    std::shared_ptr<platform::SimulatedDsp> dsp;

private:
    std::shared_ptr<platform::SimulatedHidBackend> m_backend; // keeps dsp plugged
    QByteArray m_pending;
    int m_frames = 0;
};
