// The factor the window draws at, from what the desktop says of its screen.
#include "app/StartupScale.h"

#include <QtTest>

class TestStartupScale : public QObject
{
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
};

void TestStartupScale::fitted_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("factor");
    // Where the design fits at the desktop's factor, that factor exactly.
    QTest::newRow("1x") << QSize(1920, 1080) << QRect() << 96 << 1.0;
    QTest::newRow("1x, the design's own size") << QSize(1200, 700) << QRect() << 96 << 1.0;
    QTest::newRow("1.5x") << QSize(3840, 2160) << QRect(0, 0, 3840, 2112) << 144 << 1.5;
    QTest::newRow("2x") << QSize(2560, 1440) << QRect(0, 0, 2560, 1400) << 192 << 2.0;
    QTest::newRow("1.25x") << QSize(1920, 1080) << QRect(0, 0, 1920, 1032) << 120 << 1.25;
    // Where it does not, the largest that fits the work area.
    QTest::newRow("150 % with a 48 px panel")
        << QSize(1920, 1080) << QRect(0, 0, 1920, 1032) << 144 << 1032.0 / 700;
    QTest::newRow("150 % with the panel at the top")
        << QSize(1920, 1080) << QRect(0, 48, 1920, 1032) << 144 << 1032.0 / 700;
    QTest::newRow("125 %, no panel") << QSize(1366, 768) << QRect() << 120 << 768.0 / 700;
    QTest::newRow("125 % with a 40 px panel") << QSize(1366, 768) << QRect(0, 0, 1366, 728) << 120 << 1.04;
    QTest::newRow("a panel at the side")
        << QSize(1366, 768) << QRect(200, 0, 1166, 768) << 120 << 1166.0 / 1200;
    QTest::newRow("a small screen at 1x") << QSize(1024, 768) << QRect() << 96 << 1024.0 / 1200;
    // A Wayland output of 1920 x 1080 pixels at scale 2 (960 x 540 points).
    QTest::newRow("output at scale 2") << QSize(1920, 1080) << QRect() << 192 << 1080.0 / 700;
    // What is not the screen's does not count.
    QTest::newRow("work area beyond the screen")
        << QSize(1366, 768) << QRect(0, 0, 4000, 4000) << 120 << 768.0 / 700;
    QTest::newRow("work area off the screen is none")
        << QSize(1366, 768) << QRect(5000, 0, 1366, 728) << 120 << 768.0 / 700;
}

void TestStartupScale::fitted()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, workArea);
    QFETCH(int, dpi);
    QFETCH(double, factor);
    const double fitted = fittedScaleFactor(screen, workArea, dpi);
    QCOMPARE(fitted, factor);
    // The desktop's own factor, not one a rounding away from it.
    if (factor == dpi / 96.0)
        QVERIFY(fitted == factor);
    // Drawn at it, the design lies within the area, as Qt rounds sizes.
    const QRect area
        = workArea.isEmpty() ? QRect(QPoint(0, 0), screen) : workArea & QRect(QPoint(0, 0), screen);
    const QSize drawn = QSize(1200, 700) * fitted;
    QVERIFY2(drawn.width() <= screen.width() && drawn.height() <= screen.height(),
        qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
    if (!area.isEmpty())
        QVERIFY(drawn.width() <= area.width() && drawn.height() <= area.height());
}

QTEST_APPLESS_MAIN(TestStartupScale)
#include "test_startup_scale.moc"
