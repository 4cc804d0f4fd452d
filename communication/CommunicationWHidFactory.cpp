/*
 * Each create() call makes a new HID worker with no parent; type() returns the HID type number.
 */
#include "communication/CommunicationWHidFactory.h"

#include "communication/CommunicationTypes.h"
#include "communication/CommunicationWHidWorker.h"

CommunicationWorker* CommunicationWHidFactory::create()
{
    return new CommunicationWHidWorker;
}

int CommunicationWHidFactory::type() const
{
    return kCommunicationTypeHid;
}
