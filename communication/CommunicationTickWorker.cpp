#include "communication/CommunicationTickWorker.h"

#include <QDebug>
#include <QThread>
#include <algorithm>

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

    m_lengthlessTimer = std::make_unique<QTimer>();
    m_lengthlessTimer->setSingleShot(true);
    m_lengthlessTimer->setInterval(kSendTickMs);
    connect(m_lengthlessTimer.get(), &QTimer::timeout, this, &CommunicationTickWorker::on_lengthlessTimeout);

    m_owedTimer = std::make_unique<QTimer>();
    m_owedTimer->setSingleShot(true);
    connect(m_owedTimer.get(), &QTimer::timeout, this, &CommunicationTickWorker::sendWaitingJob);

    // The worker itself is deleted only after this thread has ended.
    connect(
        QThread::currentThread(), &QThread::finished, this,
        [this] {
            m_sendTimer.reset();
            m_closeTimer.reset();
            m_lengthlessTimer.reset();
            m_owedTimer.reset();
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

void CommunicationTickWorker::setConnectState(int state)
{
    const int before = m_connectState.exchange(state);
    if (state != kTransportOpen || before == kTransportOpen)
        return;
    // Jobs queued before it turned ready keep waiting for the tick; those
    // queued from now on go at once.
    emit evt_linkOpened();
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
    setConnectState(kTransportClosed);
    m_reply.clear();
    m_owed.clear();
    flushQueue(COMMUNICATION_ERROR_FLUSHED);
    emit evt_linkClosed();
}

void CommunicationTickWorker::prepareReopen()
{
    // A close still waiting would shut the link about to be opened.
    if (m_closeTimer)
        m_closeTimer->stop();
    closeLink();
    setConnectState(kTransportClosed);
    m_reply.clear();
    m_owed.clear();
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
    // Jobs that time out here hand the turn to the next one at once.
    while (!m_sendQueue.isEmpty()) {
        if (!linkReady()) {
            expireQueued();
            return;
        }
        SystemRequest* job = m_sendQueue.front();
        // The next job waits while the last one's late answers may still come.
        const qint64 now = linkClockMs();
        if (job->sendCount() == 0 && m_owed.pending(now)) {
            if (m_owedTimer)
                m_owedTimer->start(int(std::max<qint64>(1, m_owed.waitEndsAt() - now + 1)));
            return;
        }
        qDebug() << "******************************funcSendMode thread = " << QThread::currentThreadId();
        qDebug() << "request" << static_cast<void*>(job);
        if (job->longReplyWindow() && job->sendCount() == 1 && ++m_idleTurns < kLongWindowTurns) {
            // Not sent again while a slow device may still answer it.
            m_tickCount = 0;
            return;
        }
        m_idleTurns = 0;
        if (job->sendCount() < kMaxSends) {
            if (job->delayMs() > 0)
                QThread::msleep(static_cast<unsigned long>(job->delayMs()));
            qDebug() << "msg len = " << job->txLen();
            // Bytes still buffered belong to an earlier exchange.
            m_reply.clear();
            if (m_lengthlessTimer)
                m_lengthlessTimer->stop();
            if (!writeFrame(QByteArray(reinterpret_cast<const char*>(job->txBuffer()), job->txLen())))
                qDebug() << "write failed";
            job->countSend();
            m_tickCount = 0;
            return;
        }
        job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
        m_sendQueue.removeFirst();
        qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(job);
        m_owed.jobEnded(*job, false, now);
        emit evt_recvMessage(job);
    }
}

void CommunicationTickWorker::sendWaitingJob()
{
    // A job already on the wire is sent again only by the turn.
    if (!m_sendQueue.isEmpty() && m_sendQueue.front()->sendCount() == 0)
        funcSendMode();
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
    m_reply.append(bytes);
    QByteArray frame;
    if (!m_reply.takeFrame(&frame)) {
        if (m_lengthlessTimer && m_reply.holdsLengthlessReply())
            m_lengthlessTimer->start();
        return;
    }
    if (m_lengthlessTimer)
        m_lengthlessTimer->stop();
    // One job is in flight; whatever follows its reply is not an answer to
    // the next one, which has not been sent yet.
    m_reply.clear();
    deliverReply(frame);
}

void CommunicationTickWorker::on_lengthlessTimeout()
{
    if (!m_reply.holdsLengthlessReply())
        return;
    qDebug() << "reply without length";
    deliverReply(m_reply.takeAll());
}

void CommunicationTickWorker::deliverReply(const QByteArray& frame)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame.constData());
    const qint64 now = linkClockMs();
    if (m_owed.takeLate(bytes, frame.size(), now)) {
        qDebug() << "late answer to a re-send dropped";
        // It may have been the last one owed.
        sendWaitingJob();
        return;
    }
    if (m_sendQueue.isEmpty()) {
        qDebug() << "recv empty";
        return;
    }
    SystemRequest* job = m_sendQueue.front();
    if (job->sendCount() == 0) {
        qDebug() << "recv before send, dropped";
        return;
    }
    if (!ReplyExpectation::forJob(*job).fits(bytes, frame.size())) {
        qDebug() << "reply does not fit the request, dropped";
        return;
    }
    m_sendQueue.removeFirst();
    job->setRx(bytes, frame.size());
    qDebug() << "recv len = " << frame.size();
    m_tickCount = 0;
    m_owed.jobEnded(*job, true, now);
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
