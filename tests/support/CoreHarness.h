#pragma once

#include "communication/RequestData.h"
#include "device/SystemData.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <memory>

class CoreRuntime;

namespace platform
{
class SimulatedDsp;
class SimulatedHidBackend;
} // namespace platform

// Stands where the main window will stand: sends parameter requests and
// system functions to the device facade, and keeps what comes back.
class CoreHarness : public QObject
{
    Q_OBJECT
public:
    struct Event {
        bool isResult = false;
        int id = 0; // result id, or attribute id of an update
        int value = 0; // result int argument, or update reply kind
        int module = -1; // kind-25 module byte
        QByteArray record; // kind-25 record copy; a status reply's seven bytes
        qint64 atMs = 0;
        qint64 atNs = 0;
        const void* source = nullptr; // the record as it arrived (freed since)
    };

    CoreHarness();

    void connectDevice(int index = 0);
    void disconnectDevice();
    void readAll();
    void writeFloat(int attrId, float value);
    void writeByte(int attrId, int valueKind, std::uint8_t value);

    // Waits until a result (id, value; value -1 for any) has come.
    bool waitForResult(int id, int value = -1, int timeoutMs = 5000);
    // Returns once the device thread has handled everything sent to it so
    // far and what it sent up on the way has arrived here: a request it
    // only echoes comes back behind all of it. Not recorded as an event.
    bool settle(int timeoutMs = 5000);
    // Waits for count more status replies than there are now; the ones
    // after the first were asked after anything queued before this call.
    bool waitForStatusReplies(int count, int timeoutMs = 10000);
    int indexOfResult(int id, int value = -1) const;
    int countResults(int id, int value = -1) const;
    QVector<Event> events() const { return m_events; }
    QVector<Event> updates(int attrId) const;
    void clear() { m_events.clear(); }
    qint64 nowMs() const { return m_clock.elapsed(); }
    const QElapsedTimer& clock() const { return m_clock; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);

private:
    QElapsedTimer m_clock;
    QVector<Event> m_events;
    int m_settlesSent = 0;
    int m_settlesBack = 0;
};

// Records the frames the simulated device receives, with the time each was
// first seen (polled from the GUI thread every millisecond or so).
class FrameWatch : public QObject
{
    Q_OBJECT
public:
    FrameWatch(std::shared_ptr<platform::SimulatedDsp> dsp, const QElapsedTimer& clock);

    struct Frame {
        QByteArray bytes;
        qint64 atMs = 0;
        qint64 deviceAtUs = 0; // when the device took it, on its own clock
    };
    void poll();
    QVector<Frame> frames()
    {
        poll();
        return m_frames;
    }
    int count()
    {
        poll();
        return m_frames.size();
    }
    // Frames for (command, module, address).
    QVector<Frame> framesFor(int command, int module, int address);
    // Waits for a frame for (command, module, address) after index from.
    bool waitFor(int command, int module, int address, int from = 0, int timeoutMs = 5000);

private:
    std::shared_ptr<platform::SimulatedDsp> m_dsp;
    const QElapsedTimer& m_clock;
    QTimer* m_timer = nullptr;
    QVector<Frame> m_frames;
};

constexpr int kWrite = 0xB7;
constexpr int kRead = 0xB0;
// Heartbeats shortened for tests: one that links quickly, one that stays
// out of the way of what a test watches.
constexpr int kLinkBeatMs = 300;
constexpr int kQuietBeatMs = 1000;
constexpr int kDefaultHoldMs = 200; // the program's own hold window

// A mode-file image of the simulated device's default channel records, each
// record's first byte marking its channel.
QByteArray sampleModeFile();
// An archive file of a fixed header and a data pattern of (i * step + i / wrap).
QByteArray sampleArchiveFile(int step, int wrap);

// Waits as the application's event loop does, woken by each posted event
// (QTest::qWaitFor sleeps 10 ms between polls, which would hide latency).
// With sliceMs >= 0 it also looks again after that long without events, for
// a predicate that watches the clock. The wait blocks in the event loop and
// a timer ends it: processEvents given a time limit never sleeps, it polls
// until the limit.
template <typename Predicate> bool waitForEvents(Predicate done, int timeoutMs, int sliceMs = -1)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        wake.start(int(sliceMs < 0 ? left : qMin<qint64>(sliceMs, left)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Threads of this process, from /proc.
int threadCount();
// The float a write frame carries in its first payload bytes.
float framePayloadFloat(const QByteArray& frame);

// The core as the application runs it, over a fresh simulated backend with
// one device, driven by a harness window; test classes derive from it.
class CoreFixture
{
protected:
    CoreFixture();
    ~CoreFixture();

    void startCore(std::shared_ptr<platform::SimulatedDsp> dsp, int beatMs, int holdMs);
    void stopCore();

    std::shared_ptr<platform::SimulatedHidBackend> m_backend;
    std::shared_ptr<platform::SimulatedDsp> m_dsp;
    std::unique_ptr<CoreRuntime> m_core;
    std::unique_ptr<CoreHarness> m_harness;
    std::unique_ptr<FrameWatch> m_watch;
    int m_threadsBefore = 0;
};
