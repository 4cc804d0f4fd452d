/*
 * Records parameter requests and system functions as plain copies that tests can inspect later.
 * take and takeSystem own what they are given: they copy the fields, then delete the object, so it
 * must come from new and not be used afterwards. The two kinds go into separate lists, so their
 * order relative to each other is not kept.
 */
#include "tests/support/RequestRecorder.h"

#include "device/DeviceFrame.h"
#include "device/ModeFileLayout.h"
#include "device/SystemMessages.h"

#include <cstring>

QString floatHex(float value)
{
    // Bytes appear in memory order: on a little-endian machine 1.0f reads "00 00 80 3f".
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&value), 4).toHex(' '));
}

QString RequestRecorder::Request::line() const
{
    // The command is padded to two hex digits, so 5 reads "05"; trimming drops the space left when
    // there is no payload text.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(kind)
        .arg(attrId)
        .arg(command, 2, 16, QLatin1Char('0'))
        .arg(hex())
        .trimmed();
}

float RequestRecorder::Request::floatAt(int offset) const
{
    float value = 0;
    // Four whole bytes must fit, so a 4-byte payload can be read only at offset 0; other offsets
    // give 0.
    if (offset >= 0 && offset + 4 <= payload.size())
        std::memcpy(&value, payload.constData() + offset, sizeof(value));
    return value;
}

RequestRecorder::RequestRecorder(QObject* parent)
    : QObject(parent)
{
}

void RequestRecorder::take(RequestData* data)
{
    Request request;
    request.kind = data->valueKind;
    request.attrId = data->attrId;
    request.command = data->command;
    int size = payloadSizeForKind(static_cast<std::uint32_t>(data->valueKind));
    // A negative size means the kind doesn't fix one, and the request's own length is used.
    if (size < 0)
        size = data->payloadLength;
    // Keeps the copy below within the payload array, whatever length the request states.
    size = qBound(0, size, kPayloadBytes);
    request.payload = QByteArray(reinterpret_cast<const char*>(data->payload), size);
    m_requests.push_back(request);
    delete data;
}

void RequestRecorder::takeSystem(SystemData* data, bool isEmit)
{
    System system;
    system.kindTag = data->kindTag;
    system.funcId = data->funcId;
    system.intArg = data->intArg();
    system.isEmit = isEmit;
    if (data->funcId == SYSTEM_FUNC_SAVE_MODE_FILE || data->funcId == SYSTEM_FUNC_LOAD_MODE_FILE
        || data->funcId == SYSTEM_FUNC_IMPORT_ARCHIVE || data->funcId == SYSTEM_FUNC_EXPORT_ARCHIVE) {
        if (data->pathArg())
            system.path = requestPath(*data);
        // A save's buffer is the mode-file image.
        if (data->funcId == SYSTEM_FUNC_SAVE_MODE_FILE && data->bufferArg())
            system.buffer = QByteArray(reinterpret_cast<const char*>(data->bufferArg()), kModeFileBytes);
    }
    m_systems.push_back(system);
    // Runs after path and buffer have been copied, and before data, which holds the arguments, is
    // deleted.
    freeRequestArgs(*data, data->funcId);
    delete data;
}

QStringList RequestRecorder::lines() const
{
    QStringList out;
    // System functions do not appear here, only parameter requests in arrival order.
    for (const Request& request : m_requests)
        out << request.line();
    return out;
}

QVector<RequestRecorder::Request> RequestRecorder::forAttr(int attrId) const
{
    QVector<Request> out;
    for (const Request& request : m_requests) {
        if (request.attrId == attrId)
            out.push_back(request);
    }
    return out;
}

void RequestRecorder::clear()
{
    m_requests.clear();
    m_systems.clear();
}
