#include "app/StartupWorker.h"
#include "tests/support/ImageFormatPlugins.h"

#include <QtTest>

class TestStartupWorker : public QObject
{
    Q_OBJECT

private slots:
    // It needs a process that has read no picture yet.
    void imageFormatPluginsAreLoadedByTheWorker();
};

// The first picture a style sheet reads would load them on the GUI thread;
// at start-up they are a worker's to load. If Qt stops loading them when
// asked for its formats, the worker is wasted and this fails.
void TestStartupWorker::imageFormatPluginsAreLoadedByTheWorker()
{
    const QStringList plugins = imageFormatPlugins();
    if (plugins.isEmpty())
        QSKIP("this Qt has no image-format plugins");
    const QByteArray before = mappedFiles();
    QVERIFY(!before.isEmpty());
    for (const QString& plugin : plugins)
        QVERIFY2(!before.contains(plugin.toLocal8Bit()), qPrintable(plugin + " was loaded before the test"));

    {
        const StartupWorker plugins("test-plugins", loadImageFormatPlugins);
    } // joined here

    const QByteArray after = mappedFiles();
    for (const QString& plugin : plugins)
        QVERIFY2(after.contains(plugin.toLocal8Bit()), qPrintable(plugin));
}

QTEST_MAIN(TestStartupWorker)
#include "test_startup_worker.moc"
