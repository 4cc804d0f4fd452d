// The framed numeric edits and drop-down lists paint their rounded panel
// from a shared picture: at rest, with the focus or under the mouse and
// disabled, at 1x, 2x and fractional scales (where a box lies between
// device pixels), they look as the same frame drawn by a sheet for each box.
#include "tests/support/ImageDifference.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace
{

// The frame every framed sheet gives, as a sheet draws it; `state` is the
// pseudo-state that lights the frame.
QString sheetFrame(const QString& selector, const QString& state)
{
    return QStringLiteral("%1 { background-color: rgba(41,50,60,1); border: 1px solid rgba(59,75,87,1);"
                          " border-radius: 2px; }"
                          "%1:%2 { border: 1px solid rgba(34,149,255,1); }")
        .arg(selector, state);
}

// The sheet with the frame drawn by the sheet instead.
QString sheetDrawnFrame(const QString& sheet, const QString& selector, const QString& state)
{
    QStringList kept;
    for (const QString& line : sheet.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1String("qproperty-")) && !t.startsWith(QLatin1String("background:"))
            && !t.startsWith(QLatin1String("border: 1px solid transparent")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n')) + sheetFrame(selector, state);
}

// The box as its window shows it at `ratio`: the window's background, then
// the box, where the box lies on the window's pixels.
QImage shown(QWidget* box, qreal ratio)
{
    QWidget* window = box->window();
    QImage image(qCeil(window->width() * ratio), qCeil(window->height() * ratio), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    window->render(&image);
    const QRect pixels(QPoint(int(box->x() * ratio), int(box->y() * ratio)),
        QSize(qCeil(box->width() * ratio) + 1, qCeil(box->height() * ratio) + 1));
    return image.copy(pixels);
}

// Within a level at the rounded corners, where the picture's edge is
// blended once more; between device pixels (the place taken in 64ths) four.
int tolerance(qreal ratio)
{
    return qFuzzyCompare(ratio, qreal(qRound(ratio))) ? 1 : 4;
}

// The scales a list is looked at. Run at a scale, the sheet engine takes
// the arrow's pixels at the screen's: a list is looked at as a window there
// shows it.
QVector<qreal> listRatios()
{
    const qreal screen = qApp->devicePixelRatio();
    if (screen != 1)
        return { screen };
    return { 1.0, 1.04, 1.5, 2.0 };
}

// The boxes sit on the page's dark background, as in the window.
void darkenAsThePage(QWidget& window)
{
    window.resize(300, 100);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(21, 27, 34));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
}

} // namespace

class TestFramedPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the program runs: the arrow's icon then takes its pixels at the
        // scale it is painted at.
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
        loadStyleSheets();
    }

    void editLooksAsTheSheetDrawnFrame_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("state");
        QTest::addColumn<qreal>("ratio");
        const QList<QPair<const char*, QSize>> looks
            = { { "WidgetNQGFLineEdit", QSize(30, 17) }, { "WidgetChannelLineEdit", QSize(41, 22) },
                  { "WidgetPassLineEdit", QSize(62, 21) }, { "WidgetMainValumeLineEdit", QSize(96, 44) } };
        for (const auto& look : looks) {
            for (const char* state : { "rest", "focus", "disabled" }) {
                for (qreal ratio : { 1.0, 1.04, 1.5, 2.0 }) {
                    QTest::addRow("%s %s %gx", look.first, state, ratio)
                        << QString::fromLatin1(look.first) << look.second << QString::fromLatin1(state)
                        << ratio;
                }
            }
        }
    }

    void editLooksAsTheSheetDrawnFrame()
    {
        QFETCH(QString, key);
        QFETCH(QSize, size);
        QFETCH(QString, state);
        QFETCH(qreal, ratio);
        const QString sheet = styleSheetMap.value(key);
        QVERIFY(sheet.contains(QLatin1String("qproperty-panelColor")));

        QWidget window;
        darkenAsThePage(window);
        auto* edit = new LineEditNum(&window);
        edit->setStyleSheet(sheet);
        auto* reference = new LineEditNum(&window);
        reference->setStyleSheet(
            sheetDrawnFrame(sheet, QStringLiteral("LineEditNum"), QStringLiteral("focus")));
        auto* other = new QLineEdit(&window);
        other->move(0, 80);
        for (LineEditNum* box : { edit, reference }) {
            box->setAlignment(Qt::AlignCenter);
            // Odd places: at a fractional scale the box lies between pixels.
            box->setGeometry(QRect(QPoint(box == edit ? 37 : 187, 13), size));
            box->setEnabled(state != QLatin1String("disabled"));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto look = [&](LineEditNum* box) {
            if (state == QLatin1String("focus")) {
                box->setFocus();
                [&] { QTRY_VERIFY(box->hasFocus()); }();
                // The blinking cursor and the selection are not the frame.
                box->setReadOnly(true);
            } else {
                other->setFocus();
                [&] { QTRY_VERIFY(other->hasFocus()); }();
            }
            box->setText(QStringLiteral("-12.5"));
            box->deselect();
            return shown(box, ratio);
        };
        const QImage mine = look(edit);
        const QImage sheets = look(reference);
        QVERIFY2(worstDifference(mine, sheets) <= tolerance(ratio),
            qPrintable(QString::number(worstDifference(mine, sheets))));
    }

    void listLooksAsTheSheetDrawnFrame_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qreal>("ratio");
        for (const QString& state : { QStringLiteral("rest"), QStringLiteral("hover"),
                 QStringLiteral("focus"), QStringLiteral("disabled") }) {
            for (qreal ratio : listRatios())
                QTest::addRow("%s %gx", qPrintable(state), ratio) << state << ratio;
        }
    }

    void listLooksAsTheSheetDrawnFrame()
    {
        QFETCH(QString, state);
        QFETCH(qreal, ratio);
        const QString sheet = styleSheetMap.value(QStringLiteral("QComboBoxUniversal"));
        QVERIFY(sheet.contains(QLatin1String("qproperty-panelColor")));

        QWidget window;
        darkenAsThePage(window);
        const bool focus = state == QLatin1String("focus");
        auto* list = new Combobox(&window);
        auto* reference = new Combobox(&window);
        // A list with the focus shows it as the edits do, with the lit frame:
        // Tab stops on it, and Up/Down change its setting.
        reference->setStyleSheet(
            sheetDrawnFrame(sheet, QStringLiteral("Combobox"), focus ? state : QStringLiteral("hover")));
        auto* other = new QLineEdit(&window);
        other->move(0, 80);
        for (Combobox* box : { list, reference }) {
            box->addItems({ QStringLiteral("全频"), QStringLiteral("高音") });
            box->setGeometry(QRect(QPoint(box == list ? 37 : 187, 13), QSize(74, 22)));
            box->setEnabled(state != QLatin1String("disabled"));
            // As the mouse over it leaves it, without a pointer to move.
            box->setAttribute(Qt::WA_UnderMouse, state == QLatin1String("hover"));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto look = [&](QWidget* box) {
            QWidget* focused = focus ? box : other;
            focused->setFocus();
            [&] { QTRY_VERIFY(focused->hasFocus()); }();
            return shown(box, ratio);
        };
        const QImage mine = look(list);
        const QImage sheets = look(reference);
        QVERIFY2(worstDifference(mine, sheets) <= tolerance(ratio),
            qPrintable(QString::number(worstDifference(mine, sheets))));
        // And the frame does light under the mouse or with the focus.
        if (state == QLatin1String("hover")) {
            list->setAttribute(Qt::WA_UnderMouse, false);
            QVERIFY(worstDifference(shown(list, ratio), mine) > 50);
        } else if (focus) {
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
            QVERIFY(worstDifference(shown(list, ratio), mine) > 50);
        }
    }

    void listsOfOneLook_eachShowTheirOwn_data()
    {
        QTest::addColumn<qreal>("ratio");
        for (qreal ratio : listRatios())
            QTest::addRow("%gx", ratio) << ratio;
    }

    // Lists of one look share the picture of their frame and arrow where
    // their state is the same; each keeps its own text, and one under the
    // mouse or disabled its own arrow and colours.
    void listsOfOneLook_eachShowTheirOwn()
    {
        QFETCH(qreal, ratio);
        const QString sheet = styleSheetMap.value(QStringLiteral("QComboBoxUniversal"));
        QWidget window;
        darkenAsThePage(window);
        window.resize(300, 160);
        struct Row {
            int current;
            const char* state;
        };
        const Row rows[] = { { 0, "rest" }, { 1, "rest" }, { 1, "hover" }, { 0, "disabled" } };
        // First in the focus chain, so that no list takes the focus as the
        // window shows.
        auto* other = new QLineEdit(&window);
        other->move(0, 140);
        QVector<QPair<Combobox*, Combobox*>> pairs;
        int y = 5;
        for (const Row& row : rows) {
            auto* list = new Combobox(&window);
            auto* reference = new Combobox(&window);
            reference->setStyleSheet(
                sheetDrawnFrame(sheet, QStringLiteral("Combobox"), QStringLiteral("hover")));
            for (Combobox* box : { list, reference }) {
                box->addItems({ QStringLiteral("全频"), QStringLiteral("High") });
                box->setCurrentIndexQuiet(row.current);
                box->setGeometry(QRect(QPoint(box == list ? 37 : 187, y), QSize(74, 22)));
                box->setEnabled(qstrcmp(row.state, "disabled") != 0);
                box->setAttribute(Qt::WA_UnderMouse, qstrcmp(row.state, "hover") == 0);
            }
            if (qstrcmp(row.state, "hover") == 0) {
                // Over the arrow, which then takes its lit picture.
                for (Combobox* box : { list, reference }) {
                    const QPoint arrow(box->width() - 8, box->height() / 2);
                    QHoverEvent move(QEvent::HoverMove, arrow, QPoint(-1, -1));
                    QApplication::sendEvent(box, &move);
                }
            }
            pairs.append(qMakePair(list, reference));
            y += 36;
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const auto& pair : qAsConst(pairs)) {
            const int difference = worstDifference(shown(pair.first, ratio), shown(pair.second, ratio));
            QVERIFY2(difference <= tolerance(ratio), qPrintable(QString::number(difference)));
        }
        QVERIFY(worstDifference(shown(pairs[0].first, ratio), shown(pairs[1].first, ratio)) > 50);
        QVERIFY(worstDifference(shown(pairs[1].first, ratio), shown(pairs[2].first, ratio)) > 50);
    }
};

QTEST_MAIN(TestFramedPanels)
#include "test_framed_panels.moc"
