// The theme's pictures as the resources carry them: each decodes to exactly
// what the image tool drew, in the form that decodes fastest.
#include "tools/ImageCatalog.h"
#include "tools/ImageStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace
{

constexpr char kImageRoot[] = ":/res/img/K905_R460_PC/";

// What a PNG can hold of a drawing: colours not premultiplied.
QImage asStored(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The filter byte of every row of an 8-bit RGB PNG's image data.
QByteArray rowFilters(const QByteArray& png, int width, int height)
{
    QByteArray data;
    for (int at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, int(length));
        at += 12 + int(length);
    }
    // qUncompress wants the inflated size in front of the zlib stream.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32((width * 3 + 1) * height), sized.data());
    const QByteArray rows = qUncompress(sized + data);
    QByteArray filters;
    for (int y = 0; y < height && (width * 3 + 1) * y < rows.size(); ++y)
        filters.append(rows.at((width * 3 + 1) * y));
    return filters;
}

} // namespace

class TestImageStorage : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureAsDrawn();
    void storedForm_data();
    void storedForm();
    void opaqueRowsFilteredUp();
};

// Written and read back, and as compiled into the resources; each also
// drawn for screens above 1x, with twice its pixels each way.
void TestImageStorage::everyPictureAsDrawn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names = imagegen::imageNames();
    QVERIFY(names.size() > 70);
    for (const QString& name : names) {
        const QString twice = QString(name).replace(QLatin1String(".png"), QLatin1String("@2x.png"));
        for (const QString& file : { name, twice }) {
            const QImage drawn = asStored(imagegen::drawImage(file));
            const QString path = dir.filePath(file);
            QVERIFY2(imagegen::writeStored(imagegen::drawImage(file), path), qPrintable(file));
            QVERIFY2(asStored(QImage(path)) == drawn, qPrintable(file));
            const QImage compiled(QLatin1String(kImageRoot) + file);
            QVERIFY2(asStored(compiled) == drawn, qPrintable(file));
        }
        const QImage one(QLatin1String(kImageRoot) + name);
        const QImage two(QLatin1String(kImageRoot) + twice);
        QCOMPARE(two.size(), one.size() * 2);
        // Qt reads the ratio from the name.
        QCOMPARE(two.devicePixelRatio(), 2.0);
    }
}

void TestImageStorage::storedForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("small button") << "mute_on.png" << int(QImage::Format_Indexed8);
    QTest::newRow("routing page, opaque") << "route_bg.png" << int(QImage::Format_RGB32);
    QTest::newRow("car, 675 colours with alpha") << "car2_img.png" << int(QImage::Format_ARGB32);
}

void TestImageStorage::storedForm()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QCOMPARE(int(QImage(QLatin1String(kImageRoot) + name).format()), format);
}

// Every row of the large opaque pictures is filtered against the row above,
// the cheapest filter to undo after none.
void TestImageStorage::opaqueRowsFilteredUp()
{
    for (const char* name : { "route_bg.png" }) {
        QFile file(QLatin1String(kImageRoot) + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage image(file.fileName());
        const QByteArray filters = rowFilters(file.readAll(), image.width(), image.height());
        QCOMPARE(filters.size(), image.height());
        QCOMPARE(filters.count(char(2)), image.height());
    }
}

QTEST_MAIN(TestImageStorage)
#include "test_image_storage.moc"
