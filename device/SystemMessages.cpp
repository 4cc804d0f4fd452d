/*
 * Builds the heap records that carry requests to the device layer and results back, and frees what
 * they own. Each maker starts from a zero-filled record, sets its id, and packs an int or pointers
 * to fresh copies into args. No tag says which of these args holds: the freeing functions decide
 * by id alone, so an id that gains an owned argument must be added there too.
 */
#include "device/SystemMessages.h"

#include <cstring>

namespace
{

// For other ids the same bytes may be an int, such as a connect index of 1, which must not reach
// delete[] as a pointer.
bool carriesPath(int funcId)
{
    return funcId == SYSTEM_FUNC_SAVE_MODE_FILE || funcId == SYSTEM_FUNC_LOAD_MODE_FILE
        || funcId == SYSTEM_FUNC_IMPORT_ARCHIVE || funcId == SYSTEM_FUNC_EXPORT_ARCHIVE;
}

char* copyPath(const QString& path)
{
    // Carried whole: a cut path names another file, or splits a character.
    const QByteArray utf8 = path.toUtf8();
    // The extra byte and the zero fill supply the NUL: a 5-byte path takes 6 bytes.
    auto* text = new char[static_cast<size_t>(utf8.size()) + 1]();
    std::memcpy(text, utf8.constData(), static_cast<size_t>(utf8.size()));
    return text;
}

} // namespace

SystemData* makeResult(int resultId)
{
    auto* result = new SystemData;
    result->funcId = resultId;
    return result;
}

SystemData* makeResult(int resultId, int value)
{
    SystemData* result = makeResult(resultId);
    result->setIntArg(value);
    return result;
}

SystemData* makePathResult(int resultId, const QString& path)
{
    SystemData* result = makeResult(resultId);
    result->setPathArg(copyPath(path));
    return result;
}

SystemData* makeChannelResult(int channel, const QByteArray& record)
{
    SystemData* result = makeResult(SYSTEM_RESULT_MODE_BLOCK);
    // The size is not carried along, so a reader must know the record's length.
    auto* copy = new unsigned char[static_cast<size_t>(record.size())];
    std::memcpy(copy, record.constData(), static_cast<size_t>(record.size()));
    result->setChannelRecordArg(static_cast<std::uint8_t>(channel), copy);
    return result;
}

SystemData* makeRequest(int funcId, int value)
{
    auto* request = new SystemData;
    request->funcId = funcId;
    request->setIntArg(value);
    return request;
}

SystemData* makeReadAllRequest()
{
    SystemData* request = makeRequest(SYSTEM_FUNC_READ_ALL);
    request->kindTag = SYSTEM_TAG_READ_ALL;
    return request;
}

SystemData* makePathRequest(int funcId, const QString& path, const QByteArray& buffer)
{
    auto* request = new SystemData;
    request->funcId = funcId;
    request->setPathArg(copyPath(path));
    // Without a buffer the pointer stays null from the zero fill, which delete[] accepts.
    if (!buffer.isEmpty()) {
        auto* copy = new unsigned char[static_cast<size_t>(buffer.size())];
        std::memcpy(copy, buffer.constData(), static_cast<size_t>(buffer.size()));
        request->setBufferArg(copy);
    }
    return request;
}

QString requestPath(const SystemData& data)
{
    const char* path = data.pathArg();
    if (!path)
        return QString();
    return QString::fromUtf8(path, static_cast<int>(std::strlen(path)));
}

void freeRequestArgs(SystemData& data, int funcId)
{
    if (!carriesPath(funcId))
        return;
    delete[] data.pathArg();
    delete[] data.bufferArg();
    data.setPathArg(nullptr);
    data.setBufferArg(nullptr);
}

void freeResult(SystemData* result)
{
    if (!result)
        return;
    // Request id 1 has the same value as this result id. A load request echoed after
    // freeRequestArgs has both pointers zeroed, so the one read at args + 1 is null.
    if (result->funcId == SYSTEM_RESULT_MODE_BLOCK)
        delete[] result->channelRecordArg();
    else if (result->funcId == SYSTEM_RESULT_FILE_SAVED)
        delete[] result->pathArg();
    delete result;
}
