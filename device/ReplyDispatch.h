#pragma once

#include "communication/RequestData.h"
#include "device/ChannelRecord.h"
#include "device/SystemRecords.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How the device layer reads a reply. A reply is judged by the command of
// the request it answers: a write expects an acknowledge (EE BB) or a
// refusal (EE 55); a read expects a data reply long enough for what it
// reads. Anything else is dropped, never padded with zeros into a value.

constexpr int kModuleSlotBytes = 256;
constexpr int kModuleImageOffset = 128;
constexpr int kModuleImageBytes = 12800;
constexpr int kConfigBufferBytes = 1024;
constexpr int kFirmwareTextBytes = 11;

enum class ReplyCheck { Acknowledged, Refused, Data, Short, Unexpected };

// The reply's form in the light of the request's command. A data reply is
// only Data when it holds at least minDataBytes bytes from byte 7.
ReplyCheck checkReply(const RequestData& request, const unsigned char* reply, int len, int minDataBytes = 0);

// A module record inside a reply to ATTR_MODULE_INFO.
struct ModuleRecord {
    int module = -1;
    QByteArray bytes; // the record from reply byte 7
};
// Empty when the reply is not a data reply carrying a whole record of a
// known module (0, 1..12, 192..194).
std::optional<ModuleRecord> parseModuleReply(const unsigned char* reply, int len);

// The device configuration reply: count byte n, n bytes, then the 44-byte
// block. `stored` is what the executor keeps, `block` what goes up.
struct DeviceConfigReply {
    int sourceModule = 0; // reply byte 5
    QByteArray stored;
    QByteArray block;
};
std::optional<DeviceConfigReply> parseDeviceConfigReply(const unsigned char* reply, int len);

// The firmware version text of a version reply; empty when the reply is a
// refusal, too short or carries no text.
QString parseFirmwareText(const unsigned char* reply, int len);
// The device's version text must occur inside the configured one; an empty
// text proves nothing and fails.
bool firmwareMatches(const QString& deviceText, const QString& configured);

// The device text (reply to attribute 42) from byte 7 up to the first zero;
// empty for a refusal or a reply cut inside its header, which carry no text.
std::optional<QString> parseDeviceText(const unsigned char* reply, int len);

// What goes up to the UI for a reply, if anything: the reply kind and the
// bytes that go to the start of the request's payload (for kind 25 the
// module byte is separate and `record` is the copy the message will own).
struct UiReply {
    int replyKind = 0;
    QByteArray value; // kinds 2, 3, 28
    int recordModule = 0; // kind 25
    QByteArray record; // kind 25
};
std::optional<UiReply> replyForUi(const RequestData& request, const unsigned char* reply, int len);

// Writes a UiReply into the forwarded request: kind 25 gets a heap copy
// (new unsigned char[], freed with delete[] by the receiver) behind the
// module byte.
void applyUiReply(RequestData& request, const UiReply& reply);
// The record copy a kind-25 reply owns, or null.
unsigned char* recordOfReply(const RequestData& reply);
// Frees the record copy of a kind-25 reply and then the reply itself.
void freeUiReply(RequestData* reply);
