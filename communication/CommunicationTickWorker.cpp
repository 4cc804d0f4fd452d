#include "communication/CommunicationTickWorker.h"

#include <QDebug>
#include <QThread>

CommunicationTickWorker::CommunicationTickWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationTickWorker::~CommunicationTickWorker() = default;

void CommunicationTickWorker::startSendTimer()
{
    m_sendTimer = std::make_unique<QTimer>();
    m_sendTimer->setInterval(kSendTickMs);
    connect(m_sendTimer.get(), &QTimer::timeout, this, &CommunicationTickWorker::on_timeout,
        Qt::QueuedConnection);
    m_sendTimer->start();

    // The worker itself is deleted only after this thread has ended.
    connect(
        QThread::currentThread(), &QThread::finished, this,
        [this] {
            m_sendTimer.reset();
            m_closeTimer.reset();
            endOfThread();
        },
        Qt::DirectConnection);
}

void CommunicationTickWorker::on_sendPacket(void* requestData)
{
    auto* job = static_cast<SystemRequest*>(requestData);
    if (!job)
        return;
    m_sendQueue.append(job);
    if (m_sendQueue.size() == 1 && linkReady()) {
        qDebug() << "111";
        funcSendMode();
    }
}

void CommunicationTickWorker::on_closeCommunication()
{
    if (!m_closeTimer) {
        m_closeTimer = std::make_unique<QTimer>();
        m_closeTimer->setSingleShot(true);
        connect(m_closeTimer.get(), &QTimer::timeout, this, &CommunicationTickWorker::closeNow);
    }
    m_closeTimer->start(kCloseGraceMs);
}

void CommunicationTickWorker::closeNow()
{
    closeLink();
    setConnectState(kStateClosed);
    m_reply.clear();
    flushQueue(COMMUNICATION_ERROR_FLUSHED);
}

void CommunicationTickWorker::prepareReopen()
{
    // A close still waiting would shut the link about to be opened.
    if (m_closeTimer)
        m_closeTimer->stop();
    closeLink();
    setConnectState(kStateClosed);
    m_reply.clear();
    flushQueue(COMMUNICATION_ERROR_FLUSHED);
}

void CommunicationTickWorker::on_timeout()
{
    ++m_tickCount;
    if (m_tickCount % kTicksPerTurn != 0)
        return;
    if (m_logTicks)
        qDebug() << "222";
    funcSendMode();
}

void CommunicationTickWorker::funcSendMode()
{
    if (m_sendQueue.isEmpty())
        return;
    if (!linkReady()) {
        expireQueued();
        return;
    }
    SystemRequest* job = m_sendQueue.front();
    qDebug() << "******************************funcSendMode thread = " << QThread::currentThreadId();
    qDebug() << "request" << static_cast<void*>(job);
    if (job->sendCount() < kMaxSends) {
        if (job->delayMs() > 0)
            QThread::msleep(static_cast<unsigned long>(job->delayMs()));
        qDebug() << "msg len = " << job->txLen();
        // Bytes still buffered belong to an earlier exchange.
        m_reply.clear();
        if (!writeFrame(QByteArray(reinterpret_cast<const char*>(job->txBuffer()), job->txLen())))
            qDebug() << "write failed";
        job->countSend();
        m_tickCount = 0;
        return;
    }
    job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
    m_sendQueue.removeFirst();
    qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(job);
    emit evt_recvMessage(job);
}

void CommunicationTickWorker::expireQueued()
{
    // With the link down nothing can answer: every turn counts as a send
    // for each queued job, so they time out as a silent device would make
    // them, and the queue cannot grow without bound.
    for (int i = 0; i < m_sendQueue.size();) {
        SystemRequest* job = m_sendQueue.at(i);
        if (job->sendCount() >= kMaxSends) {
            m_sendQueue.removeAt(i);
            job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
            qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(job);
            emit evt_recvMessage(job);
            continue;
        }
        job->countSend();
        ++i;
    }
}

void CommunicationTickWorker::takeReplyBytes(const QByteArray& bytes)
{
    if (m_sendQueue.isEmpty()) {
        qDebug() << "recv empty";
        m_reply.clear();
        return;
    }
    m_reply.append(bytes);
    QByteArray frame;
    if (!m_reply.takeFrame(&frame))
        return;
    // One job is in flight; whatever follows its reply is not an answer to
    // the next one, which has not been sent yet.
    m_reply.clear();
    SystemRequest* job = m_sendQueue.takeFirst();
    job->setRx(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size());
    qDebug() << "recv len = " << frame.size();
    m_tickCount = 0;
    emit evt_recvMessage(job);
    qDebug() << "333";
    funcSendMode();
}

void CommunicationTickWorker::flushQueue(int status)
{
    while (!m_sendQueue.isEmpty()) {
        SystemRequest* job = m_sendQueue.takeFirst();
        job->setStatus(status);
        emit evt_recvMessage(job);
    }
}

bool CommunicationTickWorker::isLinkNotice(const QByteArray& bytes)
{
    static const QByteArray notice = QByteArray::fromHex("BE702200");
    return bytes == notice;
}
