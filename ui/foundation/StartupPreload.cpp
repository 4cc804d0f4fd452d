#include "ui/foundation/StartupPreload.h"

#include "platform/FontConfiguration.h"
#include "platform/ThreadName.h"
#include "ui/foundation/StoredPixels.h"

#include <QDateTime>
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

// The format QPixmap would convert the picture to on the GUI thread; doing
// it here leaves QPixmap::fromImage nothing to convert.
QImage inPixmapFormat(QImage image)
{
    const QImage::Format format = pixmapFormatOf(image);
    return std::move(image).convertToFormat(format);
}

// The picture over its stored pixels, where they are compiled in whole and
// uncompressed; a null image otherwise. The image only reads them, so the
// pixmap made of it draws straight from the executable's data.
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

QImage decodePicture(const QString& file)
{
    QImage image;
    if (!QImageReader(file).read(&image))
        return QImage();
    return inPixmapFormat(std::move(image));
}

} // namespace

StartupPreload::StartupPreload()
    : StartupPreload(firstFrameBackgrounds())
{
}

StartupPreload::StartupPreload(const QStringList& imageFiles)
    : m_imageFiles(imageFiles)
{
    m_fontWorker = std::thread([] {
        platform::setCurrentThreadName("dsp-fonts");
        platform::loadFontConfiguration();
    });
    // A picture with stored pixels needs no work; only the others are decoded.
    m_images.reserve(m_imageFiles.size());
    bool toDecode = false;
    for (const QString& file : m_imageFiles) {
        m_images.append(storedPicture(file));
        toDecode = toDecode || m_images.constLast().isNull();
    }
    if (toDecode) {
        m_imageWorker = std::thread([this] {
            platform::setCurrentThreadName("dsp-images");
            decodeImages();
        });
    }
}

StartupPreload::~StartupPreload()
{
    join();
}

QStringList StartupPreload::firstFrameBackgrounds()
{
    return { QStringLiteral(":/res/img/K905_R460_PC/bg_img.png"),
        QStringLiteral(":/res/img/K905_R460_PC/eq_page_bg.png") };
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

void StartupPreload::decodeImages()
{
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images[i].isNull())
            m_images[i] = decodePicture(m_imageFiles[i]);
    }
}

void StartupPreload::join()
{
    if (m_fontWorker.joinable())
        m_fontWorker.join();
    if (m_imageWorker.joinable())
        m_imageWorker.join();
}

void StartupPreload::finish()
{
    join();
    for (int i = 0; i < m_images.size(); ++i) {
        // A file that could not be read is left to QPixmap, which reports it.
        if (!m_images[i].isNull())
            QPixmapCache::insert(pixmapCacheKey(m_imageFiles[i]), QPixmap::fromImage(std::move(m_images[i])));
    }
    m_images.clear();
}
