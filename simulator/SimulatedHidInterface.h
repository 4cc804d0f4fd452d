#pragma once

#include "platform/HidBackend.h"

#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform
{

class SimulatedHidBackend;

// One simulated HID interface (one top-level collection) that a
// SimulatedHidBackend presents. Subclasses answer reports; the base keeps the
// queue of input reports and makes each readable once its delay has passed.
// Handlers are called without the backend lock held and may be called from
// any thread; subclasses guard their own state.
class SimulatedHidInterface
{
public:
    explicit SimulatedHidInterface(HidDeviceInfo info);
    virtual ~SimulatedHidInterface();
    SimulatedHidInterface(const SimulatedHidInterface&) = delete;
    SimulatedHidInterface& operator=(const SimulatedHidInterface&) = delete;

    // The path is assigned by the backend when it was empty at plug time.
    HidDeviceInfo info() const;

    // An interface with an open error is enumerated but every open of it
    // fails with that errno (EACCES: a node this user may not open).
    void setOpenError(int error) { m_openError = error; }
    int openError() const { return m_openError; }
    // An unopenable interface fails as one another driver holds exclusively.
    void setOpenable(bool openable) { m_openError = openable ? 0 : EBUSY; }
    bool isOpenable() const { return m_openError == 0; }
    bool isPlugged() const { return m_plugged; }

    // report[0] is the report id. Return false to fail the call.
    virtual bool onOutputReport(const QByteArray& report);
    virtual bool onSetFeatureReport(const QByteArray& report);
    // Fills buf (buf[0] holds the report id asked for); bytes or -1.
    virtual int onGetFeatureReport(std::uint8_t* buf, int len);
    // Waits up to timeoutMs for a readable input report and copies it; -1
    // when none came, abort() turned true, or the interface was unplugged.
    virtual int onInputReport(std::uint8_t* buf, int len, int timeoutMs, const std::function<bool()>& abort);

    // Waits up to timeoutMs until an input report is readable, taking none;
    // false when none became readable, abort() turned true, or the interface
    // was unplugged.
    bool waitForInput(int timeoutMs, const std::function<bool()>& abort);

    // Makes report (report id first) readable after delayMs.
    void queueInputReport(const QByteArray& report, int delayMs = 0);
    void clearInputReports();
    int pendingInputReports() const;

    // Asks the backend that holds this interface to unplug it and plug next
    // (null: nothing) in its place, raising removal then arrival, as a device
    // does that re-enumerates in another mode. Runs after the current report
    // call returns; safe from inside a handler.
    void requestReplacement(std::shared_ptr<SimulatedHidInterface> next);

    // Wakes readers waiting in onInputReport so they re-check abort().
    void wakeReaders();

    // Milliseconds on a steady clock shared by every simulated interface.
    static std::int64_t nowMs();

private:
    friend class SimulatedHidBackend;
    void attach(SimulatedHidBackend* backend, const QString& path);
    void detach();

    struct PendingReport {
        std::int64_t readyAtMs = 0;
        QByteArray bytes;
    };

    mutable std::mutex m_infoMutex;
    HidDeviceInfo m_info; // guarded by m_infoMutex
    std::atomic<int> m_openError { 0 };
    std::atomic<bool> m_plugged { false };
    std::atomic<SimulatedHidBackend*> m_backend { nullptr };

    // Standard primitives here so thread checkers see the waits.
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged; // with m_queueMutex
    std::deque<PendingReport> m_queue; // guarded by m_queueMutex, ordered by readyAtMs
};

} // namespace platform
