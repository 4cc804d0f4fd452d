// The two window-sized backgrounds the program draws: one pixmap of each,
// in the screen's pixels at any scale, shared by every widget of one size
// once that size is held (until then drawn straight, as a resize goes on),
// and the same drawing the routing page's picture shows around its panel.
#include "ui/foundation/ThemeBackground.h"
#include "ui/foundation/Widget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestThemeBackground : public QObject
{
    Q_OBJECT

private slots:
    void drawnInTheScreensPixels_data();
    void drawnInTheScreensPixels();
    void oneDrawingSharedBySameSizedWidgets();
    void stretchedAsTheDesignOverAnySize();
    void pageDrawnAsItsPicture();
    void routingPictureShowsTheSameWindowBackground();
};

void TestThemeBackground::drawnInTheScreensPixels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    const int window = int(ThemeBackground::Window);
    const int page = int(ThemeBackground::ChannelPage);
    QTest::newRow("window at 1x") << window << 1.0 << QSize(1200, 700);
    QTest::newRow("window a hair off 1x") << window << 1.001 << QSize(1202, 701);
    QTest::newRow("window at 1.25x") << window << 1.25 << QSize(1500, 875);
    QTest::newRow("window at 1.097x") << window << 1.097 << QSize(1317, 768);
    QTest::newRow("window at 2x") << window << 2.0 << QSize(2400, 1400);
    QTest::newRow("page at 1.5x") << page << 1.5 << QSize(1800, 606);
}

void TestThemeBackground::drawnInTheScreensPixels()
{
    QFETCH(int, kind);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const ThemeBackground background = ThemeBackground(kind);
    const QPixmap& pixmap = themeBackgroundPixmap(background, themeBackgroundDesignSize(background), ratio);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // The window's is opaque, so painting it is a copy.
    QCOMPARE(pixmap.hasAlphaChannel(), background == ThemeBackground::ChannelPage);
}

void TestThemeBackground::oneDrawingSharedBySameSizedWidgets()
{
    QWidget window;
    window.resize(1200, 900);
    Widget first(&window);
    Widget second(&window);
    for (Widget* panel : { &first, &second }) {
        panel->setThemeBackground(ThemeBackground::Window);
        panel->setGeometry(0, 0, 1200, 700);
    }
    // Another size than any drawn before: while it is new (a resize going
    // on) each paint draws it straight, and nothing is kept.
    first.resize(1201, 700);
    second.resize(1201, 700);
    const int before = themeBackgroundDraws();
    QImage target(1201, 700, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    first.render(&target);
    QCOMPARE(themeBackgroundDraws(), before);
    const QImage straight = target.copy();
    // Held, it is drawn once into the one pixmap both show, as drawn straight.
    QTRY_VERIFY_WITH_TIMEOUT((first.render(&target), themeBackgroundDraws() == before + 1), 10000);
    second.render(&target);
    first.render(&target);
    QCOMPARE(themeBackgroundDraws(), before + 1);
    QCOMPARE(target, straight);

    // A new size drops the kept one at once and is drawn straight again.
    first.resize(1300, 450);
    second.resize(1300, 450);
    first.render(&target);
    second.render(&target);
    QCOMPARE(themeBackgroundDraws(), before + 1);
    QTRY_VERIFY_WITH_TIMEOUT((first.render(&target), themeBackgroundDraws() == before + 2), 10000);
}

// Drawn for a larger widget, the background is the design stretched, as a
// border image stretched it: the title bar's line stays at the same share
// of the height.
void TestThemeBackground::stretchedAsTheDesignOverAnySize()
{
    const QImage design = themeBackgroundPixmap(ThemeBackground::Window, QSize(1200, 700), 1.0).toImage();
    const QImage doubled = themeBackgroundPixmap(ThemeBackground::Window, QSize(2400, 1400), 1.0).toImage();
    for (const QPoint at : { QPoint(600, 20), QPoint(600, 300), QPoint(100, 600), QPoint(1100, 690) }) {
        const QColor expected = design.pixelColor(at);
        const QColor got = doubled.pixelColor(at * 2);
        QVERIFY2(qAbs(expected.red() - got.red()) <= 3 && qAbs(expected.blue() - got.blue()) <= 3,
            qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
    }
}

// A channel page's background, painted on each paint and kept nowhere,
// looks as a picture of it drawn at the page's size would.
void TestThemeBackground::pageDrawnAsItsPicture()
{
    const int before = themeBackgroundDraws();
    QImage direct(1500, 505, QImage::Format_ARGB32_Premultiplied);
    direct.fill(QColor(21, 27, 34));
    {
        QPainter painter(&direct);
        fillThemeBackground(painter, ThemeBackground::ChannelPage, direct.size(), 1.0);
    }
    QCOMPARE(themeBackgroundDraws(), before);
    QImage composed(direct.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(QColor(21, 27, 34));
    {
        QPainter painter(&composed);
        painter.drawPixmap(0, 0, themeBackgroundPixmap(ThemeBackground::ChannelPage, direct.size(), 1.0));
    }
    int worst = 0;
    for (int y = 0; y < direct.height(); y += 7) {
        for (int x = 0; x < direct.width(); x += 7) {
            const QColor a = direct.pixelColor(x, y);
            const QColor b = composed.pixelColor(x, y);
            worst = std::max(
                { worst, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue()) });
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
}

// The routing page lies at (8, 56) on the window; outside its rounded
// panel its picture shows the window's background as it lies there.
void TestThemeBackground::routingPictureShowsTheSameWindowBackground()
{
    const QImage route(QStringLiteral(":/res/img/K905_R460_PC/route_bg.png"));
    QVERIFY(!route.isNull());
    const QImage window = themeBackgroundPixmap(ThemeBackground::Window, QSize(1200, 700), 1.0).toImage();
    for (const QPoint at : { QPoint(1, 1), QPoint(1, 200), QPoint(1190, 2), QPoint(600, 1) }) {
        const QColor expected = window.pixelColor(at + QPoint(8, 56));
        const QColor got = route.pixelColor(at);
        QVERIFY2(qAbs(expected.red() - got.red()) <= 2 && qAbs(expected.green() - got.green()) <= 2
                && qAbs(expected.blue() - got.blue()) <= 2,
            qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
    }
}

QTEST_MAIN(TestThemeBackground)
#include "test_theme_background.moc"
