/*
 * Lets callers obtain a TCP worker through the general factory interface.
 */
#pragma once

#include "communication/CommunicationWorkerFactory.h"

class CommunicationTcpFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() const override;
};
