#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// A picture kept as the very pixels a pixmap draws, so that the start-up can
// show it from the executable's read-only data: nothing to decode, no fresh
// memory to fill. The theme's image tool writes it beside the PNG the style
// sheets name, on the machine that builds and runs the application, so the
// numbers are in that machine's byte order.
//
// Layout: this header, then `height` rows of `bytesPerLine` bytes.
struct StoredPixelsHeader {
    char magic[8];
    quint32 width;
    quint32 height;
    quint32 bytesPerLine;
    quint32 format; // a QImage::Format, one of the two a pixmap holds
    quint32 unused[2];
};
static_assert(sizeof(StoredPixelsHeader) == 32, "the pixels follow at a fixed, aligned offset");

constexpr char kStoredPixelsMagic[8] = { 'D', 'S', 'P', 'P', 'I', 'X', '1', '\0' };

// Where the stored pixels of a theme picture are compiled in:
// ":/res/img/<theme>/<name>.png" is kept as ":/res/pixels/<theme>/<name>.pixels".
constexpr char kPictureRoot[] = ":/res/img/";
constexpr char kStoredPixelsRoot[] = ":/res/pixels/";
constexpr char kPictureSuffix[] = ".png";
constexpr char kStoredPixelsSuffix[] = ".pixels";

inline QString storedPixelsPath(const QString& pictureFile)
{
    QString path = pictureFile;
    path.replace(QLatin1String(kPictureRoot), QLatin1String(kStoredPixelsRoot));
    if (path.endsWith(QLatin1String(kPictureSuffix)))
        path.chop(int(sizeof kPictureSuffix) - 1);
    return path + QLatin1String(kStoredPixelsSuffix);
}

// The format a pixmap converts a picture to, and so the one it is stored in.
inline QImage::Format pixmapFormatOf(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}
