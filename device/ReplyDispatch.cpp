#include "device/ReplyDispatch.h"

#include "device/AttributeTable.h"
#include "device/DeviceFrame.h"
#include "device/PointerBytes.h"

#include <cstring>

namespace
{

constexpr int kEchoRecordBytes = 8;
constexpr int kReverbRecordBytes = 11;
constexpr int kDirectRecordBytes = 4;

QByteArray replyBytes(const unsigned char* reply, int from, int count)
{
    return QByteArray(reinterpret_cast<const char*>(reply + from), count);
}

// Bytes 7.. of an acknowledge that carries a value; missing ones read 0.
QByteArray bytesAfterAck(const unsigned char* reply, int len, int count)
{
    QByteArray out(count, '\0');
    for (int i = 0; i < count && kReplyDataOffset + i < len; ++i)
        out[i] = static_cast<char>(reply[kReplyDataOffset + i]);
    return out;
}

} // namespace

ReplyCheck checkReply(const RequestData& request, const unsigned char* reply, int len, int minDataBytes)
{
    if (isRefusalReply(reply, len))
        return ReplyCheck::Refused;
    if (request.command != kCommandRead)
        return isAcknowledgeReply(reply, len) ? ReplyCheck::Acknowledged : ReplyCheck::Unexpected;
    return len >= kReplyDataOffset + minDataBytes && len > kReplyModuleOffset ? ReplyCheck::Data
                                                                              : ReplyCheck::Short;
}

std::optional<ModuleRecord> parseModuleReply(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len) || len <= kReplyDataOffset)
        return std::nullopt;
    ModuleRecord record;
    record.module = reply[kReplyModuleOffset];
    int need = 0;
    if (record.module == 0) {
        if (len < kReplyDataOffset + kSystemBlockFixedBytes)
            return std::nullopt;
        need = kSystemBlockFixedBytes + reply[kReplyDataOffset + kSystemBlockFixedBytes - 1];
    } else if (record.module >= 1 && record.module <= kOutputChannelCount) {
        need = kChannelRecordBytes;
    } else if (record.module == 192) {
        need = kEchoRecordBytes;
    } else if (record.module == 193) {
        need = kReverbRecordBytes;
    } else if (record.module == 194) {
        need = kDirectRecordBytes;
    } else {
        return record; // unknown module: no bytes
    }
    if (len < kReplyDataOffset + need)
        return std::nullopt;
    record.bytes = replyBytes(reply, kReplyDataOffset, need);
    return record;
}

std::optional<DeviceConfigReply> parseDeviceConfigReply(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len) || len <= kReplyDataOffset)
        return std::nullopt;
    const int n = reply[kReplyDataOffset];
    const int storedBytes = n + 1 + kDeviceConfigBlockBytes;
    if (len < kReplyDataOffset + storedBytes)
        return std::nullopt;
    DeviceConfigReply out;
    out.sourceModule = reply[kReplyModuleOffset];
    out.stored = replyBytes(reply, kReplyDataOffset, storedBytes);
    out.block = replyBytes(reply, kReplyDataOffset + 1 + n, kDeviceConfigBlockBytes);
    return out;
}

QString parseFirmwareText(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len))
        return QString();
    int end = kReplyDataOffset;
    while (end < len && end < kReplyDataOffset + kFirmwareTextBytes && reply[end] != 0)
        ++end;
    if (end <= kReplyDataOffset)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(reply + kReplyDataOffset), end - kReplyDataOffset);
}

bool firmwareMatches(const QString& deviceText, const QString& configured)
{
    return !deviceText.isEmpty() && configured.contains(deviceText, Qt::CaseSensitive);
}

std::optional<QString> parseDeviceText(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len) || len < kReplyDataOffset)
        return std::nullopt;
    int end = kReplyDataOffset;
    while (end < len && reply[end] != 0)
        ++end;
    if (end <= kReplyDataOffset)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(reply + kReplyDataOffset), end - kReplyDataOffset);
}

std::optional<UiReply> replyForUi(const RequestData& request, const unsigned char* reply, int len)
{
    UiReply up;
    switch (request.attrId) {
    case ATTR_FACTORY_RESET:
        return up; // the request itself goes up; the window re-reads the device
    case ATTR_HIGH_SOURCE:
    case ATTR_LOW_SOURCE:
        // The request itself, once the device has answered it, taken or
        // not: status replies the window handles after it are newer than
        // the pick.
        if (request.command != kCommandWrite)
            return std::nullopt;
        up.value = QByteArray(reinterpret_cast<const char*>(request.payload), 1);
        return up;
    case ATTR_MODULE_INFO: {
        const auto record = parseModuleReply(reply, len);
        if (!record || record->module < 0 || record->module > kOutputChannelCount)
            return std::nullopt;
        up.replyKind = kReplyRecord;
        up.recordModule = record->module;
        up.record = record->bytes;
        return up;
    }
    case ATTR_NOISE_THRESHOLD:
        if (checkReply(request, reply, len, 4) != ReplyCheck::Data)
            return std::nullopt;
        up.replyKind = kReplyFloat;
        up.value = replyBytes(reply, kReplyDataOffset, 4);
        return up;
    case ATTR_STATUS:
        if (checkReply(request, reply, len, kStatusReplyBytes) != ReplyCheck::Data)
            return std::nullopt;
        up.replyKind = kReplyStatus;
        up.value = replyBytes(reply, kReplyDataOffset, kStatusReplyBytes);
        return up;
    case ATTR_NOISE_AUTO:
        if (checkReply(request, reply, len) != ReplyCheck::Acknowledged)
            return std::nullopt;
        up.replyKind = kReplyFloat;
        up.value = bytesAfterAck(reply, len, 4);
        return up;
    case TQ815_System_DSPEnable:
        if (checkReply(request, reply, len, 1) != ReplyCheck::Data)
            return std::nullopt;
        up.replyKind = kReplyByte;
        up.value = replyBytes(reply, kReplyDataOffset, 1);
        return up;
    case ATTR_DEVICE_CONFIG: {
        if (request.command != kCommandRead)
            return std::nullopt;
        const auto config = parseDeviceConfigReply(reply, len);
        if (!config)
            return std::nullopt;
        up.replyKind = kReplyRecord;
        up.recordModule = config->sourceModule;
        up.record = config->block;
        return up;
    }
    default:
        return std::nullopt;
    }
}

void applyUiReply(RequestData& request, const UiReply& reply)
{
    request.replyKind = reply.replyKind;
    if (reply.replyKind == kReplyRecord) {
        auto* copy = new unsigned char[static_cast<size_t>(reply.record.size())];
        std::memcpy(copy, reply.record.constData(), static_cast<size_t>(reply.record.size()));
        request.payload[0] = static_cast<unsigned char>(reply.recordModule);
        storePointer(request.payload + 1, copy);
        return;
    }
    std::memcpy(request.payload, reply.value.constData(), static_cast<size_t>(reply.value.size()));
}

unsigned char* recordOfReply(const RequestData& reply)
{
    if (reply.replyKind != kReplyRecord)
        return nullptr;
    return loadPointer<unsigned char>(reply.payload + 1);
}

void freeUiReply(RequestData* reply)
{
    if (!reply)
        return;
    delete[] recordOfReply(*reply);
    delete reply;
}
