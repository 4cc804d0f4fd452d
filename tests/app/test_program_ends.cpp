// The program ends as a desktop program does: when its main window closes,
// whatever log windows are open, and on SIGTERM, SIGINT and SIGHUP through
// the same shutdown, with exit status 0. The signals are sent to the program
// itself, run as a user runs it, whose terminal the test reads.
#include "app/Startup.h"
#include "platform/HidBackend.h"
#include "platform/ShutdownSignals.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/shell/DialogLogger.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>

namespace
{

// Whether the process catches signal: the program has set up its handler
// (SigCgt in /proc/<pid>/status, one bit per signal).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// At the first turn of the event loop, Ctrl+F1 twice: two log windows open
// beside the main window.
void openTwoLogWindows(QWidget* window, QList<QPointer<DialogLogger>>& opened)
{
    QMetaObject::invokeMethod(
        window,
        [window, &opened] {
            for (int i = 0; i < 2; ++i)
                QTest::keyClick(window, Qt::Key_F1, Qt::ControlModifier);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* logger = qobject_cast<DialogLogger*>(w))
                    opened.append(logger);
        },
        Qt::QueuedConnection);
}

} // namespace

class TestProgramEnds : public QObject
{
    Q_OBJECT

private slots:
    void closingTheMainWindowEndsIt();
    void signalWhileLinkedSendsNoUnlink();
    void shutdownSignal_data();
    void shutdownSignal();
};

void TestProgramEnds::closingTheMainWindowEndsIt()
{
    char name[] = "test_program_ends";
    char* argv[] = { name, nullptr };
    int argc = 1;
    QList<QPointer<DialogLogger>> opened;
    bool bothShown = false;
    bool iconShown = false;
    const int result = runApplication(argc, argv, [&] {
        auto window = std::make_unique<TQ817_MainWindow>();
        QWidget* w = window.get();
        openTwoLogWindows(w, opened);
        QMetaObject::invokeMethod(
            w,
            [w, &opened, &bothShown, &iconShown] {
                bothShown = opened.size() == 2 && opened[0]->isVisible() && opened[1]->isVisible();
                // The program's own icon, at each size the package installs,
                // set once the first frame is out.
                const bool iconSet
                    = QTest::qWaitFor([w] { return !w->windowIcon().availableSizes().isEmpty(); }, 10000);
                const QList<QSize> sizes = w->windowIcon().availableSizes();
                iconShown = iconSet && w->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey()
                    && sizes.contains(QSize(16, 16)) && sizes.contains(QSize(48, 48))
                    && sizes.contains(QSize(256, 256));
                w->close(); // as the title bar's close button does
            },
            Qt::QueuedConnection);
        return window;
    });
    QCOMPARE(result, 0);
    QVERIFY(bothShown);
    // Closed and deleted with the main window, not left behind.
    QVERIFY(opened[0].isNull() && opened[1].isNull());
    QVERIFY(iconShown);
}

// In this process: the link is up when SIGTERM comes; the program ends
// through its shutdown, which stops the heartbeat before anything could
// unlink, so the device sees no unlink.
void TestProgramEnds::signalWhileLinkedSendsNoUnlink()
{
    QVERIFY(platform::catchShutdownSignals());
    char name[] = "test_program_ends";
    char* argv[] = { name, nullptr };
    int argc = 1;
    bool linked = false;
    std::shared_ptr<platform::SimulatedDsp> dsp;
    const int result = runApplication(argc, argv, [&] {
        auto window = std::make_unique<TQ817_MainWindow>();
        TQ817_MainWindow* w = window.get();
        dsp = std::dynamic_pointer_cast<platform::SimulatedHidBackend>(platform::hidBackend())->dsp();
        QMetaObject::invokeMethod(
            w,
            [w, &linked] {
                PushButtonConnect* connect = w->titleBar()->connectButtonWidget();
                QTest::mouseClick(connect, Qt::LeftButton);
                auto* poll = new QTimer(w);
                QElapsedTimer waited;
                waited.start();
                QObject::connect(poll, &QTimer::timeout, w, [connect, poll, waited, &linked] {
                    linked = connect->status() == CONNECT_STATUS_CONNECT;
                    if (linked || waited.hasExpired(120000)) {
                        poll->stop();
                        ::raise(SIGTERM);
                    }
                });
                poll->start(20);
            },
            Qt::QueuedConnection);
        return window;
    });
    QCOMPARE(result, 0);
    QVERIFY(linked);
    QVERIFY(dsp);
    const QByteArray unlink = QByteArray::fromHex("E0A20500B70003AA44");
    const QVector<QByteArray> frames = dsp->receivedFrames();
    QVERIFY(frames.size() > 13); // the link, the read of the whole device
    QVERIFY(frames.front().startsWith(unlink.left(2)));
    QVERIFY(!frames.contains(unlink));
}

void TestProgramEnds::shutdownSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("everyLine");
    QTest::addColumn<QString>("sendAfter");
    // Sent as soon as the program catches it: the loop may not run yet.
    QTest::newRow("SIGTERM at start") << int(SIGTERM) << true << QString();
    QTest::newRow("SIGINT at start") << int(SIGINT) << true << QString();
    QTest::newRow("SIGHUP at start") << int(SIGHUP) << true << QString();
    // Once the window has built its last page, after its first frame.
    QTest::newRow("SIGTERM in the loop")
        << int(SIGTERM) << true << QStringLiteral("Debug: 第 12 号界面创建数据缓存");
    QTest::newRow("SIGTERM, quiet terminal") << int(SIGTERM) << false << QString();
}

void TestProgramEnds::shutdownSignal()
{
    QFETCH(int, signal);
    QFETCH(bool, everyLine);
    QFETCH(QString, sendAfter);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DSP_LOG_TO_TERMINAL"));
    if (everyLine)
        environment.insert(QStringLiteral("DSP_LOG_TO_TERMINAL"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels); // it writes only to standard error
    program.start(QStringLiteral(DSP_TUNER_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted(30000));
    // Not left running by a failed check.
    const std::unique_ptr<QProcess, void (*)(QProcess*)> ends(&program, [](QProcess* p) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(30000);
        }
    });
    QByteArray terminal;
    const auto readTerminal = [&] {
        terminal += program.readAllStandardOutput();
        return QString::fromLocal8Bit(terminal);
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        catches(program.processId(), signal) || program.state() != QProcess::Running, 120000);
    if (!sendAfter.isEmpty()) {
        // No event loop in this test: the terminal is read by waiting on it.
        QDeadlineTimer deadline(120000);
        while (!readTerminal().contains(sendAfter) && program.state() == QProcess::Running
            && !deadline.hasExpired())
            program.waitForReadyRead(1000);
        QVERIFY(readTerminal().contains(sendAfter));
    }
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // not killed by it
    QCOMPARE(program.exitCode(), 0);

    const QStringList lines = readTerminal().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!everyLine) {
        // Nothing of the start's chatter: warnings only.
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith(QLatin1String("Debug:")) && !line.startsWith(QLatin1Char(' ')),
                qPrintable(line));
        return;
    }
    // The shutdown's order: the device thread first, then the transport
    // with its loops, then the device facade.
    const QStringList order = {
        QStringLiteral("Debug: %1 received, closing")
            .arg(QLatin1String(platform::shutdownSignalName(signal))),
        QStringLiteral("Debug: device thread stopped"),
        QStringLiteral("Debug: CommunicationManager~"),
        QStringLiteral("Debug: alll thread quit"),
        QStringLiteral("Debug: core shut down"),
    };
    int at = -1;
    for (const QString& step : order) {
        const int next = lines.indexOf(step, at + 1);
        QVERIFY2(next > at,
            qPrintable(step + QStringLiteral(" missing or out of order in:\n") + lines.join('\n')));
        at = next;
    }
    // And the start's own chatter before them, which only the switch shows.
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Debug: "))) < lines.indexOf(order.front()));
}

QTEST_APPLESS_MAIN(TestProgramEnds)
#include "test_program_ends.moc"
