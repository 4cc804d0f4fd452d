#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <thread>

// Two parts of the first frame's work need no display: loading the font
// configuration, and readying the two window-sized backgrounds, which the
// style sheets would otherwise decode on the GUI thread at the first show.
// A worker loads the fonts while QApplication connects to the display. The
// backgrounds are shown from their stored pixels where the build compiled
// them in (see StoredPixels.h); a second worker decodes any that are not.
//
// Construct before the application object; call finish() once it exists and
// before the first widget. finish() joins the workers and puts each picture
// in the pixmap cache under the key QPixmap(fileName) looks up, so a
// style sheet's url() finds it decoded.
class StartupPreload
{
public:
    StartupPreload();
    explicit StartupPreload(const QStringList& imageFiles);
    ~StartupPreload(); // joins the workers if finish() has not
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    void finish();

    // The window background and the channel pages' background.
    static QStringList firstFrameBackgrounds();
    // The key under which QPixmap::load caches a file it has read.
    static QString pixmapCacheKey(const QString& fileName);

private:
    void decodeImages();
    void join();

    const QStringList m_imageFiles;
    QVector<QImage> m_images; // null ones filled by m_imageWorker; read after it is joined
    std::thread m_fontWorker;
    std::thread m_imageWorker;
};
