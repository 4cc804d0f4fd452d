// The style sheets on a screen at 2x: what they show there is the theme's
// 2x drawing of each picture, sliced as at 1x, not the 1x picture scaled up.
#include "tests/support/ImageDifference.h"
#include "tools/ImageCatalog.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace
{

constexpr char kImageRoot[] = ":/res/img/K905_R460_PC/";

QString resource(const QString& name)
{
    return QLatin1String(kImageRoot) + name;
}

// A picture's pixels over a background, as a sheet draws it there.
QImage over(const QImage& picture, const QColor& background)
{
    QImage out(picture.size(), QImage::Format_ARGB32);
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(out.rect(), picture.convertToFormat(QImage::Format_ARGB32));
    return out;
}

} // namespace

class TestStyleSheetsAt2x : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutsFollowThePictureTaken_data();
    void cutsFollowThePictureTaken();
    void sheetsShowTheTwiceDrawing_data();
    void sheetsShowTheTwiceDrawing();
};

void TestStyleSheetsAt2x::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    loadStyleSheets();
}

void TestStyleSheetsAt2x::cutsFollowThePictureTaken_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    const QString face = resource(QStringLiteral("btn_on.png"));
    QTest::newRow("four cuts")
        << QStringLiteral("a { border-image: url(%1) 4 4 4 4 stretch stretch; }").arg(face)
        << QStringLiteral("a { border-image: url(%1) 8 8 8 8 stretch stretch; }").arg(face);
    QTest::newRow("one cut, twice, no space after the colon")
        << QStringLiteral("a {border-image:url( %1 ) 3;} b { border-image: url(%1) 1 2; }").arg(face)
        << QStringLiteral("a {border-image:url( %1 ) 6;} b { border-image: url(%1) 2 4; }").arg(face);
    QTest::newRow("no cuts") << QStringLiteral("a { border-image: url(%1); }").arg(face)
                             << QStringLiteral("a { border-image: url(%1); }").arg(face);
    QTest::newRow("a picture without a 2x file")
        << QStringLiteral("a { border-image: url(:/res/img/none.png) 4 4 4 4; }")
        << QStringLiteral("a { border-image: url(:/res/img/none.png) 4 4 4 4; }");
}

void TestStyleSheetsAt2x::cutsFollowThePictureTaken()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QCOMPARE(borderImageCutsAt(sheet, 2), expected);
    QCOMPARE(borderImageCutsAt(sheet, 1), sheet);
}

void TestStyleSheetsAt2x::sheetsShowTheTwiceDrawing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("picture");
    QTest::newRow("border-image") << QString() << "QWidget { border-image: url(%1) 0 0 0 0 stretch stretch; }"
                                  << "delay_dot_click.png";
    QTest::newRow("image") << QString() << "QWidget { image: url(%1); }"
                           << "unit_select_but_click.png";
    // The title bar's buttons: a frame of four cuts around a stretched middle.
    QTest::newRow("border-image with cuts, from the registry")
        << "WidgetTitleButton" << QString() << "top_options_but.png";
}

// A widget the picture's own size, so that nothing is stretched: the
// screen's pixels are the 2x drawing's, where the 1x picture scaled up
// would blur every edge and cuts read in the wrong pixels would widen the
// frame.
void TestStyleSheetsAt2x::sheetsShowTheTwiceDrawing()
{
    QFETCH(QString, key);
    QFETCH(QString, sheet);
    QFETCH(QString, picture);
    const QImage one(resource(picture));
    QVERIFY(!one.isNull());

    // The registry's sheet is for the program's own buttons.
    std::unique_ptr<QWidget> widget(key.isEmpty() ? new QWidget : new PushButtonSystem);
    // A plain widget draws its sheet only as its background; a button draws
    // it as its bevel.
    widget->setAttribute(Qt::WA_StyledBackground, key.isEmpty());
    widget->setStyleSheet(key.isEmpty() ? sheet.arg(resource(picture)) : styleSheetMap[key]);
    widget->resize(one.size());
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    const QImage screen = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(screen.size(), one.size() * 2);
    const QImage drawn = imagegen::drawImage(QString(picture).replace(".png", "@2x.png"));
    // Every picture here leaves its corner clear: what shows there is the
    // widget's own background.
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    const QColor background = screen.pixelColor(0, 0);
    const QImage twice = over(drawn, background);
    const QImage scaledUp
        = over(one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), background);
    QVERIFY(worstDifference(twice, scaledUp, 1, AlphaCompared::Yes) > 32); // the two are told apart
    QVERIFY2(worstDifference(screen, twice, 1, AlphaCompared::Yes) <= 2,
        qPrintable(QString::number(worstDifference(screen, twice, 1, AlphaCompared::Yes))));
}

int main(int argc, char** argv)
{
    // A screen at 2x, with pictures at its ratio as the application asks.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    TestStyleSheetsAt2x test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_style_sheets_at_2x.moc"
