// A restart runs the same program again in the same process, with every
// argument it was started with, whatever the running code passed on, and the
// environment with the variables it names set.
#include "platform/ProcessRestart.h"

#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char kChild[] = "--restart-child";
constexpr char kRestarted[] = "DSP_TEST_RESTARTED";

// The child's part: restart once, then say what it was started with.
int runChild(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet(kRestarted)) {
        // As an application object takes its own options out of argv.
        for (int i = 1; i < argc; ++i)
            argv[i] = nullptr;
        platform::restartProgram({ { kRestarted, QByteArray::number(QCoreApplication::applicationPid()) },
            { "DSP_TEST_REPLACED", "new" } });
        std::printf("not restarted: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("pid %s\n", qgetenv(kRestarted).constData());
    std::printf("now %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    std::printf(
        "env %s %s\n", qgetenv("DSP_TEST_REPLACED").constData(), qgetenv("DSP_TEST_KEPT").constData());
    for (int i = 1; i < argc; ++i)
        std::printf("arg %s\n", argv[i]);
    return 0;
}

} // namespace

class TestProcessRestart : public QObject
{
    Q_OBJECT
private slots:
    void keepsArgumentsAndProcess();
};

void TestProcessRestart::keepsArgumentsAndProcess()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DSP_TEST_REPLACED"), QStringLiteral("old"));
    env.insert(QStringLiteral("DSP_TEST_KEPT"), QStringLiteral("kept"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(kChild), QStringLiteral("two words"), QString(), QStringLiteral("last") });
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0).mid(4), lines.value(1).mid(4)); // the same process
    // The variables given replace the ones of the same name; the others stay.
    QCOMPARE(lines.value(2), QStringLiteral("env new kept"));
    QCOMPARE(lines.mid(3),
        QStringList({ QStringLiteral("arg --restart-child"), QStringLiteral("arg two words"),
            QStringLiteral("arg "), QStringLiteral("arg last"), QString() }));
}

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestProcessRestart test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_process_restart.moc"
