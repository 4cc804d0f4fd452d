#include "ui/foundation/StartupPreload.h"

#include "platform/FontConfiguration.h"
#include "platform/ThreadName.h"
#include "ui/foundation/StoredPixels.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <cstdint>
#include <cstring>

namespace
{

// Qt's own spelling of a number in its pixmap-cache keys: each byte in memory
// order, low nibble first.
template <typename T> void appendKeyHex(QString& key, T value)
{
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        key += QLatin1Char(digits[bytes[i] & 0xf]);
        key += QLatin1Char(digits[bytes[i] >> 4]);
    }
}

// The picture over its stored pixels, where they are compiled in whole and
// uncompressed; a null image otherwise. The image only reads them, so the
// pixmap made of it draws straight from the program's data.
QImage storedPicture(const QString& file)
{
    const QResource stored(storedPixelsPath(file));
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression
        || stored.size() < qint64(sizeof(StoredPixelsHeader)))
        return QImage();
    StoredPixelsHeader header {};
    std::memcpy(&header, stored.data(), sizeof header);
    const uchar* pixels = stored.data() + sizeof header;
    const auto format = QImage::Format(header.format);
    const bool known = std::memcmp(header.magic, kStoredPixelsMagic, sizeof header.magic) == 0
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied);
    const bool whole = header.width > 0 && header.height > 0 && header.width <= 16384
        && header.height <= 16384 && header.bytesPerLine == header.width * 4
        && stored.size() == qint64(sizeof header) + qint64(header.bytesPerLine) * header.height;
    // 32-bit pixels are read a word at a time.
    const bool aligned = reinterpret_cast<std::uintptr_t>(pixels) % alignof(quint32) == 0;
    if (!known || !whole || !aligned)
        return QImage();
    return QImage(pixels, int(header.width), int(header.height), int(header.bytesPerLine), format);
}

} // namespace

StartupPreload::StartupPreload()
{
    startFontWorker();
    // Listing them is the program's first look at its resources, which
    // costs a millisecond or two: after the worker has started.
    m_pictureFiles = storedPictures();
}

StartupPreload::StartupPreload(const QStringList& pictureFiles)
    : m_pictureFiles(pictureFiles)
{
    startFontWorker();
}

void StartupPreload::startFontWorker()
{
    m_fontWorker = std::thread([] {
        platform::setCurrentThreadName("dsp-fonts");
        platform::loadFontConfiguration();
    });
}

StartupPreload::~StartupPreload()
{
    if (m_fontWorker.joinable())
        m_fontWorker.join();
    if (m_pluginWorker.joinable())
        m_pluginWorker.join();
}

QStringList StartupPreload::storedPictures()
{
    QStringList pictures;
    QDirIterator it(QString::fromLatin1(kStoredPixelsRoot), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString picture = it.next();
        picture.replace(0, int(sizeof kStoredPixelsRoot) - 1, QLatin1String(kPictureRoot));
        picture.chop(int(sizeof kStoredPixelsSuffix) - 1);
        picture += QLatin1String(kPictureSuffix);
        if (storedPixelsPath(picture) == it.filePath() && QFileInfo::exists(picture))
            pictures.append(picture);
    }
    return pictures;
}

QString StartupPreload::pixmapCacheKey(const QString& fileName)
{
    const QFileInfo info(fileName);
    QString key = QLatin1String("qt_pixmap") + info.absoluteFilePath();
    appendKeyHex<uint>(key, uint(info.lastModified().toSecsSinceEpoch()));
    appendKeyHex<quint64>(key, quint64(info.size()));
    appendKeyHex<uint>(key, 0u); // a pixmap, not a bitmap
    return key;
}

void StartupPreload::finish()
{
    if (m_fontWorker.joinable())
        m_fontWorker.join();
    qint64 storedKilobytes = 0;
    for (const QString& file : m_pictureFiles) {
        QImage picture = storedPicture(file);
        if (picture.isNull())
            continue;
        storedKilobytes += picture.sizeInBytes() / 1024;
        QPixmapCache::insert(pixmapCacheKey(file), QPixmap::fromImage(std::move(picture)));
    }
    // The stored pictures take none of the cache's memory: they lie in the
    // program. The cache's own room stays as it was for what Qt caches.
    QPixmapCache::setCacheLimit(QPixmapCache::cacheLimit() + int(storedKilobytes));
    // The first picture a style sheet reads would load every image-format
    // plugin on the GUI thread: Qt asks each of them whether it reads the
    // file before it tries its own PNG reader. Qt's plugin loader is shared
    // and locked, so the GUI thread then finds them loaded, or waits for the
    // one being loaded.
    if (!m_pluginWorker.joinable())
        m_pluginWorker = std::thread([] {
            platform::setCurrentThreadName("dsp-plugins");
            QImageReader::supportedImageFormats();
        });
}
