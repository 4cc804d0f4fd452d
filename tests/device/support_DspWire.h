#pragma once

#include "communication/SystemRequest.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/VirtualDeviceTQ815Executor.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <deque>
#include <functional>
#include <memory>

// Carries the executor's jobs to a simulated device and back, one at a time
// and in order, as the HID link does: the frame goes out in an output report,
// the reply comes back from the input report without its id and length field.
// Runs in the test thread; the executor's hold timers run in its event loop.
class DspWire
{
public:
    struct Sent {
        QByteArray frame;
        int attrId = 0;
        bool longWindow = false; // the job asked the link to wait long for its first answer
    };

    explicit DspWire(VirtualDeviceTQ815Executor& executor)
        : m_executor(executor)
    {
        m_backend->addInterface(dsp);
        QObject::connect(&executor, &VirtualDeviceExecutor::evt_sendMsg, &m_context,
            [this](void* job) { enqueue(static_cast<SystemRequest*>(job)); });
    }

    ~DspWire()
    {
        for (SystemRequest* job : m_queue) {
            delete job->request();
            delete job;
        }
    }

    std::shared_ptr<platform::SimulatedDsp> dsp = std::make_shared<platform::SimulatedDsp>();
    // Status handed back instead of delivering the frame (3 timed out, 4
    // flushed); 0 delivers it.
    std::function<int(const Sent&, int index)> statusFor;
    // Rewrites the device's reply before the executor sees it.
    std::function<QByteArray(const Sent&, const QByteArray&)> rewriteReply;

    const QVector<Sent>& sent() const { return m_sent; }
    // Most jobs of one attribute that were out at the same time, unanswered.
    int maxInFlight(int attrId) const { return m_maxInFlight.value(attrId); }
    bool idle() const { return m_queue.empty(); }

    // Moves jobs until done() holds (true) or timeoutMs passes (false).
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            if (m_queue.empty()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                QThread::usleep(200);
                continue;
            }
            step();
        }
        return true;
    }

    // Moves jobs until nothing has been sent for quietMs.
    void settle(int quietMs = 60)
    {
        QElapsedTimer quiet;
        quiet.start();
        runUntil([&] {
            if (!m_queue.empty())
                quiet.restart();
            return m_queue.empty() && quiet.elapsed() > quietMs;
        });
    }

private:
    void enqueue(SystemRequest* job)
    {
        const int attrId = job->request() ? job->request()->attrId : -1;
        int out = 1;
        for (const SystemRequest* queued : m_queue)
            out += queued->request() && queued->request()->attrId == attrId ? 1 : 0;
        m_maxInFlight[attrId] = qMax(m_maxInFlight.value(attrId), out);
        m_queue.push_back(job);
    }

    void step()
    {
        SystemRequest* job = m_queue.front();
        m_queue.pop_front();
        Sent sent;
        sent.frame = QByteArray(reinterpret_cast<const char*>(job->txBuffer()), job->txLen());
        sent.attrId = job->request() ? job->request()->attrId : -1;
        sent.longWindow = job->longReplyWindow();
        m_sent.push_back(sent);
        const int status = statusFor ? statusFor(sent, m_sent.size() - 1) : 0;
        if (status != 0) {
            job->setStatus(status);
            m_executor.on_recvMsg(job);
            return;
        }
        dsp->onOutputReport(QByteArray(1, '\0') + sent.frame);
        std::uint8_t report[platform::SimulatedDsp::kReportLength] = {};
        const int got = dsp->onInputReport(report, sizeof report, 0, [] { return false; });
        if (got < 3) {
            job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
        } else {
            const int claimed = report[1] | (report[2] << 8);
            QByteArray reply(reinterpret_cast<const char*>(report) + 3, qMin(claimed, got - 3));
            if (rewriteReply)
                reply = rewriteReply(sent, reply);
            job->setRx(reinterpret_cast<const unsigned char*>(reply.constData()), reply.size());
        }
        m_executor.on_recvMsg(job);
    }

    VirtualDeviceTQ815Executor& m_executor;
    std::shared_ptr<platform::SimulatedHidBackend> m_backend
        = std::make_shared<platform::SimulatedHidBackend>();
    QObject m_context;
    std::deque<SystemRequest*> m_queue;
    QVector<Sent> m_sent;
    QHash<int, int> m_maxInFlight;
};

// The payload bytes of a built frame.
inline QByteArray payloadOf(const QByteArray& frame)
{
    const int len = static_cast<unsigned char>(frame[2]) | (static_cast<unsigned char>(frame[3]) << 8);
    return frame.mid(7, len - 4);
}

inline bool isFrameFor(const QByteArray& frame, int command, int module, int address)
{
    return frame.size() >= 8 && static_cast<unsigned char>(frame[4]) == command
        && static_cast<unsigned char>(frame[5]) == module && static_cast<unsigned char>(frame[6]) == address;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Base of the transfer tests: a fresh executor wired to a simulated device
// per test, keeping every result and update it sends up until the test ends.
class ExecutorFixture : public QObject
{
protected:
    void startExecutor()
    {
        m_executor = std::make_unique<VirtualDeviceTQ815Executor>();
        m_executor->on_startThread();
        m_wire = std::make_unique<DspWire>(*m_executor);
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_systemResult, this,
            [this](SystemData* d) { m_results.push_back(d); });
        connect(m_executor.get(), &VirtualDeviceExecutor::evt_updateUi, this,
            [this](RequestData* d) { m_ups.push_back(d); });
    }

    void stopExecutor()
    {
        m_wire.reset();
        m_executor.reset();
        clearResults();
        for (RequestData* d : m_ups)
            freeUiReply(d);
        m_ups.clear();
    }

    void clearResults()
    {
        for (SystemData* d : m_results)
            freeResult(d);
        m_results.clear();
    }

    std::unique_ptr<VirtualDeviceTQ815Executor> m_executor;
    std::unique_ptr<DspWire> m_wire;
    QVector<SystemData*> m_results;
    QVector<RequestData*> m_ups;
};
