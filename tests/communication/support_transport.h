#pragma once

#include "communication/SystemRequest.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

namespace platform
{
class SimulatedHidBackend;
}
class CommunicationManager;

// The facade with the USB HID link selected on a simulated backend, and the
// jobs it hands back (freed with the rig).
class TransportRig : public QObject
{
    Q_OBJECT

public:
    explicit TransportRig(std::shared_ptr<platform::SimulatedHidBackend> backend);
    ~TransportRig() override;

    // Connects to the index-th matching interface and waits for the scan.
    bool connectTo(int index);
    void send(SystemRequest* job);
    // Returns once the transport thread has handled everything sent to it
    // so far, and what it handed back on the way has arrived here. The
    // thread is busy while a job is on the wire: for a link at rest.
    bool settle();
    // Deletes the facade now (as shutdown does).
    void shutDown();

    std::shared_ptr<platform::SimulatedHidBackend> backend;
    CommunicationManager* manager = nullptr;
    QList<SystemRequest*> returned; // owned

private slots:
    void on_recvMessage(SystemRequest* job);
};

// A new job carrying frame, with a RequestData of its own.
SystemRequest* makeJob(const QByteArray& frame);
void freeJob(SystemRequest* job);
QByteArray rxBytes(const SystemRequest* job);

// The jobs a worker or an executor hands back, freed with this.
struct Returned : QObject {
    template <typename Sender> explicit Returned(Sender* sender)
    {
        connect(sender, &Sender::evt_recvMessage, this, [this](SystemRequest* job) { jobs.append(job); });
    }
    ~Returned() override
    {
        for (SystemRequest* job : qAsConst(jobs))
            freeJob(job);
    }
    QList<SystemRequest*> jobs;
};

// Frames as the device layer builds them.
inline QByteArray linkFrame()
{
    return QByteArray::fromHex("E0A20500B7000311AB");
}
inline QByteArray statusReadFrame()
{
    return QByteArray::fromHex("E0A20400B00015A5");
}
inline QByteArray muteChannel3Frame()
{
    return QByteArray::fromHex("E0A20500B70301019C");
}
