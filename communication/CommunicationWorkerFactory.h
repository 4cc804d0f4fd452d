#pragma once

class CommunicationWorker;

// Makes the worker of one link type.
class CommunicationWorkerFactory
{
public:
    virtual ~CommunicationWorkerFactory() = default;
    // The caller owns the new worker.
    virtual CommunicationWorker* create() = 0;
    virtual int type() const = 0;
};
