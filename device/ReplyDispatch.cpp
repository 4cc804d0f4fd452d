/*
 * Turns a raw reply into a Reply, decides whether the request goes up to the UI, and packs the
 * value into that request. parseReply sorts refusals, read data and acknowledges; goesUp judges
 * its result by attribute and kind, and applyUiReply writes it into the request's own payload. A
 * record travels as a heap copy whose pointer sits in the payload, so a request that carries one
 * has to end in freeUiReply.
 */
#include "device/ReplyDispatch.h"

#include "device/AttributeTable.h"
#include "device/DeviceFrame.h"
#include "device/PointerBytes.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{

constexpr int kEchoRecordBytes = 8;
constexpr int kReverbRecordBytes = 11;
constexpr int kDirectRecordBytes = 4;

QByteArray replyBytes(const unsigned char* reply, int from, int count)
{
    // Copies the bytes, so the result outlives the reply buffer; the caller has to keep the range
    // inside it.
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

// A module record inside a reply to ATTR_MODULE_INFO.
struct ModuleRecord {
    int module = -1;
    QByteArray bytes; // the record from reply byte 7
};

// The device configuration reply: count byte n, n bytes, then the 44-byte
// block. `stored` is what the executor keeps, `block` what goes up.
struct DeviceConfigReply {
    int sourceModule = 0; // reply byte 5
    QByteArray stored;
    QByteArray block;
};

// Empty when the reply is not a data reply carrying a whole record of a
// known module (0, 1..12, 192..194).
std::optional<ModuleRecord> parseModuleReply(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len) || len <= kReplyDataOffset)
        return std::nullopt;
    ModuleRecord record;
    record.module = reply[kReplyModuleOffset];
    int need = 0;
    if (record.module == 0) {
        // The last fixed byte says how many more follow, so the length is checked before it is
        // read and again below for the full size.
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
        // Still a result, with the module number and no bytes: it becomes a ModuleRecord, and
        // goesUp holds it back by its number.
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
    // With n = 3 the stored part is 48 bytes, the reply needs at least 55, and the block starts at
    // byte 11.
    const int storedBytes = n + 1 + kDeviceConfigBlockBytes;
    if (len < kReplyDataOffset + storedBytes)
        return std::nullopt;
    DeviceConfigReply out;
    out.sourceModule = reply[kReplyModuleOffset];
    out.stored = replyBytes(reply, kReplyDataOffset, storedBytes);
    out.block = replyBytes(reply, kReplyDataOffset + 1 + n, kDeviceConfigBlockBytes);
    return out;
}

// The device text (reply to attribute 42) from byte 7 up to the first zero;
// empty for a refusal or a reply cut inside its header, which carry no text.
std::optional<QString> parseDeviceText(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len) || len < kReplyDataOffset)
        return std::nullopt;
    int end = kReplyDataOffset;
    while (end < len && reply[end] != 0)
        ++end;
    // Empty text is a valid answer and differs from nullopt: parseReadReply makes it a Value.
    if (end <= kReplyDataOffset)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(reply + kReplyDataOffset), end - kReplyDataOffset);
}

Reply valueOf(const QByteArray& bytes)
{
    Reply out;
    out.kind = Reply::Kind::Value;
    out.bytes = bytes;
    return out;
}

// A read's data reply, by what the attribute reads.
Reply parseReadReply(int attrId, const unsigned char* reply, int len)
{
    Reply out;
    // A record, status or fixed-size value that comes back too short leaves the kind at its
    // default, and no partial bytes are handed on.
    switch (attrId) {
    case ATTR_MODULE_INFO:
        if (const std::optional<ModuleRecord> record = parseModuleReply(reply, len)) {
            out.kind = Reply::Kind::ModuleRecord;
            out.module = record->module;
            out.bytes = record->bytes;
        }
        return out;
    case ATTR_DEVICE_CONFIG:
        if (const std::optional<DeviceConfigReply> config = parseDeviceConfigReply(reply, len)) {
            out.kind = Reply::Kind::Configuration;
            out.module = config->sourceModule;
            out.bytes = config->block;
            out.stored = config->stored;
        }
        return out;
    case ATTR_STATUS:
        if (len >= kReplyDataOffset + kStatusReplyBytes) {
            out.kind = Reply::Kind::Status;
            out.bytes = replyBytes(reply, kReplyDataOffset, kStatusReplyBytes);
        }
        return out;
    case ATTR_NOISE_THRESHOLD:
        return len >= kReplyDataOffset + 4 ? valueOf(replyBytes(reply, kReplyDataOffset, 4)) : out;
    case TQ815_System_DSPEnable:
        return len >= kReplyDataOffset + 1 ? valueOf(replyBytes(reply, kReplyDataOffset, 1)) : out;
    case ATTR_FIRMWARE_VERSION:
        out = valueOf(QByteArray());
        out.text = parseFirmwareText(reply, len);
        return out;
    case ATTR_DEVICE_TEXT:
        if (const std::optional<QString> text = parseDeviceText(reply, len)) {
            out = valueOf(QByteArray());
            out.text = *text;
        }
        return out;
    default:
        // A reply of 6 or 7 bytes has its module byte but no data and gives an empty Value.
        if (len > kReplyModuleOffset)
            out = valueOf(replyBytes(reply, kReplyDataOffset, std::max(0, len - kReplyDataOffset)));
        return out;
    }
}

} // namespace

QString parseFirmwareText(const unsigned char* reply, int len)
{
    if (isRefusalReply(reply, len))
        return QString();
    // The text ends at the first zero, at the field's width or at the reply's end, whichever comes
    // first, so bytes after the version field stay out of it.
    int end = kReplyDataOffset;
    while (end < len && end < kReplyDataOffset + kFirmwareTextBytes && reply[end] != 0)
        ++end;
    if (end <= kReplyDataOffset)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(reply + kReplyDataOffset), end - kReplyDataOffset);
}

bool firmwareMatches(const QString& deviceText, const QString& configured)
{
    // The device's text has to occur inside the configured one, not the reverse: "1.2" matches
    // "1.1;1.2". Empty text is ruled out first, since every string contains it.
    return !deviceText.isEmpty() && configured.contains(deviceText, Qt::CaseSensitive);
}

Reply parseReply(const RequestData& request, const unsigned char* reply, int len)
{
    Reply out;
    // Comes before the split by command, so a refused read is not parsed as data.
    if (isRefusalReply(reply, len)) {
        out.kind = Reply::Kind::Refusal;
        return out;
    }
    if (request.command == kCommandRead)
        return parseReadReply(request.attrId, reply, len);
    if (!isAcknowledgeReply(reply, len))
        return out;
    // The automatic noise level comes back inside its acknowledge.
    if (request.attrId == ATTR_NOISE_AUTO)
        return valueOf(bytesAfterAck(reply, len, 4));
    out.kind = Reply::Kind::Acknowledge;
    return out;
}

bool goesUp(const RequestData& request, const Reply& reply)
{
    switch (request.attrId) {
    case ATTR_FACTORY_RESET:
        return true; // the window re-reads the device
    case ATTR_HIGH_SOURCE:
    case ATTR_LOW_SOURCE:
        // Once the device has answered the pick, taken or not: status
        // replies the window handles after it are newer than the pick.
        return request.command == kCommandWrite;
    case ATTR_MODULE_INFO:
        // Modules 192 to 194 and unknown ones parse but do not go up; module 0 and the output
        // channels do.
        return reply.kind == Reply::Kind::ModuleRecord && reply.module >= 0
            && reply.module <= kOutputChannelCount;
    case ATTR_DEVICE_CONFIG:
        return reply.kind == Reply::Kind::Configuration;
    case ATTR_STATUS:
        return reply.kind == Reply::Kind::Status;
    case ATTR_NOISE_THRESHOLD:
    case ATTR_NOISE_AUTO:
    case TQ815_System_DSPEnable:
        return reply.kind == Reply::Kind::Value;
    default:
        return false;
    }
}

void applyUiReply(RequestData& request, const Reply& reply)
{
    switch (reply.kind) {
    case Reply::Kind::ModuleRecord:
    case Reply::Kind::Configuration: {
        // The copy belongs to the request from here and is released by freeUiReply. The module
        // number takes payload byte 0 and the pointer the bytes after it, where it may be
        // unaligned, so storePointer copies it bytewise.
        auto* copy = new unsigned char[static_cast<size_t>(reply.bytes.size())];
        std::memcpy(copy, reply.bytes.constData(), static_cast<size_t>(reply.bytes.size()));
        request.replyKind = kReplyRecord;
        request.payload[0] = static_cast<unsigned char>(reply.module);
        storePointer(request.payload + 1, copy);
        return;
    }
    case Reply::Kind::Status:
        request.replyKind = kReplyStatus;
        break;
    case Reply::Kind::Value:
        // The size picks the kind: 1 byte, as from TQ815_System_DSPEnable, is kReplyByte; 4 bytes,
        // as from the noise threshold, are kReplyFloat.
        request.replyKind = reply.bytes.size() == 1 ? kReplyByte : kReplyFloat;
        break;
    default:
        return; // goes up as sent
    }
    // The payload needs room for all the bytes; what it held as a request is overwritten.
    std::memcpy(request.payload, reply.bytes.constData(), static_cast<size_t>(reply.bytes.size()));
}

unsigned char* recordOfReply(const RequestData& reply)
{
    // Other kinds hold no pointer in the payload, and reading their bytes as one would give a wild
    // address. The caller borrows the record; freeUiReply still deletes it.
    if (reply.replyKind != kReplyRecord)
        return nullptr;
    return loadPointer<unsigned char>(reply.payload + 1);
}

void freeUiReply(RequestData* reply)
{
    if (!reply)
        return;
    // The record goes first, because its pointer lives in the request. For kinds without one this
    // deletes null, which does nothing. Call it once per request.
    delete[] recordOfReply(*reply);
    delete reply;
}
