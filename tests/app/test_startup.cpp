// The program's start-up order run whole in the test's own process, on the
// simulated device: to the event loop with the window shown, and back
// through the shutdown, the loop's exit code returned, however early the
// loop ends.
#include "app/Startup.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace
{

// Ends the event loop with `code` once the window has painted its first
// frame.
class QuitAfterFirstPaint : public QObject
{
public:
    QuitAfterFirstPaint(QWidget* window, int code)
        : QObject(window)
        , m_code(code)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this, [this] { QCoreApplication::exit(m_code); }, Qt::QueuedConnection);
        return false;
    }

private:
    int m_code;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void runsToTheEventLoopAndBack_data();
    void runsToTheEventLoopAndBack();
};

void TestStartup::runsToTheEventLoopAndBack_data()
{
    QTest::addColumn<bool>("afterFirstFrame");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("at the first turn of the loop") << false << 3;
    QTest::newRow("after the first frame") << true << 0;
}

void TestStartup::runsToTheEventLoopAndBack()
{
    QFETCH(bool, afterFirstFrame);
    QFETCH(int, exitCode);
    char name[] = "test_startup";
    char* argv[] = { name, nullptr };
    int argc = 1;
    bool shown = false;
    bool scaled = false;
    const int result = runApplication(argc, argv, [&] {
        // What the application object was made with.
        scaled = QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)
            && QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)
            && QGuiApplication::highDpiScaleFactorRoundingPolicy()
                == Qt::HighDpiScaleFactorRoundingPolicy::PassThrough;
        auto window = std::make_unique<TQ817_MainWindow>();
        QMetaObject::invokeMethod(
            window.get(), [&shown, w = window.get()] { shown = w->isVisible(); }, Qt::QueuedConnection);
        if (afterFirstFrame)
            new QuitAfterFirstPaint(window.get(), exitCode);
        else
            QMetaObject::invokeMethod(
                qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
        return window;
    });
    QCOMPARE(result, exitCode);
    QVERIFY(shown);
    QVERIFY(scaled);
    QVERIFY(!QCoreApplication::instance());
}

QTEST_APPLESS_MAIN(TestStartup)
#include "test_startup.moc"
