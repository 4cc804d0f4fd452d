/*
 * Makes a new BLE worker without a parent on each call, owned by the caller.
 */
#include "communication/CommunicationBleFactory.h"

#include "communication/CommunicationBleWorker.h"

CommunicationWorker* CommunicationBleFactory::create()
{
    return new CommunicationBleWorker;
}

int CommunicationBleFactory::type() const
{
    return kCommunicationTypeBle;
}
