/*
 * Logs through Qt's message functions and compares what the open log windows then show. Lines
 * logged on the GUI thread are checked straight after the call, so they must arrive at once; lines
 * from a worker need the event loop and are waited for. Windows stay open when a test function
 * ends, so cleanup() closes them and waits until they are gone, which keeps one test's windows out
 * of the next. The tests of the look fill the shared style sheet map, open a window and empty the
 * map again before checking.
 */
#include "log/DialogLogger.h"
#include "log/MsgHandlerWapper.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPointer>
#include <QTextBrowser>
#include <QThread>
#include <QtTest>
#include <cmath>

namespace
{

// An empty view gives a list with one empty string, not an empty list.
QStringList shownLines(const DialogLogger* logger)
{
    return logger->textView()->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class TestLogWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void lineFormat_data();
    void lineFormat();
    void lineReachesEveryOpenWindowOnce();
    void keepsNewestLines();
    void markupShownAsWritten();
    void linesFromAnotherThreadArriveInOrder();
    void closedWindowIsDeletedAndSkipped();
    void lineLoggedWhileDeliveringDoesNotRecurse();
    void windowHasTheFramelessDialogLook();
    void linesAreLegibleOnTheDarkLook();
};

// Makes this file's first instance() call on the main thread, before a worker logs, and checks
// that repeated calls give the same object.
void TestLogWindows::initTestCase()
{
    QVERIFY(MsgHandlerWapper::instance() == MsgHandlerWapper::instance());
}

// Runs after each test function and data row, failed ones too. Closing a window does not delete it
// on the spot, so the count is polled while events are processed.
void TestLogWindows::cleanup()
{
    const auto openWindows = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<DialogLogger*>(window) ? 1 : 0;
        return count;
    };
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<DialogLogger*>(window))
            window->close();
    QTRY_COMPARE(openWindows(), 0);
}

// The info row expects a leading space: its word is empty, but the separator stays.
void TestLogWindows::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: abc";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: abc";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: abc";
    QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: abc";
    QTest::newRow("info has no word") << int(QtInfoMsg) << " abc";
}

void TestLogWindows::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QCOMPARE(MsgHandlerWapper::formatLine(QtMsgType(type), "abc"), line);

    // What reaches a window is the stream's text, spaces and quotes included.
    if (type == QtFatalMsg)
        return;
    // The fatal row has returned by now, since logging a fatal message would end the process.
    DialogLogger* logger = DialogLogger::openLogWindow();
    const QString message = QStringLiteral("abc");
    switch (type) {
    case QtDebugMsg:
        qDebug().noquote() << message;
        break;
    case QtWarningMsg:
        qWarning().noquote() << message;
        break;
    case QtCriticalMsg:
        qCritical().noquote() << message;
        break;
    default:
        qInfo().noquote() << message;
    }
    // The stream puts a space between items, so a literal that ends in a space shows two before
    // the number, and a QString gets quotes unless noquote() is set.
    qDebug() << "addRequest cMoudle = " << 0 << "addr = " << 21 << QString("ok");
    QCOMPARE(shownLines(logger),
        QStringList({ line, QStringLiteral("Debug: addRequest cMoudle =  0 addr =  21 \"ok\"") }));
}

// A window shows only what is logged after it opens: the first misses the line before it, the
// second also misses "one".
void TestLogWindows::lineReachesEveryOpenWindowOnce()
{
    qDebug() << "before any window";
    DialogLogger* first = DialogLogger::openLogWindow();
    qDebug() << "one";
    DialogLogger* second = DialogLogger::openLogWindow();
    QVERIFY(first != second);
    QVERIFY(second->isVisible() && !second->isModal() && !second->parent());
    QVERIFY(second->windowFlags() & Qt::FramelessWindowHint);
    qDebug("abc");

    QCOMPARE(shownLines(first), QStringList({ "Debug: one", "Debug: abc" }));
    QCOMPARE(shownLines(second), QStringList({ "Debug: abc" }));
}

// Of 250 lines the newest 200 stay, 51 to 250; the first 50 are dropped from the top.
void TestLogWindows::keepsNewestLines()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    for (int i = 1; i <= 250; ++i)
        qDebug("%d", i);

    QStringList expected;
    for (int i = 51; i <= 250; ++i)
        expected.append(QStringLiteral("Debug: %1").arg(i));
    QCOMPARE(shownLines(logger), expected);
}

void TestLogWindows::markupShownAsWritten()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    qDebug("<b>bold</b> & <p>");
    QCOMPARE(shownLines(logger), QStringList({ "Debug: <b>bold</b> & <p>" }));
}

void TestLogWindows::linesFromAnotherThreadArriveInOrder()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    constexpr int kLines = 50;
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < kLines; ++i)
            qDebug() << "worker" << i;
    }));
    worker->start();
    // wait() blocks this thread without running its event loop, so the worker's lines are still
    // queued at the next check. It also makes sure the thread has ended before its object is
    // deleted.
    QVERIFY(worker->wait(10000));
    // Delivered by the GUI thread's event loop, not from the worker.
    QCOMPARE(logger->textView()->toPlainText(), QString());

    QStringList expected;
    for (int i = 0; i < kLines; ++i)
        expected.append(QStringLiteral("Debug: worker %1").arg(i));
    QTRY_COMPARE(shownLines(logger), expected);
}

void TestLogWindows::closedWindowIsDeletedAndSkipped()
{
    DialogLogger* kept = DialogLogger::openLogWindow();
    // The guarded pointers turn null on deletion, which is how the test sees that both ways of
    // closing delete the window and don't just hide it.
    QPointer<DialogLogger> closed = DialogLogger::openLogWindow();
    QPointer<DialogLogger> escaped = DialogLogger::openLogWindow();
    closed->close();
    QTest::keyClick(escaped.data(), Qt::Key_Escape);
    QTRY_VERIFY(closed.isNull() && escaped.isNull());

    qDebug("after close");
    std::unique_ptr<QThread> worker(QThread::create([] { qDebug("from worker"); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QTRY_COMPARE(shownLines(kept), QStringList({ "Debug: after close", "Debug: from worker" }));
}

// The extra listener logs again from inside a delivery. That nested line must be neither delivered
// nor shown; otherwise each delivery would set off another without end.
void TestLogWindows::lineLoggedWhileDeliveringDoesNotRecurse()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    int deliveries = 0;
    QMetaObject::Connection nested
        = connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::evt_message, this, [&deliveries] {
              ++deliveries;
              qWarning("nested");
          });
    qDebug("outer");
    // The listener holds a reference to a local counter while its context, the test object,
    // outlives this function, so it has to be disconnected before returning.
    disconnect(nested);

    QCOMPARE(deliveries, 1);
    QCOMPARE(shownLines(logger), QStringList({ "Debug: outer" }));
}

void TestLogWindows::windowHasTheFramelessDialogLook()
{
    const QString look = QStringLiteral("QWidget { background-color: rgba(48,52,62,1); }");
    styleSheetMap.insert(QStringLiteral("WidgetDlgMain"), look);
    DialogLogger* logger = DialogLogger::openLogWindow();
    // The window must have taken its sheet while opening, as the map is empty from here on.
    styleSheetMap.clear();

    QCOMPARE(logger->styleSheet(), look);
    QVERIFY(logger->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(logger->isVisible());
    QCOMPARE(logger->size(), QSize(600, 800));
    QCOMPARE(logger->textView()->geometry(), QRect(0, 0, 590, 790));
    // No title strip or close button: the view is the window's only child widget.
    QCOMPARE(logger->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly),
        QList<QWidget*>({ logger->textView() }));
}

namespace
{

// Relative luminance, from 0 for black to 1 for white; the channels are made linear before they
// are weighted.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the colours doesn't matter. Equal ones give 1, black and white give 1.05 / 0.05 =
// 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

// With the program's own style sheets, as the window shows it: the lines
// stand out from what is drawn behind them.
void TestLogWindows::linesAreLegibleOnTheDarkLook()
{
    loadStyleSheets();
    DialogLogger* logger = DialogLogger::openLogWindow();
    styleSheetMap.clear();
    // The window has to be on screen before it is grabbed below.
    QVERIFY(QTest::qWaitForWindowExposed(logger));
    qDebug() << "a line to read";
    QTRY_VERIFY(logger->textView()->toPlainText().contains(QStringLiteral("a line to read")));

    const QImage shown = logger->grab().toImage();
    const QColor behind = shown.pixelColor(shown.width() / 2, shown.height() / 2); // below the lines
    const QColor text = logger->textView()->palette().color(QPalette::Text);
    QVERIFY2(contrast(text, behind) >= 7.0,
        qPrintable(QStringLiteral("%1 on %2").arg(text.name(), behind.name())));
    // The contrast check alone would also pass for dark text on a light ground.
    QVERIFY2(luminance(behind) < 0.05, qPrintable(behind.name())); // the dark look, not a light box
    // And the text is drawn in that colour: some pixel of the first line has it.
    bool inked = false;
    // Looks through the top left 200 by 30 pixels and stops at the first hit. One pixel is enough,
    // as smoothed glyph edges have weaker colours.
    for (int y = 0; y < 30 && !inked; ++y)
        for (int x = 0; x < 200 && !inked; ++x)
            inked = contrast(shown.pixelColor(x, y), behind) >= 7.0;
    QVERIFY(inked);
}

QTEST_MAIN(TestLogWindows)
#include "test_log_windows.moc"
