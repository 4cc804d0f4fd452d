#include "app/StartupWorker.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QtTest>

class TestStartupWorker : public QObject
{
    Q_OBJECT

private slots:
    // It needs a process that has read no picture yet.
    void imageFormatPluginsAreLoadedByTheWorker();
};

namespace
{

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
