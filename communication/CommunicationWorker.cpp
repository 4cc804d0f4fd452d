/*
 * Tears down what a link worker still holds, deleting each job's request first because it is
 * reached through the job.
 */
#include "communication/CommunicationWorker.h"

CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker()
{
    for (SystemRequest* job : qAsConst(m_sendQueue)) {
        delete job->request();
        delete job;
    }
    m_sendQueue.clear();
}
