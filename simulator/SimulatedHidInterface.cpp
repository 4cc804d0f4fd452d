/*
 * Gives simulated devices their input queue, default report handlers and link to the backend.
 * Reports are queued with a delay and kept in order of ready time; readers sleep on a condition
 * variable until the front one is due, or until a timeout, abort or detach ends the wait.
 * m_queueMutex guards the queue and m_infoMutex the description. The backend attaches an interface
 * before use, and detaching it makes blocked readers return.
 */
#include "simulator/SimulatedHidInterface.h"

#include "simulator/SimulatedHidBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform
{

SimulatedHidInterface::SimulatedHidInterface(HidDeviceInfo info)
    : m_info(std::move(info))
{
}

SimulatedHidInterface::~SimulatedHidInterface() = default;

// Returns a copy made under the lock, as attach may fill in the path from another thread.
HidDeviceInfo SimulatedHidInterface::info() const
{
    std::lock_guard<std::mutex> lock(m_infoMutex);
    return m_info;
}

// By default output reports are accepted and dropped, while both feature report calls fail.
bool SimulatedHidInterface::onOutputReport(const QByteArray&)
{
    return true;
}

bool SimulatedHidInterface::onSetFeatureReport(const QByteArray&)
{
    return false;
}

int SimulatedHidInterface::onGetFeatureReport(std::uint8_t*, int)
{
    return -1;
}

int SimulatedHidInterface::onInputReport(
    std::uint8_t* buf, int len, int timeoutMs, const std::function<bool()>& abort)
{
    const std::int64_t deadline = nowMs() + std::max(0, timeoutMs);
    std::unique_lock<std::mutex> lock(m_queueMutex);
    for (;;) {
        // Tested before the queue, so a cancel or unplug wins over a report that is ready. The
        // abort callback runs with m_queueMutex held and must not call anything that takes it.
        if (!m_plugged || (abort && abort()))
            return -1;
        const std::int64_t now = nowMs();
        if (!m_queue.empty() && m_queue.front().readyAtMs <= now) {
            const QByteArray report = m_queue.front().bytes;
            m_queue.pop_front();
            // The report has already left the queue, so whatever does not fit is lost: a 257-byte
            // report read into 64 bytes returns 64.
            const int n = std::min(len, int(report.size()));
            std::memcpy(buf, report.constData(), size_t(n));
            return n;
        }
        // Checked after the queue, so a timeout of zero or less still delivers a report that is
        // already due.
        if (now >= deadline)
            return -1;
        // Sleeps until the deadline or the front report's ready time, whichever is earlier: at 100
        // with deadline 600 and a report due at 130, it waits 30 ms. A notify ends the sleep early
        // and everything is checked again.
        std::int64_t wakeAt = deadline;
        if (!m_queue.empty())
            wakeAt = std::min(wakeAt, m_queue.front().readyAtMs);
        m_queueChanged.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(1, wakeAt - now)));
    }
}

bool SimulatedHidInterface::waitForInput(int timeoutMs, const std::function<bool()>& abort)
{
    using namespace std::chrono;
    // On the precise clock, so that a wait that times out never ends before
    // the caller's own deadline.
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(std::max(0, timeoutMs));
    std::unique_lock<std::mutex> lock(m_queueMutex);
    for (;;) {
        if (!m_plugged || (abort && abort()))
            return false;
        // The report stays in the queue for a later read to take.
        if (!m_queue.empty() && m_queue.front().readyAtMs <= nowMs())
            return true;
        if (steady_clock::now() >= deadline)
            return false;
        steady_clock::time_point wakeAt = deadline;
        // The ready time converts directly to a time point because nowMs counts from the same
        // clock's epoch.
        if (!m_queue.empty())
            wakeAt = std::min(wakeAt, steady_clock::time_point(milliseconds(m_queue.front().readyAtMs)));
        m_queueChanged.wait_until(lock, wakeAt);
    }
}

void SimulatedHidInterface::queueInputReport(const QByteArray& report, int delayMs)
{
    // A negative delay counts as none. With reports due at 120 and 150 queued, a new one due at
    // 120 goes between them.
    PendingReport pending { nowMs() + std::max(0, delayMs), report };
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Stable by ready time, so reports of equal latency keep their order.
        auto at = std::upper_bound(m_queue.begin(), m_queue.end(), pending.readyAtMs,
            [](std::int64_t t, const PendingReport& p) { return t < p.readyAtMs; });
        m_queue.insert(at, std::move(pending));
    }
    // A new front report can be due before the time a sleeping reader chose, so all of them must
    // recompute their wait.
    m_queueChanged.notify_all();
}

void SimulatedHidInterface::clearInputReports()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.clear();
}

int SimulatedHidInterface::pendingInputReports() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return int(m_queue.size());
}

// Ignored while no backend is attached. Inside a handler the backend delays the swap until the
// handler has returned.
void SimulatedHidInterface::requestReplacement(std::shared_ptr<SimulatedHidInterface> next)
{
    if (SimulatedHidBackend* backend = m_backend.load())
        backend->performReplacement(this, std::move(next));
}

void SimulatedHidInterface::wakeReaders()
{
    // Taking the lock orders the wake after a reader's check of its abort flag.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queueChanged.notify_all();
}

// A steady clock, so changes to the system time do not shift deadlines or ready times.
std::int64_t SimulatedHidInterface::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SimulatedHidInterface::attach(SimulatedHidBackend* backend, const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(m_infoMutex);
        // A path that is already set is kept, so an interface plugged in again returns under its
        // earlier path.
        if (m_info.path.isEmpty())
            m_info.path = path;
    }
    m_backend = backend;
    m_plugged = true;
}

void SimulatedHidInterface::detach()
{
    // Cleared before the wake below, so that woken readers see it and return instead of sleeping
    // again. Emptying the queue keeps old reports from showing up after a later attach.
    m_plugged = false;
    m_backend = nullptr;
    clearInputReports();
    wakeReaders();
}

} // namespace platform
