#pragma once

#include <QString>

struct RequestData;
struct SystemData;

// What a mode-file or archive transfer needs from the executor it runs for:
// its request path, its result signal, the read of the whole device, the
// link state and the file access. The executor implements it; the transfer
// knows nothing else of it.
class ModeFileHost
{
public:
    // A new request through the request path, which owns it from here.
    virtual void sendRequest(RequestData* data) = 0;
    // A result up to the UI, which owns it.
    virtual void emitResult(SystemData* result) = 0;
    // Queues the read of every module behind what is on its way.
    virtual void readAllModules() = 0;
    // A link was asked for (or ended by the user) and is not up now.
    virtual bool linkIsDown() const = 0;
    // Asks the linked device for a sign of life now; false when there is no
    // link to ask on. The answer comes back to the transfer as
    // onLinkConfirmed, or the link ends.
    virtual bool probeLink() = 0;
    // The device index of the last connect.
    virtual int deviceIndex() const = 0;
    virtual bool writeFile(const QString& path, const unsigned char* data, int length) = 0;
    // Copies at most capacity bytes; length gets the count copied.
    virtual bool readFile(const QString& path, unsigned char* buffer, int capacity, int* length) = 0;

protected:
    ~ModeFileHost() = default;
};
