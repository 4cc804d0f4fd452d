#pragma once

#include <QString>
#include <cstdint>

struct RequestData;

// The records the title bar sends, built in one place so their byte layouts
// can be checked without widgets. Each is a new record; the caller passes
// its ownership on with the signal it emits.

constexpr int MODE_DIALOG_CALL = 0x5501;
constexpr int MODE_DIALOG_SAVE = 0x5502;
constexpr int kModeSlotValueKind = 26; // mode number and save flag, four bytes
constexpr std::uint8_t kModeSaveFlag = 0x80;
constexpr std::uint8_t kFactoryResetCode = 0xCC;

// A write of one byte (valueKind 2).
RequestData* makeByteWrite(int attrId, std::uint8_t value);
// A write of one float (valueKind 3); null (and logged) for a NaN or an
// infinity, which no setting of the device is.
RequestData* makeFloatWrite(int attrId, float value);
// A read without payload (valueKind 0).
RequestData* makeRead(int attrId);
// A command without payload (valueKind 0, command write).
RequestData* makeCommand(int attrId);
// Recall (save false) or save into the mode of the slot's low seven bits.
RequestData* makeModeSlotRequest(int slot, bool save);

// The value as the device gets it: formatted with one decimal and read back.
float roundedToTenth(float value);
// A save path with the mode-file suffix: ".dat" is appended unless the file
// name already ends in it, in any case.
QString modeFileSavePath(const QString& path);
