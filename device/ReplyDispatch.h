#pragma once

#include "communication/RequestData.h"
#include "device/ChannelRecord.h"
#include "device/SystemRecords.h"

#include <QByteArray>
#include <QString>

// How the device layer reads a reply, once: by the command of the request it
// answers, a write expects an acknowledge (EE BB) or a refusal (EE 55); a
// read expects a data reply long enough for what it reads. Anything else is
// dropped, never padded with zeros into a value.

constexpr int kModuleSlotBytes = 256;
constexpr int kModuleImageOffset = 128;
constexpr int kModuleImageBytes = 12800;
constexpr int kConfigBufferBytes = 1024;
constexpr int kFirmwareTextBytes = 11;

// The firmware version text of a version reply; empty when the reply is a
// refusal, too short or carries no text.
QString parseFirmwareText(const unsigned char* reply, int len);
// The device's version text must occur inside the configured one; an empty
// text proves nothing and fails.
bool firmwareMatches(const QString& deviceText, const QString& configured);

// One reply, read once in the light of the request it answers; the
// executor acts on it and the window's record is built from it.
struct Reply {
    enum class Kind {
        Dropped, // short, unexpected, or of a form the request does not ask for
        Acknowledge,
        Refusal,
        ModuleRecord, // a whole record of a known module (no bytes for an unknown one)
        Configuration,
        Status,
        Value, // the data of a read, or the value an acknowledge carries
    };
    Kind kind = Kind::Dropped;
    int module = -1; // ModuleRecord: the record's module; Configuration: reply byte 5
    // ModuleRecord: the record; Configuration: the 44-byte block; Status: its
    // bytes; Value: the value (from byte 7).
    QByteArray bytes;
    QByteArray stored; // Configuration: count byte, its bytes and the block
    QString text; // Value of a version or device-text read
};
Reply parseReply(const RequestData& request, const unsigned char* reply, int len);

// Whether the window is to have this reply: records of modules 0..12 and the
// configuration, status, the noise and DSP values, a factory reset and an
// answered source pick (which go up as sent).
bool goesUp(const RequestData& request, const Reply& reply);
// Writes the reply into the forwarded request: a record (kind 25) gets a
// heap copy (new unsigned char[], freed with delete[] by the receiver)
// behind the module byte; a status reply is kind 28; a one-byte value kind 2,
// a four-byte one kind 3; a factory reset or source pick stays as sent.
void applyUiReply(RequestData& request, const Reply& reply);
// The record copy a kind-25 reply owns, or null.
unsigned char* recordOfReply(const RequestData& reply);
// Frees the record copy of a kind-25 reply and then the reply itself.
void freeUiReply(RequestData* reply);
