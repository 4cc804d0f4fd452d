/*
 * Declares the factory from which CommunicationExecutor gets its serial-port workers.
 */
#pragma once

#include "communication/CommunicationWorkerFactory.h"

class CommunicationComFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() const override;
};
