#include "tools/ImageStorage.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <array>
#include <cstdint>
#include <utility>

namespace imagegen
{

namespace
{

// A picture of at most 256 colours is stored as a palette, one byte a pixel
// to inflate instead of four (the page background has some eighty); any
// other picture without transparency is stored without an alpha channel.
// Both decode straight into what a pixmap draws, pixel for pixel the same.
constexpr int kPaletteColours = 256;

QImage storedForm(const QImage& image)
{
    // What a PNG of the picture holds: colours not premultiplied.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVector<QRgb> colours;
    QHash<QRgb, int> indexOf;
    bool opaque = true;
    bool fewColours = true;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            opaque = opaque && qAlpha(line[x]) == 255;
            if (fewColours && !indexOf.contains(line[x])) {
                fewColours = colours.size() < kPaletteColours;
                indexOf.insert(line[x], colours.size());
                colours.append(line[x]);
            }
        }
    }
    if (fewColours) {
        QImage indexed(argb.size(), QImage::Format_Indexed8);
        indexed.setColorTable(colours);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = indexed.scanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                out[x] = static_cast<uchar>(indexOf.value(line[x]));
        }
        return indexed;
    }
    return opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
}

std::uint32_t crc32Of(const QByteArray& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    appendBigEndian(out, crc32Of(body));
}

// An opaque picture of many colours as an RGB PNG whose rows are all
// filtered against the row above ("Up"). Qt's writer lets the PNG library
// pick a filter per row, and on the window's gradient it picks "Paeth" for
// almost half of them, the costliest filter to undo: the start-up decodes
// this picture before its first frame.
bool writeOpaquePng(const QImage& image, const QString& path)
{
    constexpr char kFilterUp = 2;
    const int width = image.width();
    QByteArray rows;
    rows.reserve((width * 3 + 1) * image.height());
    QByteArray above(width * 3, '\0');
    QByteArray line(width * 3, '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            line[3 * x] = static_cast<char>(qRed(pixels[x]));
            line[3 * x + 1] = static_cast<char>(qGreen(pixels[x]));
            line[3 * x + 2] = static_cast<char>(qBlue(pixels[x]));
        }
        rows.append(kFilterUp);
        for (int i = 0; i < line.size(); ++i)
            rows.append(static_cast<char>(line[i] - above[i]));
        std::swap(above, line);
    }
    // qCompress gives a zlib stream behind a four-byte length of its own.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", QByteArray());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.flush();
}

} // namespace

bool writeStored(const QImage& image, const QString& path)
{
    const QImage stored = storedForm(image);
    if (stored.format() == QImage::Format_RGB32)
        return writeOpaquePng(stored, path);
    return stored.save(path, "PNG");
}

} // namespace imagegen
