#pragma once

#include <QString>
#include <QStringList>
#include <thread>

// Three parts of the work before the first frame are taken off the GUI
// thread's path: loading the font configuration, which a worker does while
// QApplication connects to the display; decoding the window-sized
// backgrounds, which the style sheets would otherwise do as the widgets are
// polished; and loading the image-format plugins, which the first picture a
// style sheet reads would otherwise do. The build stores the backgrounds also
// as the pixels a pixmap draws (see StoredPixels.h), so they are shown from
// the program's read-only data, with nothing decoded.
//
// Construct before the application object; call finish() once it exists and
// before the first widget. finish() joins the font worker, puts each stored
// picture in the pixmap cache under the key QPixmap(fileName) looks up, so a
// style sheet's url() finds it there, and starts the plugins' worker beside
// the window's building. A picture without stored pixels is left to QPixmap.
class StartupPreload
{
public:
    StartupPreload(); // every picture whose pixels the build stored
    explicit StartupPreload(const QStringList& pictureFiles);
    ~StartupPreload(); // joins the workers
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    void finish();

    // The theme's pictures (":/res/img/...") whose pixels are stored.
    static QStringList storedPictures();
    // The key under which QPixmap::load caches a file it has read.
    static QString pixmapCacheKey(const QString& fileName);

private:
    void startFontWorker();

    QStringList m_pictureFiles;
    std::thread m_fontWorker;
    std::thread m_pluginWorker;
};
