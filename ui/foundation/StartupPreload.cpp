#include "ui/foundation/StartupPreload.h"

#include "platform/FontConfiguration.h"
#include "platform/StartupMemory.h"
#include "platform/ThreadName.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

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
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(image).convertToFormat(format);
}

struct PictureMemory {
    void* memory;
    std::size_t bytes;
};

void releasePicture(void* info)
{
    const auto* picture = static_cast<PictureMemory*>(info);
    platform::releasePictureMemory(picture->memory, picture->bytes);
    delete picture;
}

// A null image where the picture gets no memory of its own.
QImage pictureImage(const QSize& size, QImage::Format format)
{
    if (!size.isValid())
        return QImage();
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4; // both pixmap formats
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    void* memory = platform::allocatePictureMemory(bytes);
    if (!memory)
        return QImage();
    auto* picture = new PictureMemory { memory, bytes };
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
        releasePicture, picture);
    // A null image never calls its clean-up.
    if (image.isNull())
        releasePicture(picture);
    return image;
}

QImage decodePicture(const QString& file)
{
    QImageReader reader(file);
    // A picture already in a pixmap format is decoded straight into memory
    // of its own: QImageReader writes into an image of its size and format.
    const QImage::Format format = reader.imageFormat();
    QImage image;
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        image = pictureImage(reader.size(), format);
    if (!reader.read(&image))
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
    m_imageWorker = std::thread([this] {
        platform::setCurrentThreadName("dsp-images");
        decodeImages();
    });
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
    m_images.reserve(m_imageFiles.size());
    for (const QString& file : m_imageFiles)
        m_images.append(decodePicture(file));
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
