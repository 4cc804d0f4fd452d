#include "ui/foundation/StartupPreload.h"
#include "ui/foundation/StoredPixels.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QtTest>

class TestStartupPreload : public QObject
{
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }
    // First: it needs a process that has read no picture yet.
    void imageFormatPluginsAreLoadedByTheWorker();
    void windowSizedPicturesAreStored();
    void pictureIsWhatTheSheetsLoad_data();
    void pictureIsWhatTheSheetsLoad();
    void unreadableFileIsLeftToQPixmap();
};

namespace
{

constexpr char kThemePictures[] = ":/res/img/K905_R460_PC";

QStringList imageFormatPlugins()
{
    const QDir dir(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    QStringList files;
    for (const QFileInfo& file : dir.entryInfoList({ "*.so" }, QDir::Files))
        files.append(file.canonicalFilePath());
    return files;
}

QByteArray mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

// The first picture a style sheet reads would load them on the GUI thread;
// after finish() they are the worker's to load. If Qt stops loading them
// when asked for its formats, the worker is wasted and this fails.
void TestStartupPreload::imageFormatPluginsAreLoadedByTheWorker()
{
    const QStringList plugins = imageFormatPlugins();
    if (plugins.isEmpty())
        QSKIP("this Qt has no image-format plugins");
    const QByteArray before = mappedFiles();
    QVERIFY(!before.isEmpty());
    for (const QString& plugin : plugins)
        QVERIFY2(!before.contains(plugin.toLocal8Bit()), qPrintable(plugin + " was loaded before the test"));

    {
        StartupPreload preload(QStringList {});
        preload.finish();
    } // joins the worker

    const QByteArray after = mappedFiles();
    for (const QString& plugin : plugins)
        QVERIFY2(after.contains(plugin.toLocal8Bit()), qPrintable(plugin));
}

// The pictures whose decoding a user could feel, and only those: a small
// one is no faster from stored pixels. Those drawn for screens above 1x
// ("@2x") are decoded where such a screen takes them: stored, they would
// carry four times the 1x pictures' pixels in every start-up's program.
void TestStartupPreload::windowSizedPicturesAreStored()
{
    constexpr qint64 kWindowSized = 1 << 20; // bytes, decoded
    const QString root = QString::fromLatin1(kThemePictures) + QLatin1Char('/');
    QStringList large;
    for (const QString& name : QDir(root).entryList({ "*.png" }, QDir::Files)) {
        if (name.contains(QLatin1String("@2x")))
            continue;
        const QSize size = QImageReader(root + name).size();
        if (qint64(size.width()) * size.height() * 4 >= kWindowSized)
            large.append(root + name);
    }
    QStringList stored = StartupPreload::storedPictures();
    stored.sort();
    QVERIFY(large.contains(root + QLatin1String("bg_img.png")));
    QCOMPARE(stored, large);
}

void TestStartupPreload::pictureIsWhatTheSheetsLoad_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : StartupPreload::storedPictures())
        QTest::newRow(qPrintable(file)) << file;
}

// QPixmap(file), as a style sheet's url() makes it, must come from the cache
// with the same pixels and format a cold load gives, drawn from the stored
// pixels where they lie: not decoded, not copied. If Qt ever keys its cache
// differently, the build compresses the pixels, or no sheet shows the
// picture any more, the preload is wasted work and this fails.
void TestStartupPreload::pictureIsWhatTheSheetsLoad()
{
    QFETCH(QString, file);
    if (styleSheetMap.isEmpty())
        loadStyleSheets();
    const QString url = QLatin1String("url(") + file + QLatin1Char(')');
    bool shown = false;
    for (const QString& sheet : qAsConst(styleSheetMap))
        shown = shown || sheet.contains(url);
    QVERIFY2(shown, "no style sheet shows this picture");

    const QImage cold = QPixmap(file).toImage();
    QVERIFY(!cold.isNull());
    QPixmapCache::clear();

    StartupPreload preload({ file });
    preload.finish();
    QPixmap cached;
    QVERIFY(QPixmapCache::find(StartupPreload::pixmapCacheKey(file), &cached));
    const QPixmap loaded(file);
    QCOMPARE(loaded.cacheKey(), cached.cacheKey());
    const QImage preloaded = loaded.toImage();
    QCOMPARE(preloaded.format(), cold.format());
    QVERIFY(preloaded == cold);

    const QResource pixels(storedPixelsPath(file));
    const uchar* bits = preloaded.constBits();
    QVERIFY(bits > pixels.data() && bits < pixels.data() + pixels.size());
}

void TestStartupPreload::unreadableFileIsLeftToQPixmap()
{
    const QString missing = QStringLiteral(":/res/img/no-such-picture.png");
    {
        // Destroyed without finish(): the worker is joined all the same.
        StartupPreload unfinished({ missing });
    }
    StartupPreload preload({ missing });
    preload.finish();
    QPixmap cached;
    QVERIFY(!QPixmapCache::find(StartupPreload::pixmapCacheKey(missing), &cached));
    QVERIFY(QPixmap(missing).isNull());
}

QTEST_MAIN(TestStartupPreload)
#include "test_startup_preload.moc"
