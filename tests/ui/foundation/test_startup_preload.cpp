#include "ui/foundation/StartupPreload.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QtTest>

class TestStartupPreload : public QObject
{
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }
    void backgroundIsWhatTheSheetsLoad_data();
    void backgroundIsWhatTheSheetsLoad();
    void unreadableFileIsLeftToQPixmap();
};

void TestStartupPreload::backgroundIsWhatTheSheetsLoad_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : StartupPreload::firstFrameBackgrounds())
        QTest::newRow(qPrintable(file)) << file;
}

// QPixmap(file), as a style sheet's url() makes it, must come from the cache
// with the same pixels and format a cold load gives. If Qt ever keys its cache
// differently, the preload is wasted work and this fails.
void TestStartupPreload::backgroundIsWhatTheSheetsLoad()
{
    QFETCH(QString, file);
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
