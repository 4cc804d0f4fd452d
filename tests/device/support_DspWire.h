#pragma once

#include "device/SystemRequest.h"
#include "device/VirtualDeviceTQ815Executor.h"
#include "platform/SimulatedDsp.h"
#include "platform/SimulatedHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
