#pragma once

#include "device/PointerBytes.h"

#include <cstdint>
#include <cstring>

constexpr int kSystemArgsBytes = 1025;

// System function ids (requests).
enum SystemFunc : std::int32_t {
    SYSTEM_FUNC_SAVE_MODE_FILE = 0,
    SYSTEM_FUNC_LOAD_MODE_FILE = 1,
    SYSTEM_FUNC_CONNECT = 4,
    SYSTEM_FUNC_DISCONNECT = 5,
    SYSTEM_FUNC_READ_ALL = 7,
    SYSTEM_FUNC_IMPORT_ARCHIVE = 8,
    SYSTEM_FUNC_EXPORT_ARCHIVE = 9,
};

// System result ids.
enum SystemResult : std::int32_t {
    SYSTEM_RESULT_MODE_BLOCK = 1,
    SYSTEM_RESULT_LINK_STATUS = 4,
    SYSTEM_RESULT_DISCONNECTED = 5,
    SYSTEM_RESULT_IMPORT_PROGRESS = 8,
    SYSTEM_RESULT_EXPORT_PROGRESS = 9,
    SYSTEM_RESULT_TRANSFER_DONE = 10,
    SYSTEM_RESULT_TRANSFER_BUSY = 11,
    SYSTEM_RESULT_SAVE_FAILED = 12, // a mode file could not be written
    SYSTEM_RESULT_UPLOAD_FAILED = 13, // a mode-file upload ended early; the device holds part of it
    SYSTEM_RESULT_READ_INCOMPLETE = 14, // a read of the whole device ended with records missing
    SYSTEM_RESULT_FILE_SAVED = 15, // a mode file or archive was written whole; carries its path
    SYSTEM_RESULT_MODE_SAVED = 16, // the device took a save into the mode slot in the int argument
    SYSTEM_RESULT_MODE_SAVE_FAILED = 17, // a save into that mode slot was refused or never answered
};

// Int argument of SYSTEM_RESULT_UPLOAD_FAILED: the link was lost, and the
// link's message tells the user.
constexpr std::int32_t kTransferCutByLostLink = 1;

// Kind tags the panels give their requests; the device layer carries them
// through unread.
enum SystemKindTag : std::int32_t {
    SYSTEM_TAG_READ_ALL = 2,
    SYSTEM_TAG_SAVE_MODE_FILE = 19,
    SYSTEM_TAG_LOAD_MODE_FILE = 20,
};

// Int argument of a SYSTEM_RESULT_LINK_STATUS result.
enum LinkStatus : std::int32_t {
    LINK_STATUS_LINKED = 1,
    LINK_STATUS_NO_ANSWER = 3,
    LINK_STATUS_CONNECT_FAILED = 4, // no device, or it could not be opened
    LINK_STATUS_FIRMWARE_MISMATCH = 5,
};

#pragma pack(push, 1)
// A system-function request or result. `args` holds an int, or a path
// pointer followed by a buffer pointer, or a channel byte followed by a
// record pointer; pointers are stored whole through PointerBytes.h.
struct SystemData {
    std::int32_t kindTag;
    std::int32_t funcId;
    std::int32_t reserved;
    unsigned char args[kSystemArgsBytes];
    std::int32_t argsLength;

    SystemData() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    std::int32_t intArg() const
    {
        std::int32_t v;
        std::memcpy(&v, args, sizeof(v));
        return v;
    }
    void setIntArg(std::int32_t v) { std::memcpy(args, &v, sizeof(v)); }

    // Path (NUL-terminated UTF-8) then buffer; both owned by a request.
    char* pathArg() const { return loadPointer<char>(args); }
    unsigned char* bufferArg() const { return loadPointer<unsigned char>(args + kPointerBytes); }
    void setPathArg(char* path) { storePointer(args, path); }
    void setBufferArg(unsigned char* buffer) { storePointer(args + kPointerBytes, buffer); }

    // Result 1: channel number byte, then the owned 238-byte record copy.
    std::uint8_t channelArg() const { return args[0]; }
    unsigned char* channelRecordArg() const { return loadPointer<unsigned char>(args + 1); }
    void setChannelRecordArg(std::uint8_t channel, unsigned char* record)
    {
        args[0] = channel;
        storePointer(args + 1, record);
    }
};
#pragma pack(pop)
