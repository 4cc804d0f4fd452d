#include "tests/support/ImageFormatPlugins.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Why the start-up loads Qt's image-format plugins on a worker: the first
// picture a style sheet reads, a PNG named by its file, has Qt ask every
// plugin whether it reads the file before its own PNG reader takes it, so
// without the worker the GUI thread loads them all before the first frame.
// If Qt stops doing so, the worker only costs CPU and memory, and this fails.
class TestFirstPicture : public QObject
{
    Q_OBJECT

private slots:
    // It needs a process that has read no picture yet.
    void sheetPictureLoadsEveryImageFormatPlugin();
};

namespace
{

// One opaque red pixel; written as bytes, since saving a picture through
// Qt could itself load the plugins.
const char kOnePixelPng[]
    = "\x89PNG\r\n\x1a\n"
      "\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89"
      "\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d"
      "\x00\x00\x00\x00IEND\xae\x42\x60\x82";

} // namespace

void TestFirstPicture::sheetPictureLoadsEveryImageFormatPlugin()
{
    const QStringList plugins = imageFormatPlugins();
    if (plugins.isEmpty())
        QSKIP("this Qt has no image-format plugins");
    for (const QString& plugin : plugins)
        QVERIFY2(!mappedFiles().contains(plugin.toLocal8Bit()),
            qPrintable(plugin + " was loaded before the test"));

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("white.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(kOnePixelPng, sizeof kOnePixelPng - 1), qint64(sizeof kOnePixelPng - 1));
    file.close();

    QWidget widget;
    widget.setStyleSheet(QStringLiteral("QWidget { border-image: url(%1); }").arg(path));
    widget.resize(4, 4);
    const QImage drawn = widget.grab().toImage();
    QCOMPARE(drawn.pixelColor(2, 2), QColor(Qt::red)); // the picture was read

    const QByteArray after = mappedFiles();
    for (const QString& plugin : plugins)
        QVERIFY2(after.contains(plugin.toLocal8Bit()), qPrintable(plugin));
}

QTEST_MAIN(TestFirstPicture)
#include "test_first_picture.moc"
