// The framed numeric edits paint their rounded panel from a shared picture:
// at rest, with the focus and disabled, at 1x and 2x, they look as the
// same frame drawn by a sheet for each edit.
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace
{

// The frame every framed sheet gives, as a sheet draws it.
const char kSheetFrame[]
    = "QLineEdit { background-color: rgba(41,50,60,1); border: 1px solid rgba(59,75,87,1);"
      " border-radius: 2px; }"
      "QLineEdit:focus { border: 1px solid rgba(34,149,255,1); }";

// The sheet's text looks, on a plain line edit, with the frame drawn by the sheet.
QString sheetDrawnFrame(QString sheet)
{
    sheet.replace(QStringLiteral("LineEditNum"), QStringLiteral("QLineEdit"));
    QStringList kept;
    for (const QString& line : sheet.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1String("qproperty-")) && !t.startsWith(QLatin1String("background:"))
            && !t.startsWith(QLatin1String("border:")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n')) + QLatin1String(kSheetFrame);
}

// The box as its window shows it: the window's background, then the box.
QImage shown(QWidget* box, qreal ratio)
{
    QImage image(qCeil(box->width() * ratio), qCeil(box->height() * ratio), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    box->window()->render(&image, QPoint(), QRegion(box->geometry()));
    return image;
}

int worstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            worst = std::max(
                { worst, qAbs(p.red() - q.red()), qAbs(p.green() - q.green()), qAbs(p.blue() - q.blue()) });
        }
    return worst;
}

} // namespace

class TestFramedEditLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { loadStyleSheets(); }

    void looksAsTheSheetDrawnFrame_data()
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
                for (qreal ratio : { 1.0, 2.0 }) {
                    QTest::addRow("%s %s %gx", look.first, state, ratio)
                        << QString::fromLatin1(look.first) << look.second << QString::fromLatin1(state)
                        << ratio;
                }
            }
        }
    }

    void looksAsTheSheetDrawnFrame()
    {
        QFETCH(QString, key);
        QFETCH(QSize, size);
        QFETCH(QString, state);
        QFETCH(qreal, ratio);
        const QString sheet = styleSheetMap.value(key);
        QVERIFY(sheet.contains(QLatin1String("qproperty-panelColor")));

        QWidget window;
        window.resize(300, 100);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(21, 27, 34));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        auto* edit = new LineEditNum(&window);
        edit->setStyleSheet(sheet);
        auto* reference = new LineEditNum(&window);
        reference->setStyleSheet(sheetDrawnFrame(sheet));
        auto* other = new QLineEdit(&window);
        other->move(0, 80);
        for (LineEditNum* box : { edit, reference }) {
            box->setAlignment(Qt::AlignCenter);
            box->setGeometry(QRect(QPoint(box == edit ? 0 : 150, 0), size));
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
        // Within a level at the rounded corners, where the picture's
        // edge is blended once more.
        QVERIFY2(
            worstDifference(mine, sheets) <= 1, qPrintable(QString::number(worstDifference(mine, sheets))));
    }
};

QTEST_MAIN(TestFramedEditLook)
#include "test_framed_edit_look.moc"
