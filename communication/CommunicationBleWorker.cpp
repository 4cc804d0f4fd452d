/*
 * Runs the Bluetooth LE link as a chain of queued signals: connect, discover services, then try
 * the candidates one at a time until one has the data characteristic with a client configuration.
 * Only then does the link count as open, and frames go out in pieces while notifications feed the
 * reply. Two generation counters, one for the connection and one for the service on trial, make
 * late signals harmless. Failures once a client is requested go through failLink, which tears
 * down, reports the state and flushes the queue.
 */
#include "communication/CommunicationBleWorker.h"

#include "communication/BleConnectionInfo.h"
#include "communication/CommunicationBleQtGattClient.h"

#include <QDebug>
#include <QThread>

namespace
{

std::unique_ptr<CommunicationBleGattClient> makeQtClient(const QBluetoothDeviceInfo& device)
{
    return std::make_unique<CommunicationBleQtGattClient>(device);
}

} // namespace

QBluetoothUuid CommunicationBleWorker::dataUuid()
{
    return QBluetoothUuid(QStringLiteral("4B1D2E90-7C35-4A86-9F12-D03E5A6C7B21"));
}

CommunicationBleWorker::CommunicationBleWorker(QObject* parent)
    : CommunicationBleWorker(makeQtClient, parent)
{
}

// The factory lets another client stand in for the Qt one.
CommunicationBleWorker::CommunicationBleWorker(ClientFactory clientFactory, QObject* parent)
    : CommunicationTickWorker(parent)
    , m_clientFactory(std::move(clientFactory))
{
    // Queued connections copy their arguments into events, which needs these types registered.
    qRegisterMetaType<QBluetoothUuid>("QBluetoothUuid");
    qRegisterMetaType<QLowEnergyService::ServiceState>("QLowEnergyService::ServiceState");
}

CommunicationBleWorker::~CommunicationBleWorker()
{
    closeLink();
}

void CommunicationBleWorker::on_startThread()
{
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    startSendTimer();
}

void CommunicationBleWorker::on_changeCommunicationInfo(void* info)
{
    const std::unique_ptr<BleConnectionInfo> record
        = takeConnectionInfo<BleConnectionInfo>(info, kCommunicationTypeBle);
    // Runs before the record is checked, so an unusable record also goes through it and then
    // leaves the state at no device.
    prepareReopen();
    if (!record) {
        setConnectState(kTransportNoDevice);
        return;
    }
    m_controller = m_clientFactory(record->device);
    if (!m_controller) {
        failLink(kTransportNoDevice);
        return;
    }
    CommunicationBleGattClient* controller = m_controller.get();
    const unsigned generation = m_generation;
    // Queued signals of a torn-down controller may still be on their way;
    // the generation check drops them.
    auto current = [this, generation] { return generation == m_generation; };
    // Delivery is queued because handlers may destroy the sender: on_disconnected, for one, resets
    // the controller, which must not happen inside the controller's own signal.
    connect(
        controller, &CommunicationBleGattClient::evt_connected, this,
        [this, current] {
            if (current())
                on_connected();
        },
        Qt::QueuedConnection);
    connect(
        controller, &CommunicationBleGattClient::evt_disconnected, this,
        [this, current] {
            if (current())
                on_disconnected();
        },
        Qt::QueuedConnection);
    connect(
        controller, &CommunicationBleGattClient::evt_serviceDiscovered, this,
        [this, current](QBluetoothUuid uuid) {
            if (current())
                on_serviceDiscovered(uuid);
        },
        Qt::QueuedConnection);
    connect(
        controller, &CommunicationBleGattClient::evt_discoveryFinished, this,
        [this, current] {
            if (current())
                on_discoveryFinished();
        },
        Qt::QueuedConnection);
    connect(
        controller, &CommunicationBleGattClient::evt_error, this,
        [this, current](QString what) {
            if (current())
                on_error(what);
        },
        Qt::QueuedConnection);
    // Comes last, so that no signal of the attempt is missed.
    controller->connectToDevice();
}

// Can be called repeatedly and with nothing open, since each object is checked before its
// teardown.
void CommunicationBleWorker::closeLink()
{
    // Disconnecting does not recall events already queued; raising both counters makes their
    // checks fail.
    ++m_generation;
    ++m_serviceGeneration;
    m_ready = false;
    m_candidates.clear();
    if (m_service) {
        disconnect(m_service.get(), nullptr, this, nullptr);
        m_service.reset();
    }
    if (m_controller) {
        // Disconnected from this worker first, so that the hang-up requested next is not reported
        // back as a lost link.
        disconnect(m_controller.get(), nullptr, this, nullptr);
        m_controller->disconnectFromDevice();
        m_controller.reset();
    }
}

void CommunicationBleWorker::on_connected()
{
    qDebug() << "ble connected, discovering services";
    m_candidates.clear();
    if (m_controller)
        m_controller->discoverServices();
}

void CommunicationBleWorker::on_disconnected()
{
    qDebug() << "ble disconnected";
    failLink(kTransportClosed);
}

void CommunicationBleWorker::on_serviceDiscovered(QBluetoothUuid uuid)
{
    // The data UUID is also tried as a service UUID, and goes first when found. Services A, data,
    // B are tried as data, A, B.
    if (uuid == dataUuid())
        m_candidates.prepend(uuid);
    else
        m_candidates.append(uuid);
}

void CommunicationBleWorker::on_discoveryFinished()
{
    // A repeated finish must not replace a service that is in use or still on trial.
    if (!m_ready && !m_service)
        tryNextService();
}

// Drops the service on trial, if there is one, and starts on the next candidate. The answer comes
// later through on_serviceStateChanged, which calls back here when the service does not fit.
void CommunicationBleWorker::tryNextService()
{
    if (m_service) {
        // Raised here as well as for a new service, so the old one's queued events are dropped
        // even when no candidate follows.
        ++m_serviceGeneration;
        disconnect(m_service.get(), nullptr, this, nullptr);
        m_service.reset();
    }
    if (!m_controller)
        return;
    while (!m_candidates.isEmpty()) {
        m_service = m_controller->createService(m_candidates.takeFirst());
        // A service the client cannot create is passed over, not treated as a link failure.
        if (!m_service)
            continue;
        CommunicationBleGattService* service = m_service.get();
        const unsigned generation = ++m_serviceGeneration;
        auto current = [this, generation] { return generation == m_serviceGeneration; };
        connect(
            service, &CommunicationBleGattService::evt_stateChanged, this,
            [this, current](QLowEnergyService::ServiceState state) {
                if (current())
                    on_serviceStateChanged(state);
            },
            Qt::QueuedConnection);
        connect(
            service, &CommunicationBleGattService::evt_characteristicChanged, this,
            [this, current](QBluetoothUuid characteristic, QByteArray value) {
                if (current())
                    on_recvData(characteristic, value);
            },
            Qt::QueuedConnection);
        connect(
            service, &CommunicationBleGattService::evt_error, this,
            [this, current](QString what) {
                if (current())
                    on_error(what);
            },
            Qt::QueuedConnection);
        service->discoverDetails();
        return;
    }
    qDebug() << "ble data characteristic not found";
    failLink(kTransportNoDevice);
}

void CommunicationBleWorker::on_serviceStateChanged(QLowEnergyService::ServiceState status)
{
    // Other states are steps on the way or repeats, and once ready the notifications are not
    // enabled again.
    if (status != QLowEnergyService::ServiceDiscovered || m_ready || !m_service)
        return;
    if (!m_service->hasCharacteristic(dataUuid()) || !m_service->hasClientConfiguration(dataUuid())) {
        tryNextService();
        return;
    }
    m_service->enableNotifications(dataUuid());
    // From here until closeLink, m_ready implies that m_service is set, because tryNextService is
    // reached only while not ready.
    m_ready = true;
    setConnectState(kTransportOpen);
}

void CommunicationBleWorker::on_recvData(QBluetoothUuid characteristic, QByteArray data)
{
    if (characteristic != dataUuid() || data.isEmpty())
        return;
    // A notice is dropped only between replies; while one is in progress, the same bytes are kept
    // as part of it.
    if (isLinkNotice(data) && !replyInProgress())
        return;
    takeReplyBytes(data);
}

void CommunicationBleWorker::on_error(QString what)
{
    qDebug() << "ble error" << what;
    failLink(kTransportNoDevice);
}

// The link is closed before the new state is set and the jobs are flushed, so whatever reacts to
// either finds no half-open connection.
void CommunicationBleWorker::failLink(int state)
{
    // Nothing will answer the queued jobs on this connection.
    closeLink();
    setConnectState(state);
    flushQueue(COMMUNICATION_ERROR_TIMEOUT);
}

// Splits the frame in order, the last piece being shorter if need be: with pieces of 20 bytes, 45
// bytes would go as 20, 20 and 5. Needs m_service to be set. The result is true even for an empty
// frame, and says only that the pieces were handed over.
bool CommunicationBleWorker::writeFrame(const QByteArray& frame)
{
    for (int at = 0; at < frame.size(); at += kPieceBytes)
        m_service->writeWithoutResponse(dataUuid(), frame.mid(at, kPieceBytes));
    return true;
}
