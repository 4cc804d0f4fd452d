/*
 * Makes a new serial-port worker on each create() call, owned by the caller, for the serial link
 * type.
 */
#include "communication/CommunicationComFactory.h"

#include "communication/CommunicationComWorker.h"
#include "communication/CommunicationTypes.h"

CommunicationWorker* CommunicationComFactory::create()
{
    return new CommunicationComWorker;
}

int CommunicationComFactory::type() const
{
    return kCommunicationTypeSerial;
}
