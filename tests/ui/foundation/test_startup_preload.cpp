#include "ui/foundation/StartupPreload.h"
#include "ui/foundation/StoredPixels.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QtTest>

class TestStartupPreload : public QObject
{
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }
    void pictureIsWhatTheSheetsLoad_data();
    void pictureIsWhatTheSheetsLoad();
    void unreadableFileIsLeftToQPixmap();
};

void TestStartupPreload::pictureIsWhatTheSheetsLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("stored");
    for (const QString& file : StartupPreload::firstFrameBackgrounds())
        QTest::newRow(qPrintable(file)) << file << true;
    QTest::newRow("a picture without stored pixels, decoded")
        << QStringLiteral(":/res/img/K905_R460_PC/route_bg.png") << false;
}

// QPixmap(file), as a style sheet's url() makes it, must come from the cache
// with the same pixels and format a cold load gives. If Qt ever keys its cache
// differently, the preload is wasted work and this fails; so it does if a
// background is decoded after all, where the build should have stored its
// pixels.
void TestStartupPreload::pictureIsWhatTheSheetsLoad()
{
    QFETCH(QString, file);
    QFETCH(bool, stored);
    loadStyleSheets();
    bool named = false;
    for (const QString& sheet : qAsConst(styleSheetMap))
        named = named || sheet.contains(QString(file).remove(0, 1));
    QVERIFY2(named, "no style sheet shows this picture");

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

    // Stored pixels are drawn from where they lie: not decoded, not copied.
    const QResource pixels(storedPixelsPath(file));
    QCOMPARE(pixels.isValid(), stored);
    if (stored) {
        const uchar* bits = preloaded.constBits();
        QVERIFY(bits > pixels.data() && bits < pixels.data() + pixels.size());
    }
}

void TestStartupPreload::unreadableFileIsLeftToQPixmap()
{
    const QString missing = QStringLiteral(":/res/img/no-such-picture.png");
    {
        // Destroyed without finish(): the workers are joined all the same.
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
