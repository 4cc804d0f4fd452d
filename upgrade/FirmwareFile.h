#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The firmware file (*.fw): "QZK", 0x12, a package count, then the packages
// back to back (type byte, 32-bit little-endian length, data).

constexpr int kFirmwareMaxBytes = 8 * 1024 * 1024;
constexpr int kFirmwarePageBytes = 4096;
// Only the code from this offset on is sent; the device keeps its own boot code.
constexpr std::uint32_t kCodeSkipBytes = 0x10000;

// Where the parts of a checked file lie in its image.
struct FirmwareLayout {
    std::uint32_t codeOffset = 0; // first code byte to send
    std::uint32_t codeLength = 0; // whole code image; 0 without a code package
    std::uint8_t codeTag = 0;
    std::uint32_t constOffset = 0;
    std::uint32_t constLength = 0;
    std::uint32_t constWord = 0;
};

enum class FirmwareLoad { Loaded, Unreadable, TooLarge };

// Reads the file at path whole into image. Anything but Loaded leaves image
// empty.
FirmwareLoad loadFirmwareFile(const QString& path, QByteArray* image);

enum class FirmwareCheck {
    Ok,
    NoFile, // empty image
    BadMagic,
    Malformed, // a count, length or offset runs past the loaded bytes
    BootLengthUnset, // boot-length word 0xFFFFFFFF
    CodeTooShort, // a code image that does not reach past the skipped part
};

// Walks the packages of image; on Ok, layout holds the parts. Every read is
// inside image.
FirmwareCheck checkFirmware(const QByteArray& image, FirmwareLayout* layout);

// kFirmwarePageBytes bytes of image from offset; bytes past its end read as zero.
QByteArray firmwarePage(const QByteArray& image, std::uint32_t offset);
