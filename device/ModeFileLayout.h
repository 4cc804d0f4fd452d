#pragma once

#include "device/ChannelRecord.h"

#include <QByteArray>
#include <optional>

// Byte layouts of the mode file, the whole-machine archive and the archive
// chunk header, as plain functions: nothing here talks to the device.

constexpr int kModeFileBytes = 2863;
constexpr int kModeFileTagBytes = 5;
constexpr int kModeFileChannels = 12;
constexpr int kModeFileRecordBytes = kChannelRecordBytes;
constexpr int kModeFileChunkBytes = 128; // data bytes of one upload chunk

constexpr int kArchiveFileHeaderBytes = 128;
constexpr int kArchiveModes = 6;
constexpr int kArchiveImageBytes = 6187;
constexpr int kArchiveDataBytes = kArchiveModes * kArchiveImageBytes; // 37122
constexpr int kArchiveFileBytes = kArchiveFileHeaderBytes + kArchiveDataBytes; // 37250
constexpr int kArchiveChunkMaxBytes = 240;
constexpr int kArchiveChunkHeaderBytes = 6;

// The tag every mode file starts with.
QByteArray modeFileTag();

// A mode file as it may be loaded: exactly kModeFileBytes, tag first.
bool isModeFileImage(const QByteArray& image);

// The record of channel 1..12 inside a valid image; empty otherwise.
QByteArray modeFileChannelRecord(const QByteArray& image, int channel);

// One archive chunk: where it lies in which mode image.
struct ArchiveChunk {
    int start = 0; // offset within the mode image
    int length = kArchiveChunkMaxBytes;
    int imageSize = kArchiveImageBytes;
    int mode = 1; // 1..6

    bool operator==(const ArchiveChunk& other) const
    {
        return start == other.start && length == other.length && imageSize == other.imageSize
            && mode == other.mode;
    }
    bool operator!=(const ArchiveChunk& other) const { return !(*this == other); }

    // Mode 1..6, length 1..240, the image size and the range inside it.
    bool liesInImage() const;
    // Offset of the chunk's bytes in the archive file (header included).
    int fileOffset() const { return kArchiveFileHeaderBytes + kArchiveImageBytes * (mode - 1) + start; }

    // The six header bytes: LE16 start, length, LE16 image size, mode.
    void writeHeader(unsigned char* out) const;
    static ArchiveChunk fromHeader(const unsigned char* header);
};

// The chunk that follows `chunk` in a whole transfer (every image from 0 in
// steps of 240 bytes, mode 1 to 6); empty after the last chunk of mode 6.
std::optional<ArchiveChunk> nextArchiveChunk(const ArchiveChunk& chunk);

// The value of a progress result: -1 and -2 pass through (done, failed),
// otherwise done / total in percent, truncated, 0 for a total of 0.
int progressValue(int done, int total);
