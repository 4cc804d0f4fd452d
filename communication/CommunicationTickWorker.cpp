#include "communication/CommunicationTickWorker.h"

#include <QDebug>
#include <QThread>
#include <algorithm>

CommunicationTickWorker::CommunicationTickWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationTickWorker::~CommunicationTickWorker()
{
    // The base frees what is still queued.
    m_sendQueue = m_policy.takeAll();
}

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

    m_policyTimer = std::make_unique<QTimer>();
    m_policyTimer->setSingleShot(true);
    connect(m_policyTimer.get(), &QTimer::timeout, this, &CommunicationTickWorker::funcSendMode);

    // The worker itself is deleted only after this thread has ended.
    connect(
        QThread::currentThread(), &QThread::finished, this,
        [this] {
            m_sendTimer.reset();
            m_closeTimer.reset();
            m_lengthlessTimer.reset();
            m_policyTimer.reset();
            endOfThread();
        },
        Qt::DirectConnection);
}

void CommunicationTickWorker::on_sendPacket(void* requestData)
{
    auto* job = static_cast<SystemRequest*>(requestData);
    if (!job)
        return;
    const bool wasIdle = m_policy.isEmpty();
    m_policy.queue(job, linkClockMs());
    if (wasIdle && linkReady()) {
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
    flushQueue(COMMUNICATION_ERROR_FLUSHED);
    m_policy.resetLink();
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
    flushQueue(COMMUNICATION_ERROR_FLUSHED);
    m_policy.resetLink();
}

void CommunicationTickWorker::on_timeout()
{
    ++m_tickCount;
    if (m_tickCount % kTicksPerTurn != 0 || m_policy.isEmpty())
        return;
    if (m_logTicks)
        qDebug() << "222";
    funcSendMode();
}

void CommunicationTickWorker::funcSendMode()
{
    // Jobs that time out here hand the turn to the next one at once.
    while (!m_policy.isEmpty()) {
        if (!linkReady()) {
            expireQueued();
            return;
        }
        const qint64 now = linkClockMs();
        const SendPolicy::Step step = m_policy.next(now);
        switch (step.action) {
        case SendPolicy::Action::Idle:
            return;
        case SendPolicy::Action::Wait:
            if (m_policyTimer)
                m_policyTimer->start(int(std::max<qint64>(1, step.untilMs - now)));
            return;
        case SendPolicy::Action::TimedOut:
            qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(step.job);
            emit evt_recvMessage(step.job);
            break;
        case SendPolicy::Action::Write:
            qDebug() << "request" << static_cast<void*>(step.job) << "msg len = " << step.job->txLen();
            // Bytes still buffered belong to an earlier exchange.
            m_reply.clear();
            if (m_lengthlessTimer)
                m_lengthlessTimer->stop();
            if (!writeFrame(
                    QByteArray(reinterpret_cast<const char*>(step.job->txBuffer()), step.job->txLen())))
                qDebug() << "write failed";
            m_policy.written(now);
            m_tickCount = 0;
            break;
        }
    }
}

void CommunicationTickWorker::expireQueued()
{
    // With the link down nothing can answer: every turn counts as a send
    // for each queued job, so they time out as a silent device would make
    // them, and the queue cannot grow without bound.
    const qint64 now = linkClockMs();
    for (SystemRequest* job : m_policy.takeAll()) {
        if (job->sendCount() >= kPacing.maxSends) {
            job->setStatus(COMMUNICATION_ERROR_TIMEOUT);
            qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(job);
            emit evt_recvMessage(job);
            continue;
        }
        job->countSend();
        m_policy.queue(job, now);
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
    SystemRequest* job = nullptr;
    switch (m_policy.take(bytes, frame.size(), linkClockMs(), &job)) {
    case SendPolicy::Reply::Late:
        qDebug() << "late answer to a re-send dropped";
        // It may have been the last one owed.
        funcSendMode();
        return;
    case SendPolicy::Reply::Stray:
        qDebug() << "reply fits no job, dropped";
        return;
    case SendPolicy::Reply::Answer:
        break;
    }
    job->setRx(bytes, frame.size());
    qDebug() << "recv len = " << frame.size();
    m_tickCount = 0;
    emit evt_recvMessage(job);
    qDebug() << "333";
    funcSendMode();
}

void CommunicationTickWorker::flushQueue(int status)
{
    for (SystemRequest* job : m_policy.takeAll()) {
        job->setStatus(status);
        emit evt_recvMessage(job);
    }
}

bool CommunicationTickWorker::isLinkNotice(const QByteArray& bytes)
{
    static const QByteArray notice = QByteArray::fromHex("BE702200");
    return bytes == notice;
}
