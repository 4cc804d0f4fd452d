// The own push buttons show a look without carrying its sheet: they paint
// the picture the sheet draws, shared by every button of that look. Each
// must look as a real push button carrying the same sheet, in every state
// the sheets tell apart, at 1x, 2x and fractional scales (where a button lies
// between device pixels), and a switch must change its look without a sheet.
#include "tests/support/ImageDifference.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace
{

enum class Shown { Normal, Hover, Pressed, Disabled };

// The sheet for a plain push button: its selectors name the own class.
QString plainSheet(const QString& sheet)
{
    QString plain = sheet;
    plain.replace(QRegularExpression(QStringLiteral("\\bPushButton\\w*")), QStringLiteral("QPushButton"));
    return plain;
}

// The own button the sheet's selectors name.
PushButton* ownButton(const QString& sheet, QWidget* parent)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\b(PushButton\\w*)")).match(sheet);
    const QString type = m.captured(1);
    if (type == QLatin1String("PushButtonSwitch"))
        return new PushButtonSwitch(parent);
    if (type == QLatin1String("PushButtonSwitchText"))
        return new PushButtonSwitchText(parent);
    if (type == QLatin1String("PushButtonChannel"))
        return new PushButtonChannel(parent);
    if (type == QLatin1String("PushButtonChoose"))
        return new PushButtonChoose(parent);
    if (type == QLatin1String("PushButtonConnect"))
        return new PushButtonConnect(parent);
    if (type == QLatin1String("PushButtonTitle"))
        return new PushButtonTitle(parent);
    return new PushButtonSystem(parent);
}

void showAs(QPushButton* button, Shown shown)
{
    switch (shown) {
    case Shown::Normal:
        break;
    case Shown::Hover:
        // From outside, so that the button is entered.
        QTest::mouseMove(button->window(), QPoint(button->window()->width() - 2, 2));
        QTest::mouseMove(button, button->rect().center());
        break;
    case Shown::Pressed:
        button->setDown(true);
        break;
    case Shown::Disabled:
        button->setEnabled(false);
        break;
    }
}

// The button as its window shows it at `ratio`: the window's background,
// then the button, where the button lies on the window's pixels, painted as
// on a screen (opaque, where text is blended as on no transparent picture).
QImage shown(QWidget* button, qreal ratio)
{
    QWidget* window = button->window();
    QImage image(qCeil(window->width() * ratio), qCeil(window->height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    window->render(&image);
    const QRect pixels(QPoint(int(button->x() * ratio), int(button->y() * ratio)),
        QSize(qCeil(button->width() * ratio) + 1, qCeil(button->height() * ratio) + 1));
    return image.copy(pixels);
}

void darkenAsThePage(QWidget& window)
{
    window.resize(320, 80);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(21, 27, 34));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
}

// Counts the times a widget is polished or given a new style.
class PolishCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

const QString kOverlayOn
    = QStringLiteral("PushButtonSwitch{font-family:\"Microsoft YaHei\",\"Noto Sans CJK SC\",sans-serif;"
                     "font-size:10px;color:#FFFFFF;background-color:#E8541E;border:1px solid #E8541E;}");

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestButtonFaces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { loadStyleSheets(); }

    void paintsAsThePushButtonWithItsSheet_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Shown>("state");
        QTest::addColumn<qreal>("ratio");
        struct Case {
            const char* name;
            const char* key; // a theme sheet, or empty for the overlay switch's own
            const char* objectName;
            QSize size;
            const char* text;
        };
        const Case cases[] = {
            { "strip mute on", "WidgetChannelMute", "", QSize(20, 20), "" },
            { "strip mute off", "WidgetChannelMute_OFF", "", QSize(20, 20), "" },
            { "strip link off", "WidgetChannelLink_OFF", "", QSize(20, 20), "" },
            { "band dot on", "WidgetNQGFDot_ON", "bandMute", QSize(10, 10), "" },
            { "pass on", "WidgetNQGFPass_ON", "", QSize(37, 25), "\u76f4\u901a" },
            { "pass off english", "WidgetNQGFPass_OFF", "", QSize(37, 25), "Bypass" },
            { "route", "WidgetTitleRoute_ON", "", QSize(62, 24), "\u8def\u7531\u8bbe\u7f6e" },
            { "route english", "WidgetTitleRoute_ON", "", QSize(62, 24), "Routing" },
            { "overlay", "", "", QSize(36, 16), "CH3" },
            { "phase", "WidgetChannelButtondB_OFF", "", QSize(25, 22), "\u6b63\u76f8" },
            { "channel", "WidgetChannelButton_ON", "", QSize(66, 24), "CH12" },
            { "reset", "WidgetNQGFReset", "", QSize(37, 25), "Reset" },
            { "point", "WidgetTopButtonEQ", "", QSize(16, 16), "12" },
            { "close", "WidgetTitleClose", "", QSize(27, 22), "" },
            { "mode", "WidgetDlgMode_OFF", "", QSize(80, 26), "Mode 1" },
            { "connect", "WidgetTitleConnect", "", QSize(70, 24), "\u5df2\u8fde\u63a5" },
        };
        const std::pair<const char*, Shown> states[] = { { "normal", Shown::Normal },
            { "hover", Shown::Hover }, { "pressed", Shown::Pressed }, { "disabled", Shown::Disabled } };
        for (const Case& c : cases) {
            QString sheet = *c.key ? styleSheetMap.value(QString::fromLatin1(c.key)) : kOverlayOn;
            // The curve's point buttons are drawn alike; their class lives
            // with the canvas.
            sheet.replace(QLatin1String("PushButtonEQ"), QLatin1String("PushButtonSystem"));
            for (const auto& state : states) {
                for (qreal ratio : { 1.0, 1.04, 1.5, 2.0 }) {
                    QTest::addRow("%s %s %gx", c.name, state.first, ratio)
                        << sheet << QString::fromLatin1(c.objectName) << c.size << QString::fromUtf8(c.text)
                        << state.second << ratio;
                }
            }
        }
    }

    void paintsAsThePushButtonWithItsSheet()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(Shown, state);
        QFETCH(qreal, ratio);
        QVERIFY(!sheet.isEmpty());

        // Each alone at one place: where a scale puts an edge of the sheet's
        // image exactly between two device pixels, which one it takes depends
        // on where the button lies, for a sheet-drawn button too.
        QWidget window;
        darkenAsThePage(window);
        PushButton* own = ownButton(sheet, &window);
        auto* reference = new QPushButton(&window);
        own->setObjectName(name);
        reference->setObjectName(name);
        own->showLook(sheet);
        QVERIFY(own->styleSheet().isEmpty()); // painted, not carried
        reference->setStyleSheet(plainSheet(sheet));
        for (QPushButton* button : { static_cast<QPushButton*>(own), reference }) {
            button->setGeometry(QRect(QPoint(5, 7), size));
            button->setText(text);
        }
        own->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Once shown: showing a widget finds again what is under the mouse.
        showAs(reference, state);
        QCOMPARE(reference->underMouse(), state == Shown::Hover);
        const QImage drawn = shown(reference, ratio);
        reference->hide();
        own->show();
        showAs(own, state);
        QCOMPARE(own->underMouse(), state == Shown::Hover);
        const QImage painted = shown(own, ratio);
        // Text is blended onto the picture and the picture onto the page,
        // where a button blends it once: a level off on a glyph's edge, and a
        // few over no face of its own (a transparent picture takes no
        // gamma-corrected blending).
        const int tolerance = text.isEmpty() ? 0 : sheet.contains(QLatin1String("transparent")) ? 4 : 1;
        QVERIFY2(worstDifference(painted, drawn) <= tolerance,
            qPrintable(QString::number(worstDifference(painted, drawn))));
    }

    // A toggle, a device value or a click shows the other look without a
    // sheet: nothing is parsed or polished again.
    void switchChangesLookWithoutASheet()
    {
        QWidget window;
        darkenAsThePage(window);
        const QString on = styleSheetMap.value(QStringLiteral("WidgetChannelMute"));
        const QString off = styleSheetMap.value(QStringLiteral("WidgetChannelMute_OFF"));
        auto* mute = new PushButtonSwitch(&window);
        SwitchAttributes attributes;
        attributes.on = 1;
        PushButtonSwitch::init(mute, QString(), 5, 7, 20, 20, on, off, attributes);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage onImage = shown(mute, 1.0);

        PolishCounter polished;
        mute->installEventFilter(&polished);
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(!mute->isOn());
        QCOMPARE(mute->lookSheet(), off);
        const QImage offImage = shown(mute, 1.0);
        QVERIFY(worstDifference(onImage, offImage) > 0);
        mute->setValue(1);
        QVERIFY(mute->isOn());
        QCOMPARE(worstDifference(shown(mute, 1.0), onImage), 0);
        mute->setValue(0);
        QCOMPARE(worstDifference(shown(mute, 1.0), offImage), 0);
        QCOMPARE(polished.count, 0);
        QVERIFY(mute->styleSheet().isEmpty());
        QCOMPARE(mute->focusPolicy(), Qt::NoFocus);
    }

    // A sheet the pictures cannot stand for (it selects on a property, or
    // sets one) is carried by the button as before.
    void sheetWithPropertiesIsCarried_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("selects a property") << styleSheetMap.value(QStringLiteral("WidgetRouteButton"));
        QTest::newRow("sets a property") << QStringLiteral("PushButtonSystem { qproperty-text: \"x\"; }");
    }

    void sheetWithPropertiesIsCarried()
    {
        QFETCH(QString, sheet);
        QVERIFY(!sheet.isEmpty());
        PushButtonSystem button;
        button.showLook(sheet);
        QCOMPARE(button.styleSheet(), sheet);
        QCOMPARE(button.lookSheet(), sheet);
        // Back to a look the pictures draw: the carried sheet goes.
        const QString plain = styleSheetMap.value(QStringLiteral("WidgetNQGFReset"));
        button.showLook(plain);
        QVERIFY(button.styleSheet().isEmpty());
        QCOMPARE(button.lookSheet(), plain);
    }
};

QTEST_MAIN(TestButtonFaces)
#include "test_button_faces.moc"
