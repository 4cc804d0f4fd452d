#pragma once

#include "communication/CommunicationWorkerFactory.h"

// The serial link holds type 4, so the Bluetooth LE link has one of its own.
constexpr int kCommunicationTypeBle = 6;

class CommunicationBleFactory : public CommunicationWorkerFactory
{
public:
    CommunicationWorker* create() override;
    int type() const override;
};
