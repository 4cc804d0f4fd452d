// The desktop's density as Qt's X11 plugin reads it from the resources, so
// the factor the program fits to is the one Qt applies.
#include "platform/X11Desktop.h"

#include <QtTest>

class TestX11Desktop : public QObject
{
    Q_OBJECT
private slots:
    void xftDpi_data();
    void xftDpi();
};

void TestX11Desktop::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb writes it")
        << QByteArray("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144;
    QTest::newRow("the last one wins") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t120\n") << 120;
    QTest::newRow("no tab") << QByteArray("Xft.dpi: 144\n") << 0;
    QTest::newRow("a fraction, rounded") << QByteArray("Xft.dpi:\t144.5\n") << 145;
    QTest::newRow("a fraction, rounded up") << QByteArray("Xft.dpi:\t119.9\n") << 120;
    QTest::newRow("another resource") << QByteArray("Xft.dpiScale:\t2\n*dpi:\t144\n") << 0;
    QTest::newRow("not at the line's start") << QByteArray("my.Xft.dpi:\t144\n") << 0;
    QTest::newRow("zero is none") << QByteArray("Xft.dpi:\t144\nXft.dpi:\t0\n") << 0;
    QTest::newRow("a later bad line keeps the good one")
        << QByteArray("Xft.dpi:\t144\nXft.dpi:\tlots\n") << 144;
}

void TestX11Desktop::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(platform::xftDpiOf(resources), dpi);
}

QTEST_APPLESS_MAIN(TestX11Desktop)
#include "test_x11_desktop.moc"
