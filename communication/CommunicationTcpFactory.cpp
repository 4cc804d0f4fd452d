/*
 * Each create() call makes a new TCP worker with no parent; type() returns the TCP type number.
 */
#include "communication/CommunicationTcpFactory.h"

#include "communication/CommunicationTcpWorker.h"
#include "communication/CommunicationTypes.h"

CommunicationWorker* CommunicationTcpFactory::create()
{
    return new CommunicationTcpWorker;
}

int CommunicationTcpFactory::type() const
{
    return kCommunicationTypeTcp;
}
