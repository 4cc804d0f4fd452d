// The two window-sized backgrounds the program draws: painted where they
// are exposed, the window's from a small grid of its body, as a picture of
// each in the screen's pixels at any scale shows them,
// and the same drawing the routing page's picture shows around its panel.
#include "tests/support/ImageDifference.h"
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
    void paintingKeepsNoWindowSizedPicture();
    void partsPaintedMatchTheWholePicture_data();
    void partsPaintedMatchTheWholePicture();
    void stretchedAsTheDesignOverAnySize();
    void pageDrawnAsItsPicture();
    void routingPictureShowsTheSameWindowBackground();
    void outlineAsTheStrokeDrawsIt_data();
    void outlineAsTheStrokeDrawsIt();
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

void TestThemeBackground::paintingKeepsNoWindowSizedPicture()
{
    QWidget window;
    window.resize(1200, 900);
    Widget first(&window);
    Widget second(&window);
    for (Widget* panel : { &first, &second }) {
        panel->setThemeBackground(ThemeBackground::Window);
        panel->setGeometry(0, 0, 1200, 700);
    }
    // Painting keeps no picture of the window's size, at a new size or an
    // old one: only the small grid of its body. Two widgets of one size
    // show the same.
    const int before = themeBackgroundDraws();
    QImage target(1201, 700, QImage::Format_ARGB32_Premultiplied);
    for (const QSize size : { QSize(1201, 700), QSize(1300, 450), QSize(1201, 700) }) {
        first.resize(size);
        second.resize(size);
        target.fill(Qt::white);
        first.render(&target);
        const QImage once = target.copy();
        second.render(&target);
        QCOMPARE(target, once);
    }
    QCOMPARE(themeBackgroundDraws(), before);
}

void TestThemeBackground::partsPaintedMatchTheWholePicture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1x") << 1.0 << QSize(1203, 701);
    QTest::newRow("1.25x") << 1.25 << QSize(1205, 703);
    // The fitted factor of a 768-pixel screen: edges fall inside a cell of the body's grid.
    QTest::newRow("1.097x") << 1.0971428571428572 << QSize(1201, 702);
    QTest::newRow("1.5x") << 1.5 << QSize(1207, 705);
    QTest::newRow("2x, maximised") << 2.0 << QSize(1920, 1040);
}

// Each paint draws only what it exposes, at odd places and in any order;
// together they are the picture of the whole, within a level (a line's
// gradient starts where a paint starts), so no seam shows where a later
// paint lands. And all of it is within two levels of drawing every gradient
// in full.
void TestThemeBackground::partsPaintedMatchTheWholePicture()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, size);
    QImage straight(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_RGB32);
    straight.setDevicePixelRatio(ratio);
    straight.fill(Qt::magenta);
    const int before = themeBackgroundDraws();
    // Past the far edges: at 1.25x the last device pixel lies beyond them.
    const int w = size.width() + 1;
    const int h = size.height() + 1;
    const QVector<QRect> parts = { QRect(0, 0, w, 57), QRect(0, 57, 333, h), QRect(333, 57, 1, 1),
        QRect(333, 58, w, 401), QRect(334, 57, w, 1), QRect(333, 459, w, h) };
    for (const QRect& part : parts) {
        QPainter painter(&straight);
        painter.setClipRect(part);
        fillThemeBackground(painter, ThemeBackground::Window, size, ratio, part);
    }
    QCOMPARE(themeBackgroundDraws(), before);
    const QImage kept = themeBackgroundPixmap(ThemeBackground::Window, size, ratio).toImage();
    QCOMPARE(straight.size(), kept.size());
    QVERIFY(worstDifference(straight, kept, 1) <= 1);

    QImage full(straight.size(), QImage::Format_RGB32);
    {
        QPainter painter(&full);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(qreal(full.width()) / 1200, qreal(full.height()) / 700);
        paintThemeBackground(painter, ThemeBackground::Window);
    }
    const int worst = worstDifference(full, kept, 3);
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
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
    const int worst = worstDifference(direct, composed, 7);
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

void TestThemeBackground::outlineAsTheStrokeDrawsIt_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("radius");
    const QRectF page(5.5, 4.5, 1012, 395);
    const QRectF side(1021.5, 4.5, 173, 395);
    const QRectF plate(8.5, 38.5, 196, 15);
    for (const qreal scale : { 1.0, 2.0, 3.0, 1.04, 1.0971428571428572, 1.4742857142857143, 1.5 }) {
        for (const QPointF& offset : { QPointF(0, 0), QPointF(0, 56 * scale), QPointF(0.25, 0.5) }) {
            const QByteArray where = QByteArray::number(scale) + " at " + QByteArray::number(offset.x()) + ","
                + QByteArray::number(offset.y());
            QTest::newRow("page " + where) << scale << offset << page << 6.0;
            QTest::newRow("side " + where) << scale << offset << side << 6.0;
            QTest::newRow("plate " + where) << scale << offset << plate << 3.0;
        }
    }
}

// Over a translucent panel on a varied ground, as the page draws it: the
// same pixels as the stroke at every scale and place.
void TestThemeBackground::outlineAsTheStrokeDrawsIt()
{
    QFETCH(qreal, scale);
    QFETCH(QPointF, offset);
    QFETCH(QRectF, rect);
    QFETCH(qreal, radius);
    const QPen pen(QColor(52, 64, 76), 1);
    const QSize pixels(
        int((rect.right() + 8) * scale + offset.x()), int((rect.bottom() + 8) * scale + offset.y()));
    QImage ground(pixels, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&ground);
        QLinearGradient g(0, 0, pixels.width(), pixels.height());
        g.setColorAt(0, QColor(30, 37, 46));
        g.setColorAt(1, QColor(90, 20, 22));
        p.fillRect(ground.rect(), g);
    }
    auto draw = [&](bool split) {
        QImage image = ground;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(offset);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(16, 21, 27, 200));
        p.drawRoundedRect(rect, radius, radius);
        if (split) {
            strokeRoundedOutline(p, rect, radius, pen);
        } else {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(rect, radius, radius);
        }
        return image;
    };
    const QImage stroked = draw(false);
    const QImage split = draw(true);
    QVERIFY(stroked != ground);
    QCOMPARE(split, stroked);
}

QTEST_MAIN(TestThemeBackground)
#include "test_theme_background.moc"
