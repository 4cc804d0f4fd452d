#pragma once

#include "device/SystemData.h"

#include <QByteArray>
#include <QString>

// Building and freeing SystemData records whose arguments own memory. Paths
// and buffers are allocated with new[] and freed with delete[]; whoever
// owns the record frees them through these helpers, exactly once.

// A zero-filled result with no argument, or with an int argument.
SystemData* makeResult(int resultId);
SystemData* makeResult(int resultId, int value);
// A result with an owned copy of a path (SYSTEM_RESULT_FILE_SAVED).
SystemData* makePathResult(int resultId, const QString& path);
// A result 1: channel byte and an owned copy of the channel record.
SystemData* makeChannelResult(int channel, const QByteArray& record);

// A request with an int argument (connect) or none.
SystemData* makeRequest(int funcId, int value = 0);
// A read of the whole device, as every panel asks for it.
SystemData* makeReadAllRequest();
// A request with an owned copy of the whole path (UTF-8, NUL-terminated)
// and an optional owned copy of buffer.
SystemData* makePathRequest(int funcId, const QString& path, const QByteArray& buffer = QByteArray());

// The path text of a request or a path result: all its UTF-8 bytes up to the NUL.
QString requestPath(const SystemData& data);

// Frees what a request's arguments own and clears the pointers.
void freeRequestArgs(SystemData& data, int funcId);
// Frees what a result owns (the channel record of result 1, the path of a
// path result), then the record.
void freeResult(SystemData* result);
