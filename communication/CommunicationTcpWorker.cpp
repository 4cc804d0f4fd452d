/*
 * Runs a TCP client link on Qt socket signals and feeds it to the base's send queue. A connection
 * record replaces the socket and starts connecting; state changes then drive the link state that
 * the base reads before each write. Received bytes go to the base, which assembles replies and
 * matches them to jobs. Each fall to the unconnected state arms a single-shot timer that redials
 * the same socket, host and port. on_startThread must have run first, since without its timer no
 * retry is scheduled.
 */
#include "communication/CommunicationTcpWorker.h"

#include "communication/TcpConnectionInfo.h"

#include <QDebug>
#include <algorithm>

CommunicationTcpWorker::CommunicationTcpWorker(QObject* parent)
    : CommunicationTickWorker(parent)
{
    setLogTicks(false);
}

CommunicationTcpWorker::~CommunicationTcpWorker()
{
    // After endOfThread has run, the socket and timer are already null and this only clears the
    // flag.
    closeLink();
}

// Timers are made here rather than in the constructor because a QTimer belongs to the thread that
// creates it.
void CommunicationTcpWorker::on_startThread()
{
    m_reconnectTimer = std::make_unique<QTimer>();
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer.get(), &QTimer::timeout, this, &CommunicationTcpWorker::on_reconnect,
        Qt::QueuedConnection);
    startSendTimer();
}

void CommunicationTcpWorker::on_changeCommunicationInfo(void* info)
{
    const std::unique_ptr<TcpConnectionInfo> tcp
        = takeConnectionInfo<TcpConnectionInfo>(info, kCommunicationTypeTcp);
    if (!tcp) {
        // Sets the state to closed, so the no-device state has to be set after it.
        prepareReopen();
        setConnectState(kTransportNoDevice);
        return;
    }
    qDebug() << "ip = " << tcp->host << " port = " << tcp->port;
    m_host = tcp->host;
    m_port = tcp->port;
    // Runs before the new socket exists, as its closeLink would otherwise destroy that one; jobs
    // still queued for the old host are handed back as flushed.
    prepareReopen();

    m_socket = std::make_unique<QTcpSocket>();
    m_connected = false;
    m_reconnectDelayMs = kReconnectFirstMs;
    QTcpSocket* socket = m_socket.get();
    connect(socket, &QTcpSocket::readyRead, this, &CommunicationTcpWorker::on_recvMessage);
    connect(socket, &QTcpSocket::connected, this, &CommunicationTcpWorker::on_socketConnected);
    connect(socket, &QTcpSocket::disconnected, this, &CommunicationTcpWorker::on_socketDisconnected);
    connect(socket, &QTcpSocket::stateChanged, this, &CommunicationTcpWorker::on_socketStateChange);
    connect(socket, &QTcpSocket::errorOccurred, this, &CommunicationTcpWorker::on_socketError);
    socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void CommunicationTcpWorker::closeLink()
{
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    m_connected = false;
    if (!m_socket)
        return;
    // The old socket's signals must not reach the worker any more: its last
    // state change would otherwise start a reconnect.
    disconnect(m_socket.get(), nullptr, this, nullptr);
    m_socket->disconnectFromHost();
    m_socket->abort();
    m_socket.reset();
}

void CommunicationTcpWorker::endOfThread()
{
    // The base closes the link, which still uses the timer, so the timer goes last.
    CommunicationTickWorker::endOfThread();
    m_reconnectTimer.reset();
}

void CommunicationTcpWorker::scheduleReconnect()
{
    // A retry already pending keeps its time, and the pause is not doubled twice for one failure.
    if (!m_reconnectTimer || m_reconnectTimer->isActive())
        return;
    m_reconnectTimer->start(m_reconnectDelayMs);
    // Pauses run 250, 500, 1000, 2000, 4000, 8000, then 10000 ms, as 16000 is capped.
    m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, kReconnectMaxMs);
}

void CommunicationTcpWorker::on_reconnect()
{
    // The timeout is queued, so the socket may be gone or busy by now; only an idle one is
    // redialled.
    if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        m_socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void CommunicationTcpWorker::on_socketStateChange(QAbstractSocket::SocketState socketState)
{
    qDebug() << "on_socketStateChange";
    switch (socketState) {
    case QAbstractSocket::UnconnectedState:
        qDebug() << "clientState : UnconnectedState";
        m_connected = false;
        // Only an open link turns closed, so a no-device state survives failed retries.
        if (connectState() == kTransportOpen)
            setConnectState(kTransportClosed);
        scheduleReconnect();
        break;
    case QAbstractSocket::HostLookupState:
        qDebug() << "clientState : HostLookupState";
        break;
    case QAbstractSocket::ConnectingState:
        qDebug() << "clientState : ConnectingState";
        break;
    case QAbstractSocket::ConnectedState:
        qDebug() << "clientState : ConnectedState";
        // Set before the state is announced, so that linkReady() already holds for a job sent in
        // response to evt_linkOpened.
        m_connected = true;
        setConnectState(kTransportOpen);
        break;
    case QAbstractSocket::ClosingState:
        qDebug() << "clientState : ClosingState";
        break;
    default:
        break;
    }
}

void CommunicationTcpWorker::on_socketConnected()
{
    qDebug() << "on_socketConnected";
}

void CommunicationTcpWorker::on_socketDisconnected()
{
    qDebug() << "on_socketDisconnected";
}

void CommunicationTcpWorker::on_socketError(QAbstractSocket::SocketError error)
{
    qDebug() << "on_socketError" << error;
    // A host that cannot be reached reads as no device; a drop after a
    // working connection is retried quietly.
    if (!m_connected && error != QAbstractSocket::RemoteHostClosedError)
        setConnectState(kTransportNoDevice);
}

void CommunicationTcpWorker::on_recvMessage()
{
    qDebug() << "on_recvMessage";
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    // Only a host that talks back earns quick reconnects again; one that
    // accepts and drops keeps backing off.
    m_reconnectDelayMs = kReconnectFirstMs;
    // The notice counts only when it arrives alone with nothing buffered; in the middle of a reply
    // the same four bytes may be data.
    if (isLinkNotice(bytes) && !replyInProgress())
        return;
    takeReplyBytes(bytes);
}

bool CommunicationTcpWorker::linkReady() const
{
    return m_socket && m_socket->isOpen() && m_connected;
}

bool CommunicationTcpWorker::writeFrame(const QByteArray& frame)
{
    // The base checks linkReady() first, so the socket exists. A full count means the socket
    // buffered the frame, not that the host received it.
    return m_socket->write(frame) == frame.size();
}
