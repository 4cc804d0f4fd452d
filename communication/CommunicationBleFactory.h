/*
 * Ties the BLE link type to the worker that serves it.
 */
#pragma once

#include "communication/CommunicationTypes.h"
#include "communication/CommunicationWorkerFactory.h"

class CommunicationBleFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() const override;
};
