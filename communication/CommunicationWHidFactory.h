/*
 * Lets callers obtain a HID worker through the general factory interface.
 */
#pragma once

#include "communication/CommunicationWorkerFactory.h"

class CommunicationWHidFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() const override;
};
