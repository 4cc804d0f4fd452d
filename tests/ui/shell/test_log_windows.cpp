#include "log/MsgHandlerWapper.h"
#include "tests/support/LogLineRows.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/DeviceOpenNotice.h"
#include "ui/shell/DialogLogger.h"

#include <QPointer>
#include <QTextBrowser>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{

QStringList shownLines(const DialogLogger* logger)
{
    return logger->textView()->toPlainText().split(QLatin1Char('\n'));
}

// A window shows what was logged before it opened too: each test marks where
// its own lines begin and reads from there.
int markCount = 0;

QString mark()
{
    const QString line = QStringLiteral("mark %1").arg(++markCount);
    qDebug().noquote() << line;
    return QStringLiteral("Debug: ") + line;
}

QStringList linesSince(const DialogLogger* logger, const QString& marker)
{
    const QStringList lines = shownLines(logger);
    const int at = lines.lastIndexOf(marker);
    return at < 0 ? QStringList { QStringLiteral("(no %1)").arg(marker) } : lines.mid(at + 1);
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
    void linesBeforeOpeningAreShown();
    void refusedOpenIsShownInALaterWindow();
    void windowsCloseWithoutEndingTheProgram();
    void keepsNewestLines();
    void markupShownAsWritten();
    void linesFromAnotherThreadArriveInOrder();
    void closedWindowIsDeletedAndSkipped();
    void lineLoggedWhileDeliveringDoesNotRecurse();
    void windowHasTheFramelessDialogLook();
    void linesAreLegibleOnTheDarkLook();
};

void TestLogWindows::initTestCase()
{
    QVERIFY(MsgHandlerWapper::instance() == MsgHandlerWapper::instance());
}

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

void TestLogWindows::lineFormat_data()
{
    addLogLineRows();
}

void TestLogWindows::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    // What reaches a window is the stream's text, spaces and quotes included.
    if (type == QtFatalMsg)
        return;
    DialogLogger* logger = DialogLogger::openLogWindow();
    const QString marker = mark();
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
    qDebug() << "addRequest cMoudle = " << 0 << "addr = " << 21 << QString("ok");
    QCOMPARE(linesSince(logger, marker),
        QStringList({ line, QStringLiteral("Debug: addRequest cMoudle =  0 addr =  21 \"ok\"") }));
}

void TestLogWindows::lineReachesEveryOpenWindowOnce()
{
    const QString marker = mark();
    DialogLogger* first = DialogLogger::openLogWindow();
    qDebug() << "one";
    DialogLogger* second = DialogLogger::openLogWindow();
    QVERIFY(first != second);
    QVERIFY(second->isVisible() && !second->isModal() && !second->parent());
    QVERIFY(second->windowFlags() & Qt::FramelessWindowHint);
    qDebug("abc");

    QCOMPARE(linesSince(first, marker), QStringList({ "Debug: one", "Debug: abc" }));
    QCOMPARE(linesSince(second, marker), QStringList({ "Debug: one", "Debug: abc" }));
}

// From the GUI thread and from another, before any window is open: the
// first window opened shows them, newest last, and so does a second.
void TestLogWindows::linesBeforeOpeningAreShown()
{
    const QString marker = mark();
    qWarning("early warning");
    std::unique_ptr<QThread> worker(QThread::create([] { qDebug("early from a thread"); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    const QStringList early = { "Warning: early warning", "Debug: early from a thread" };
    DialogLogger* first = DialogLogger::openLogWindow();
    QCOMPARE(linesSince(first, marker), early);
    DialogLogger* second = DialogLogger::openLogWindow();
    QCOMPARE(linesSince(second, marker), early);
    // Once each, though the thread's line may still be on its way as a
    // queued signal when the window opens.
    QTest::qWait(50);
    QCOMPARE(linesSince(first, marker), early);

    // No more than a window keeps.
    for (int i = 1; i <= 250; ++i)
        qDebug("%d", i);
    QStringList expected;
    for (int i = 51; i <= 250; ++i)
        expected.append(QStringLiteral("Debug: %1").arg(i));
    QCOMPARE(shownLines(DialogLogger::openLogWindow()), expected);
}

// The processor could not be opened at start-up and the user opens a log
// window afterwards: the reason is there, with its errno, as a warning (the
// kind the terminal shows too).
void TestLogWindows::refusedOpenIsShownInALaterWindow()
{
    QWidget parent;
    const QString marker = mark();
    DeviceOpenNotice notice;
    notice.scanned(&parent, { { QStringLiteral("/dev/hidraw3"), EACCES } });
    const QStringList shown = linesSince(DialogLogger::openLogWindow(), marker);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().startsWith(QLatin1String("Warning: ")), qPrintable(shown.front()));
    QVERIFY(shown.front().contains(QLatin1String("/dev/hidraw3")));
    QVERIFY2(
        shown.front().endsWith(
            QStringLiteral("(errno %1: %2)").arg(EACCES).arg(QString::fromLocal8Bit(std::strerror(EACCES)))),
        qPrintable(shown.front()));
}

// A log window never keeps the program running by itself, and closeAll
// closes every one.
void TestLogWindows::windowsCloseWithoutEndingTheProgram()
{
    QPointer<DialogLogger> first = DialogLogger::openLogWindow();
    QPointer<DialogLogger> second = DialogLogger::openLogWindow();
    QVERIFY(!first->testAttribute(Qt::WA_QuitOnClose));
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    DialogLogger::closeAll();
    QTRY_VERIFY(first.isNull() && second.isNull());
    QCOMPARE(lastClosed.count(), 0);
}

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
    const QString marker = mark();
    qDebug("<b>bold</b> & <p>");
    QCOMPARE(linesSince(logger, marker), QStringList({ "Debug: <b>bold</b> & <p>" }));
}

void TestLogWindows::linesFromAnotherThreadArriveInOrder()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    const QString marker = mark();
    const QString before = logger->textView()->toPlainText();
    constexpr int kLines = 50;
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < kLines; ++i)
            qDebug() << "worker" << i;
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    // Delivered by the GUI thread's event loop, not from the worker.
    QCOMPARE(logger->textView()->toPlainText(), before);

    QStringList expected;
    for (int i = 0; i < kLines; ++i)
        expected.append(QStringLiteral("Debug: worker %1").arg(i));
    QTRY_COMPARE(linesSince(logger, marker), expected);
}

void TestLogWindows::closedWindowIsDeletedAndSkipped()
{
    DialogLogger* kept = DialogLogger::openLogWindow();
    QPointer<DialogLogger> closed = DialogLogger::openLogWindow();
    QPointer<DialogLogger> escaped = DialogLogger::openLogWindow();
    closed->close();
    QTest::keyClick(escaped.data(), Qt::Key_Escape);
    QTRY_VERIFY(closed.isNull() && escaped.isNull());

    const QString marker = mark();
    qDebug("after close");
    std::unique_ptr<QThread> worker(QThread::create([] { qDebug("from worker"); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QTRY_COMPARE(linesSince(kept, marker), QStringList({ "Debug: after close", "Debug: from worker" }));
}

void TestLogWindows::lineLoggedWhileDeliveringDoesNotRecurse()
{
    DialogLogger* logger = DialogLogger::openLogWindow();
    const QString marker = mark();
    int deliveries = 0;
    QMetaObject::Connection nested
        = connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::evt_message, this, [&deliveries] {
              ++deliveries;
              qWarning("nested");
          });
    qDebug("outer");
    disconnect(nested);

    QCOMPARE(deliveries, 1);
    QCOMPARE(linesSince(logger, marker), QStringList({ "Debug: outer" }));
}

void TestLogWindows::windowHasTheFramelessDialogLook()
{
    const QString look = QStringLiteral("QWidget { background-color: rgba(48,52,62,1); }");
    styleSheetMap.insert(QStringLiteral("WidgetDlgMain"), look);
    DialogLogger* logger = DialogLogger::openLogWindow();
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

double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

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
    QVERIFY(QTest::qWaitForWindowExposed(logger));
    qDebug() << "a line to read";
    QTRY_VERIFY(logger->textView()->toPlainText().contains(QStringLiteral("a line to read")));

    const QImage shown = logger->grab().toImage();
    const QColor behind = shown.pixelColor(shown.width() / 2, shown.height() / 2); // below the lines
    const QColor text = logger->textView()->palette().color(QPalette::Text);
    QVERIFY2(contrast(text, behind) >= 7.0,
        qPrintable(QStringLiteral("%1 on %2").arg(text.name(), behind.name())));
    QVERIFY2(luminance(behind) < 0.05, qPrintable(behind.name())); // the dark look, not a light box
    // And the text is drawn in that colour: some pixel of the first line has it.
    bool inked = false;
    for (int y = 0; y < 30 && !inked; ++y)
        for (int x = 0; x < 200 && !inked; ++x)
            inked = contrast(shown.pixelColor(x, y), behind) >= 7.0;
    QVERIFY(inked);
}

QTEST_MAIN(TestLogWindows)
#include "test_log_windows.moc"
