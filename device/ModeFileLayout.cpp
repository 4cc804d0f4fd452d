/*
 * Does the byte arithmetic for mode files and archives without keeping state: it checks an image
 * before cutting a record from it, packs a chunk into its header and back, and steps to the next
 * chunk. A whole transfer starts from a default chunk and follows nextArchiveChunk until that
 * returns nothing.
 */
#include "device/ModeFileLayout.h"

QByteArray modeFileTag()
{
    return QByteArrayLiteral("US003");
}

bool isModeFileImage(const QByteArray& image)
{
    return image.size() == kModeFileBytes && image.startsWith(modeFileTag());
}

QByteArray modeFileChannelRecord(const QByteArray& image, int channel)
{
    if (!isModeFileImage(image) || channel < 1 || channel > kModeFileChannels)
        return QByteArray();
    return image.mid(kModeFileTagBytes + kModeFileRecordBytes * (channel - 1), kModeFileRecordBytes);
}

bool ArchiveChunk::liesInImage() const
{
    // fromHeader takes the bytes as they come, so this has to hold before fileOffset serves as a
    // copy target.
    return mode >= 1 && mode <= kArchiveModes && imageSize == kArchiveImageBytes && length > 0
        && length <= kArchiveChunkMaxBytes && start >= 0 && start + length <= kArchiveImageBytes;
}

void ArchiveChunk::writeHeader(unsigned char* out) const
{
    putWord(out, static_cast<std::uint16_t>(start));
    out[2] = static_cast<unsigned char>(length);
    putWord(out + 3, static_cast<std::uint16_t>(imageSize));
    out[5] = static_cast<unsigned char>(mode);
}

ArchiveChunk ArchiveChunk::fromHeader(const unsigned char* header)
{
    ArchiveChunk chunk;
    chunk.start = wordAt(header);
    chunk.length = header[2];
    chunk.imageSize = wordAt(header + 3);
    chunk.mode = header[5];
    return chunk;
}

std::optional<ArchiveChunk> nextArchiveChunk(const ArchiveChunk& chunk)
{
    ArchiveChunk next = chunk;
    next.start = chunk.start + chunk.length;
    if (next.start >= kArchiveImageBytes) {
        if (chunk.mode >= kArchiveModes)
            return std::nullopt;
        next.mode = chunk.mode + 1;
        next.start = 0;
    }
    // 6187 is 25 * 240 + 187: a mode takes 26 chunks, the last from 6000 with 187 bytes.
    next.length = qMin(kArchiveChunkMaxBytes, kArchiveImageBytes - next.start);
    return next;
}

int progressValue(int done, int total)
{
    if (done == -1 && total == -1)
        return -1;
    if (done == -2 && total == -2)
        return -2;
    if (total <= 0)
        return 0;
    // The double keeps the fraction: 480 of 37122 gives 1, where integer division would give 0.
    return static_cast<int>(static_cast<double>(done) / total * 100.0);
}
