/*
 * Runs a serial port for the transport thread, passing received bytes to the base class and
 * writing out the frames it is given. on_startThread() has to come first, as it makes the
 * port-scan timer and starts the send timer. openPort() builds a fresh QSerialPort for each
 * accepted connection record and closeLink() destroys it, so a null or closed m_serialPort means
 * there is no link.
 */
#include "communication/CommunicationComWorker.h"

#include "communication/SerialConnectionInfo.h"

#include <QDebug>
#include <QSerialPortInfo>
#include <QThread>

CommunicationComWorker::CommunicationComWorker(QObject* parent)
    : CommunicationTickWorker(parent)
{
}

CommunicationComWorker::~CommunicationComWorker()
{
    closeLink();
}

void CommunicationComWorker::on_startThread()
{
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    // Made here and not in the constructor: a QTimer belongs to the thread that creates it, and
    // the executor constructs the worker before moving it to its own thread.
    m_scanTimer = std::make_unique<QTimer>();
    m_scanTimer->setInterval(kScanPortsMs);
    on_scanPorts();
    connect(m_scanTimer.get(), &QTimer::timeout, this, &CommunicationComWorker::on_scanPorts,
        Qt::QueuedConnection);
    m_scanTimer->start();
    startSendTimer();
}

void CommunicationComWorker::on_changeCommunicationInfo(void* info)
{
    const std::unique_ptr<SerialConnectionInfo> port
        = takeConnectionInfo<SerialConnectionInfo>(info, kCommunicationTypeSerial);
    prepareReopen();
    if (!port) {
        setConnectState(kTransportNoDevice);
        return;
    }
    m_portName = port->portName;
    openPort();
}

void CommunicationComWorker::openPort()
{
    m_serialPort = std::make_unique<QSerialPort>();
    m_serialPort->setPortName(m_portName);
    m_serialPort->setBaudRate(kBaudRate, QSerialPort::AllDirections);
    m_serialPort->setDataBits(QSerialPort::Data8);
    m_serialPort->setParity(QSerialPort::NoParity);
    m_serialPort->setStopBits(QSerialPort::OneStop);
    m_serialPort->setFlowControl(QSerialPort::NoFlowControl);
    m_serialPort->setReadBufferSize(kReadBufferBytes);
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        qDebug() << m_portName << "打开失败!" << m_serialPort->errorString();
        setConnectState(kTransportNoDevice);
        return;
    }
    connect(m_serialPort.get(), &QSerialPort::readyRead, this, &CommunicationComWorker::on_recvMessage,
        Qt::QueuedConnection);
    setConnectState(kTransportOpen);
    qDebug() << "打开串口成功";
}

void CommunicationComWorker::closeLink()
{
    // Returning on null lets the destructor call this after an earlier close.
    if (!m_serialPort)
        return;
    disconnect(m_serialPort.get(), nullptr, this, nullptr);
    if (m_serialPort->isOpen()) {
        m_serialPort->clear();
        m_serialPort->close();
    }
    m_serialPort.reset();
}

void CommunicationComWorker::endOfThread()
{
    m_scanTimer.reset();
    CommunicationTickWorker::endOfThread();
}

void CommunicationComWorker::on_scanPorts()
{
    m_portNames.clear();
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports)
        m_portNames.append(port.portName());
}

void CommunicationComWorker::on_recvMessage()
{
    // A readyRead already queued when closeLink() dropped the port is still delivered here.
    if (!m_serialPort)
        return;
    const QByteArray bytes = m_serialPort->readAll();
    // One readAll() can drain the bytes of several queued notifications, leaving nothing for the
    // later ones.
    if (!bytes.isEmpty())
        takeReplyBytes(bytes);
}

bool CommunicationComWorker::linkReady() const
{
    // After a failed open the object still exists but is closed, so both are checked.
    return m_serialPort && m_serialPort->isOpen();
}

bool CommunicationComWorker::writeFrame(const QByteArray& frame)
{
    // True means the port has buffered the whole frame, not that it has been sent; an error (-1)
    // or a short count gives false. The port must exist, so linkReady() has to hold before this is
    // called.
    return m_serialPort->write(frame) == frame.size();
}
