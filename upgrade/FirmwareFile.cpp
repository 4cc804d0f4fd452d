/*
 * Loads a firmware file, finds the code and constant data in it and cuts out the pages to send.
 * loadFirmwareFile fills a byte array, checkFirmware walks it package by package and records
 * offsets and lengths, and firmwarePage later copies a slice at such an offset. Nothing is kept
 * between calls, so a layout fits only the image it was computed from. checkFirmware hands its
 * layout out only after the whole walk has passed.
 */
#include "upgrade/FirmwareFile.h"

#include "communication/LittleEndian.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace
{

// The array also holds a terminating null, so comparisons use kMagicBytes rather than sizeof.
constexpr char kMagic[] = "QZK\x12";
constexpr int kMagicBytes = 4;
constexpr int kPackageHeaderBytes = 5; // type, length
constexpr int kPackagePrefixBytes = 4; // before the code image or the constant data
constexpr std::uint32_t kBootLengthOffset = 0xE0;
constexpr std::uint32_t kCodeTagOffset = 0xFF;
constexpr std::uint32_t kBootLengthUnset = 0xFFFFFFFF;

enum PackageType : std::uint8_t { kPackageCode = 2, kPackageConst = 4 };

// The caller has checked that four bytes lie at offset.
std::uint32_t le32In(const QByteArray& bytes, qint64 offset)
{
    return le32At(reinterpret_cast<const unsigned char*>(bytes.constData()) + offset);
}

const char* packageLine(std::uint8_t type)
{
    switch (type) {
    case 1:
        return "01 pkg";
    case 2:
        return "02 pkg";
    case 3:
        return "03 pkg";
    case 4:
        return "04 pkg";
    default:
        return "other pkg";
    }
}

FirmwareCheck malformed()
{
    qDebug("pkg error");
    return FirmwareCheck::Malformed;
}

} // namespace

FirmwareLoad loadFirmwareFile(const QString& path, QByteArray* image)
{
    image->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FirmwareLoad::Unreadable;
    const qint64 size = file.size();
    if (size > kFirmwareMaxBytes) {
        qDebug("file error:file size > 8MB");
        return FirmwareLoad::TooLarge;
    }
    qDebug("filesize=%d", int(size));
    QByteArray bytes = file.read(size);
    // A short read counts as a failure; image is assigned only afterwards and so is still empty
    // here.
    if (bytes.size() != size)
        return FirmwareLoad::Unreadable;
    *image = bytes;
    qDebug("Open File OK!");
    qDebug("File Size:0x%06XH", unsigned(size));
    if (size >= 4)
        qDebug("FileCrc:0x%02X%02XH", std::uint8_t(bytes.at(int(size) - 3)),
            std::uint8_t(bytes.at(int(size) - 4)));
    return FirmwareLoad::Loaded;
}

FirmwareCheck checkFirmware(const QByteArray& image, FirmwareLayout* layout)
{
    *layout = FirmwareLayout();
    const qint64 size = image.size();
    if (size == 0) {
        qDebug("Please open code file");
        return FirmwareCheck::NoFile;
    }
    if (size < kMagicBytes || std::memcmp(image.constData(), kMagic, kMagicBytes) != 0) {
        qDebug("code file errror");
        return FirmwareCheck::BadMagic;
    }
    if (size < kMagicBytes + 1)
        return malformed();

    FirmwareLayout found;
    const int count = std::uint8_t(image.at(kMagicBytes));
    qint64 offset = kMagicBytes + 1;
    for (int i = 0; i < count; ++i) {
        // offset never exceeds size, because each length is checked before it is added, so the
        // difference cannot go negative.
        if (size - offset < kPackageHeaderBytes)
            return malformed();
        const std::uint8_t type = std::uint8_t(image.at(int(offset)));
        // Held in 64 bits, so even 0xFFFFFFFF stays positive and the bounds comparison cannot
        // wrap.
        const qint64 length = le32In(image, offset + 1);
        const qint64 data = offset + kPackageHeaderBytes;
        qDebug("%s", packageLine(type));
        if (length > size - data)
            return malformed();
        if (type == kPackageCode) {
            // For a code package at offset 5 with length 0x20004, data is 10, code is 14,
            // codeLength is 0x20000 and codeOffset becomes 0x1000E.
            const qint64 code = data + kPackagePrefixBytes;
            const qint64 codeLength = length - kPackagePrefixBytes;
            // The boot-length word and the tag must lie inside the image.
            if (codeLength <= qint64(kCodeTagOffset))
                return malformed();
            found.codeLength = std::uint32_t(codeLength);
            found.codeTag = std::uint8_t(image.at(int(code + kCodeTagOffset)));
            if (le32In(image, code + kBootLengthOffset) == kBootLengthUnset) {
                qDebug("boot_code_len error\n");
                return FirmwareCheck::BootLengthUnset;
            }
            // This may point past a short code image; the length check after the loop rejects that
            // case.
            found.codeOffset = std::uint32_t(code + kCodeSkipBytes);
        } else if (type == kPackageConst) {
            if (length < kPackagePrefixBytes)
                return malformed();
            found.constLength = std::uint32_t(length - kPackagePrefixBytes);
            found.constWord = le32In(image, data);
            found.constOffset = std::uint32_t(data + kPackagePrefixBytes);
        }
        // Other package types are stepped over by their length, and a repeated code or constant
        // package replaces the earlier one's values.
        offset = data + length;
    }
    // Zero passes, since it means no code package was found. 0x10000 is rejected, while 0x10001
    // leaves one byte to send.
    if (found.codeLength >= 1 && found.codeLength <= kCodeSkipBytes) {
        qDebug("code_len %d\n", int(found.codeLength));
        return FirmwareCheck::CodeTooShort;
    }
    *layout = found;
    return FirmwareCheck::Ok;
}

QByteArray firmwarePage(const QByteArray& image, std::uint32_t offset)
{
    QByteArray page(kFirmwarePageBytes, '\0');
    if (offset < std::uint32_t(image.size())) {
        // With a 5000-byte image and offset 4096, 904 bytes are copied and the other 3192 stay
        // zero.
        const int n = std::min<qint64>(kFirmwarePageBytes, image.size() - qint64(offset));
        std::memcpy(page.data(), image.constData() + offset, size_t(n));
    }
    return page;
}
