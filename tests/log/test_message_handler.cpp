// The program's message handler: what every line becomes, what is kept for
// a log window opened later, and what reaches the terminal. The terminal is
// checked on a child process (this program again), whose standard error the
// test reads.
#include "log/MsgHandlerWapper.h"
#include "tests/support/LogLineRows.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

namespace
{

// Set in the child's environment: it logs one line of each kind and ends.
constexpr char kChildVariable[] = "DSP_TEST_MESSAGE_HANDLER_CHILD";

int runChild()
{
    // Called before anything is logged, so that the six lines below all pass through the handler.
    MsgHandlerWapper::instance();
    qDebug() << "a debug line" << 7;
    qInfo("an info line");
    qWarning("a warning line");
    qCritical("a critical line");
    std::unique_ptr<QThread> worker(QThread::create([] {
        qDebug("a debug line from a thread");
        qWarning("a warning line from a thread");
    }));
    worker->start();
    // Waiting here puts the thread's two lines behind the four above, in the fixed order
    // terminal() compares, and lets them get out before the process ends.
    worker->wait();
    return 0;
}

class Follower : public QObject
{
    Q_OBJECT
public:
    QStringList lines;
public slots:
    void on_line(QString line) { lines.append(line); }
};

} // namespace

class TestMessageHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { MsgHandlerWapper::instance(); }
    void lineFormat_data();
    void lineFormat();
    void backLogKeepsTheNewestLines();
    void followerGetsEachLineOnce();
    void terminal_data();
    void terminal();
};

void TestMessageHandler::lineFormat_data()
{
    addLogLineRows();
}

void TestMessageHandler::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QCOMPARE(MsgHandlerWapper::formatLine(QtMsgType(type), "abc"), line);
}

void TestMessageHandler::backLogKeepsTheNewestLines()
{
    for (int i = 1; i <= 250; ++i)
        qDebug("kept %d", i);
    Follower follower;
    const QStringList backLog = MsgHandlerWapper::instance()->follow(&follower, &Follower::on_line);
    QStringList expected;
    for (int i = 51; i <= 250; ++i)
        expected.append(QStringLiteral("Debug: kept %1").arg(i));
    QCOMPARE(backLog, expected);
    // The loop bounds above are written for this size; a change of the constant needs new bounds.
    QCOMPARE(MsgHandlerWapper::kBackLogLines, 200);
}

// A thread logs numbered lines without pause while followers join: what a
// follower has (its back-log, then its signals) is one run of numbers with
// no gap and no repeat, up to the last line.
void TestMessageHandler::followerGetsEachLineOnce()
{
    constexpr int kLines = 3000;
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < kLines; ++i)
            qDebug("seq %d", i);
    }));
    worker->start();
    std::vector<std::unique_ptr<Follower>> followers;
    while (!worker->isFinished() && followers.size() < 20) {
        auto follower = std::make_unique<Follower>();
        // The assignment replaces the whole list, so it has to come before the event loop runs
        // again; lines delivered later are then appended behind the back-log.
        follower->lines = MsgHandlerWapper::instance()->follow(follower.get(), &Follower::on_line);
        // A QObject can be neither copied nor moved, and the receiver given to follow() must keep
        // its address while the vector grows, hence the pointers.
        followers.push_back(std::move(follower));
        // Spreads the joins over the worker's run and lets the event loop deliver lines in
        // between.
        QTest::qWait(1);
    }
    QVERIFY(worker->wait(60000));
    const QString last = QStringLiteral("Debug: seq %1").arg(kLines - 1);
    for (const auto& follower : followers) {
        QTRY_VERIFY(!follower->lines.isEmpty() && follower->lines.last() == last);
        QStringList numbered;
        // An early follower's back-log can still hold "kept" lines of the previous test; only the
        // numbered ones count.
        for (const QString& line : qAsConst(follower->lines))
            if (line.startsWith(QLatin1String("Debug: seq ")))
                numbered.append(line);
        // "Debug: seq " is 11 characters long. If the first line is "Debug: seq 2800", first is
        // 2800 and 3000 - 2800 = 200 lines must follow from there, each one higher than the last.
        const int first = numbered.front().mid(11).toInt();
        QCOMPARE(numbered.size(), kLines - first);
        for (int i = 0; i < numbered.size(); ++i)
            QCOMPARE(numbered[i], QStringLiteral("Debug: seq %1").arg(first + i));
    }
}

void TestMessageHandler::terminal_data()
{
    QTest::addColumn<QString>("everyLine");
    QTest::addColumn<QStringList>("expected");
    const QStringList warnings
        = { "Warning: a warning line", "Critical: a critical line", "Warning: a warning line from a thread" };
    // A null string leaves the switch unset in the child, while "0" is set but must have the same
    // effect.
    QTest::newRow("quiet") << QString() << warnings;
    QTest::newRow("0 is not the switch") << "0" << warnings;
    QTest::newRow("every line") << "1"
                                << QStringList { "Debug: a debug line 7", " an info line",
                                       "Warning: a warning line", "Critical: a critical line",
                                       "Debug: a debug line from a thread",
                                       "Warning: a warning line from a thread" };
}

void TestMessageHandler::terminal()
{
    QFETCH(QString, everyLine);
    QFETCH(QStringList, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    // Whoever runs the tests may have the switch set; without this the quiet row would depend on
    // it.
    environment.remove(QStringLiteral("DSP_LOG_TO_TERMINAL"));
    if (!everyLine.isNull())
        environment.insert(QStringLiteral("DSP_LOG_TO_TERMINAL"), everyLine);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
    // The skipped empty part is the one after the last newline.
    const QStringList lines
        = QString::fromLocal8Bit(child.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, expected);
}

int main(int argc, char* argv[])
{
    // The child branches off before an application object exists, so its output shows the handler
    // working without one.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild();
    QCoreApplication app(argc, argv);
    TestMessageHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_handler.moc"
