/*
 * Sets up the communication facade on a simulated HID backend and passes jobs through it. Jobs go
 * down by the manager's evt_sendPacket signal and come back over a queued connection, so they land
 * in the returned list in the rig's own thread, and only while events are processed there. The
 * destructor shuts the manager down first and frees the returned jobs after that.
 */
#include "support_transport.h"

#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "communication/CommunicationWorker.h"
#include "communication/HidConnectionInfo.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/PostedEvents.h"

#include <QtTest>

TransportRig::TransportRig(std::shared_ptr<platform::SimulatedHidBackend> simulated)
    : backend(std::move(simulated))
{
    platform::setHidBackend(backend);
    manager = CommunicationManager::instance();
    manager->setCommunicationType(kCommunicationTypeHid);
    connect(manager, &CommunicationManager::evt_recvMessage, this, &TransportRig::on_recvMessage,
        Qt::QueuedConnection);
}

TransportRig::~TransportRig()
{
    shutDown();
    for (SystemRequest* job : qAsConst(returned))
        freeJob(job);
}

bool TransportRig::connectTo(int index)
{
    auto* info = new HidConnectionInfo;
    info->index = index;
    manager->changeCommunicationInfo(QString(), info);
    // Any state other than 0 ends the wait, so true is also returned for a scan that found nothing
    // to open (state 4); callers check the state itself.
    return QTest::qWaitFor([this] { return manager->connectState() != 0; }, 2000);
}

void TransportRig::send(SystemRequest* job)
{
    emit manager->evt_sendPacket(job);
}

bool TransportRig::settle()
{
    if (!drainPostedEvents())
        return false;
    // The empty call blocks until the worker's thread has run what was posted before it; the
    // second drain then picks up what that work sent back here.
    CommunicationWorker* worker = manager->executor()->worker();
    if (!worker
        || !QMetaObject::invokeMethod(
            worker, [] {}, Qt::BlockingQueuedConnection))
        return false;
    return drainPostedEvents();
}

void TransportRig::shutDown()
{
    delete manager;
    manager = nullptr;
    // Hand-backs that were already on their way up.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TransportRig::on_recvMessage(SystemRequest* job)
{
    returned.append(job);
}

SystemRequest* makeJob(const QByteArray& frame)
{
    auto* job = new SystemRequest;
    job->setRequest(new RequestData);
    std::memcpy(job->txBuffer(), frame.constData(), static_cast<size_t>(frame.size()));
    job->setTxLen(frame.size());
    return job;
}

void freeJob(SystemRequest* job)
{
    delete job->request();
    delete job;
}

QByteArray rxBytes(const SystemRequest* job)
{
    return QByteArray(reinterpret_cast<const char*>(job->rxBuffer()), job->rxLen());
}
