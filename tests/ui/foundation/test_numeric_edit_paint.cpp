// A number edit nobody types in paints its own text: it must look as the
// line edit it stands for (the same sheet on a QLineEdit), and it turns into
// one, over the same pixels, when it is typed in.
#include "tests/support/ImageDifference.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QLineEdit>
#include <QtTest>

namespace
{

// The number edit's sheet for a plain line edit, with the panel drawn by the
// sheet where the edit paints it from colours (that panel has its own test).
QString lineEditSheet(const QString& sheet)
{
    // Works line by line: a line is dropped only if it begins with "qproperty-" once trimmed, and
    // whatever else stands on that line goes with it. Such lines set properties of the widget
    // itself, so they don't belong in a comparison of what the sheet draws.
    QStringList kept;
    for (const QString& line : sheet.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1String("qproperty-")))
            kept << line;
    }
    QString plain = kept.join(QLatin1Char('\n'));
    // A plain text replacement, so each occurrence of the class name changes, with or without a
    // state or sub-control behind it.
    plain.replace(QLatin1String("LineEditNum"), QLatin1String("QLineEdit"));
    return plain;
}

// Goes through lineEditSheet() first, so both boxes lose the same lines and end with the same
// rules. Only the class name in the selectors differs, which leaves the painting as the thing
// compared.
QString numberSheet(const QString& sheet)
{
    QString plain = lineEditSheet(sheet);
    plain.replace(QLatin1String("QLineEdit"), QLatin1String("LineEditNum"));
    return plain;
}

QImage shown(QWidget* box, qreal ratio)
{
    // Rounded up so that a fraction of a device pixel at the edge still has room: 41 wide at 1.04
    // is 42.64, which gives 43.
    QImage image(qCeil(box->width() * ratio), qCeil(box->height() * ratio), QImage::Format_ARGB32);
    // Must come before render(), which then paints in logical pixels scaled by the ratio.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels. The opaque fill gives both boxes the same ground to
    // blend their translucent parts into.
    image.fill(QColor(21, 27, 34));
    box->render(&image);
    return image;
}

// The window comes first because the three boxes take it as their parent while the members are
// initialised in order. It deletes them when it goes. The third box is there to hold the focus, so
// that neither compared box has it at rest.
struct Boxes {
    QWidget window;
    LineEditNum* edit = new LineEditNum(&window);
    QLineEdit* reference = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
};

} // namespace

// Test columns and QFETCH need the type known to the meta-type system. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QMargins)

class TestNumericEditPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { loadStyleSheets(); }

    void paintsAsALineEdit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qreal>("ratio");
        struct Case {
            const char* name;
            const char* key;
            QSize size;
            // Read as UTF-8 further down, so the Chinese row arrives as two characters, while the
            // sheet key is read as Latin-1.
            const char* text;
            QMargins margins;
            bool fromStart;
            bool enabled;
        };
        const Case cases[] = {
            { "band gain", "WidgetNQGFLineEdit", QSize(30, 17), "-12.5", {}, false, true },
            { "band q", "WidgetNQGFLineEdit", QSize(30, 17), "0.4", {}, false, true },
            { "band freq fits", "WidgetNQGFLineEdit", QSize(33, 17), "999.9", { -1, 0, 0, 0 }, false, true },
            { "band freq too wide, start", "WidgetNQGFLineEdit", QSize(33, 17), "12500.5", { -1, 0, 0, 0 },
                true, true },
            { "band freq too wide, end", "WidgetNQGFLineEdit", QSize(33, 17), "12500.5", { -1, 0, 0, 0 },
                false, true },
            { "band disabled", "WidgetNQGFLineEdit", QSize(30, 17), "3.0", {}, false, false },
            { "strip gain", "WidgetChannelLineEdit", QSize(41, 22), "-60.0dB", {}, false, true },
            { "strip disabled", "WidgetChannelLineEdit", QSize(41, 22), "0.0dB", {}, false, false },
            { "pass", "WidgetPassLineEdit", QSize(62, 21), "OFF", {}, false, true },
            { "pass chinese", "WidgetPassLineEdit", QSize(62, 21), "\u5173\u95ed", {}, false, true },
            { "volume", "WidgetMainValumeLineEdit", QSize(48, 22), "-20dB", {}, false, true },
            { "car delay lifted", "WidgetCarLineEdit", QSize(42, 10), "1.25ms", { 0, -2, 0, 0 }, false,
                true },
            { "route level", "WidgetRouteLineEdit_OFF", QSize(38, 22), "-3.5", {}, false, true },
            { "dialog", "WidgetDlgLineEdit", QSize(101, 26), "-60.0dB", {}, false, true },
        };
        for (const Case& c : cases) {
            for (qreal ratio : { 1.0, 1.04, 1.5, 2.0 }) {
                // The ratio in the name keeps the rows apart: "band gain" gives "band gain 1x",
                // "band gain 1.04x" and so on, 14 cases at 4 ratios.
                QTest::addRow("%s %gx", c.name, ratio)
                    << QString::fromLatin1(c.key) << c.size << QString::fromUtf8(c.text) << c.margins
                    << c.fromStart << c.enabled << ratio;
            }
        }
    }

    // At rest, and once it is typed in (its editor up, nothing selected):
    // the same pixels as the line edit.
    void paintsAsALineEdit()
    {
        QFETCH(QString, key);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(QMargins, margins);
        QFETCH(bool, fromStart);
        QFETCH(bool, enabled);
        QFETCH(qreal, ratio);
        const QString sheet = styleSheetMap.value(key);
        // A missing key would give an empty sheet. Both boxes could then match unstyled and the
        // row would prove nothing.
        QVERIFY(!sheet.isEmpty());

        Boxes boxes;
        boxes.window.resize(300, 100);
        boxes.edit->setStyleSheet(numberSheet(sheet));
        boxes.reference->setStyleSheet(lineEditSheet(sheet));
        boxes.other->move(0, 60);
        int y = 0;
        for (QWidget* box : { static_cast<QWidget*>(boxes.edit), static_cast<QWidget*>(boxes.reference) }) {
            // The counter sets them side by side, at x 0 and 150. The widest is 101, so they don't
            // overlap, and the third box at y 60 is clear of both.
            box->setGeometry(QRect(QPoint(150 * y++, 0), size));
            box->setEnabled(enabled);
        }
        // Only the line edit is told to centre. The pictures can match only if the number edit
        // centres its text without being told.
        boxes.reference->setAlignment(Qt::AlignCenter);
        boxes.edit->setTextMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
        boxes.reference->setTextMargins(margins);
        boxes.edit->setText(text);
        boxes.reference->setText(text);
        // setText() leaves a line edit's cursor at the end, so a text wider than the box shows its
        // tail. With the cursor at 0 it shows its head, and the number edit has to follow in both
        // cases.
        if (fromStart) {
            boxes.edit->setCursorPosition(0);
            boxes.reference->setCursorPosition(0);
        }
        boxes.other->setFocus();
        boxes.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boxes.window));

        QVERIFY(!boxes.edit->typingEditor());
        const QImage reference = shown(boxes.reference, ratio);
        QCOMPARE(worstDifference(shown(boxes.edit, ratio), reference), 0);

        // A disabled box can't take the focus, so there is no typed state to compare.
        if (!enabled)
            return;
        // Typed in, against the line edit with the focus (a sheet may light
        // the panel then); the blinking cursor is hidden for the picture.
        boxes.window.activateWindow();
        // Focus reaches a widget only in the active window; without the wait, the focus checks
        // below could fail by timing.
        QVERIFY(QTest::qWaitForWindowActive(&boxes.window));
        boxes.edit->setReadOnly(true);
        boxes.reference->setReadOnly(true);
        boxes.edit->setFocus();
        QVERIFY(boxes.edit->typingEditor());
        // The editor is there at once, but the selection is waited for. Deselecting too early
        // could let it arrive afterwards and show in the picture.
        QTRY_VERIFY(boxes.edit->hasSelectedText());
        boxes.edit->deselect();
        // The cursor decides which part of a wide text is in view, so it goes back to the end it
        // had at rest: 0, or 7 for "12500.5".
        boxes.edit->setCursorPosition(fromStart ? 0 : text.size());
        // Taken before the focus moves on, since that closes the editor. One window has one focus
        // widget, so the two focused pictures are made in turn.
        const QImage typed = shown(boxes.edit, ratio);
        boxes.reference->setFocus();
        QTRY_VERIFY(boxes.reference->hasFocus());
        QVERIFY(!boxes.edit->typingEditor());
        QCOMPARE(worstDifference(typed, shown(boxes.reference, ratio)), 0);
    }
};

QTEST_MAIN(TestNumericEditPaint)
#include "test_numeric_edit_paint.moc"
