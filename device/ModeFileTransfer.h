#pragma once

#include "device/RequestData.h"

#include <QString>

class VirtualDeviceTQ815Executor;

constexpr int kModeFileBytes = 2863;

// Mode-file save, load and upload, and the whole-machine archive transfer.
// Runs in the device thread on behalf of the executor, which routes the
// system functions 0, 1, 8, 9 and the replies of attributes 5 and 44 here.
// Requests go out through the executor's request path; results through its
// result signal.
class ModeFileTransfer
{
public:
    explicit ModeFileTransfer(VirtualDeviceTQ815Executor& executor);

    // Function 0. The image stays owned by the caller.
    void saveModeFile(const QString& path, const unsigned char* image);
    // Function 1: channel results from the file, then a fresh upload.
    void loadModeFile(const QString& path);
    // Functions 8 and 9.
    void importArchive(const QString& path);
    void exportArchive(const QString& path);

    // A reply (any form) to a request of attribute 5 or 44.
    void onModeFileReply(const RequestData& request, const unsigned char* reply, int len);
    void onArchiveReply(const RequestData& request, const unsigned char* reply, int len);

private:
    VirtualDeviceTQ815Executor& m_executor;
};
