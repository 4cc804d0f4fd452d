#include "device/VirtualDeviceManager.h"

#include "communication/CommunicationManager.h"
#include "communication/SystemRequest.h"
#include "device/VirtualDeviceTQ815Executor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

std::atomic<VirtualDeviceManager*> VirtualDeviceManager::s_instance { nullptr };

VirtualDeviceManager* VirtualDeviceManager::instance()
{
    VirtualDeviceManager* facade = s_instance.load();
    if (!facade) {
        facade = new VirtualDeviceManager;
        s_instance.store(facade);
    }
    return facade;
}

VirtualDeviceManager::VirtualDeviceManager()
    : m_executor(std::make_unique<VirtualDeviceTQ815Executor>())
    , m_deviceThread(std::make_unique<QThread>())
{
    registerDeviceMetaTypes();
    m_deviceThread->setObjectName(QStringLiteral("device"));
    VirtualDeviceTQ815Executor* executor = m_executor.get();
    connect(this, &VirtualDeviceManager::evt_startThread, executor,
        &VirtualDeviceTQ815Executor::on_startThread, Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_recvMsg, executor, &VirtualDeviceTQ815Executor::on_recvMsg,
        Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_dataChanged, executor,
        qOverload<RequestData*>(&VirtualDeviceExecutor::on_dataChanged), Qt::QueuedConnection);
    connect(this, &VirtualDeviceManager::evt_systemFunc, executor, &VirtualDeviceTQ815Executor::on_systemFunc,
        Qt::QueuedConnection);
    connect(executor, &VirtualDeviceExecutor::evt_updateUi, this, &VirtualDeviceManager::evt_updateUi,
        Qt::QueuedConnection);
    connect(executor, &VirtualDeviceExecutor::evt_systemResult, this, &VirtualDeviceManager::evt_systemResult,
        Qt::QueuedConnection);

    executor->moveToThread(m_deviceThread.get());
    // The list exists when the constructor returns; the queued run rebuilds
    // it in the device thread before any request can reach the executor.
    // The thread starts last, so its first events are already waiting for
    // it and nothing wakes a dispatcher that is still being made.
    executor->on_startThread();
    emit evt_startThread();
    m_deviceThread->start(QThread::InheritPriority);
}

VirtualDeviceManager::~VirtualDeviceManager()
{
    qDebug() << "*****************************";
    stopThread();
    // Records still on their way through the facade go on to their owners
    // rather than vanish with the queued events; the stopped executor frees
    // whatever reaches it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(m_executor.get(), QEvent::MetaCall);
    m_executor.reset();
    m_deviceThread.reset();
    VirtualDeviceManager* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

void VirtualDeviceManager::setTransport(CommunicationManager* transport)
{
    if (!transport || m_stopped || m_toTransport)
        return;
    VirtualDeviceTQ815Executor* executor = m_executor.get();
    QMetaObject::invokeMethod(
        executor, [executor, transport] { executor->setTransport(transport); }, Qt::BlockingQueuedConnection);
    // Runs in the device thread as the executor emits: the job is in the
    // transport's queue before the executor's next request or link call.
    m_toTransport = connect(
        executor, &VirtualDeviceExecutor::evt_sendMsg, transport,
        [transport](void* request) { transport->sendPacket(static_cast<SystemRequest*>(request)); },
        Qt::DirectConnection);
    connect(transport, &CommunicationManager::evt_recvMessage, executor,
        &VirtualDeviceTQ815Executor::on_recvMsg, Qt::QueuedConnection);
}

bool VirtualDeviceManager::systemFunc(SystemData* data, bool isEmit)
{
    return m_executor->on_systemFunc(data, isEmit);
}

void VirtualDeviceManager::stopThread()
{
    if (m_stopped)
        return;
    m_stopped = true;
    VirtualDeviceTQ815Executor* executor = m_executor.get();
    QThread* home = thread();
    // The timers belong to the device thread and must stop there; the call
    // returns only once they have.
    QMetaObject::invokeMethod(
        executor, [executor, home] { executor->stopInThread(home); }, Qt::BlockingQueuedConnection);
    m_deviceThread->quit();
    m_deviceThread->wait();
    // Nothing more goes down; what the transport still hands back reaches
    // the stopped executor, which frees it.
    disconnect(m_toTransport);
}
