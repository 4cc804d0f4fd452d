#include "app/Startup.h"

#include "app/CoreRuntime.h"
#include "app/StartupScale.h"
#include "app/StartupWorker.h"
#include "platform/FontConfiguration.h"
#include "platform/HidBackend.h"
#include "platform/LocalTimeZone.h"
#include "platform/ShutdownSignals.h"
#include "platform/X11Desktop.h"
#include "simulator/SimulatedBackends.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/DialogLogger.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDirIterator>
#include <QEvent>
#include <QIcon>
#include <QSocketNotifier>
#include <optional>

namespace
{

// The icon the package installs, at each of its sizes, as embedded in the
// resources: the same picture for a run without the package.
QIcon programIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/res/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString folder = sizes.next();
        const int side = sizes.fileName().section(QLatin1Char('x'), 0, 0).toInt();
        icon.addFile(folder + QStringLiteral("/apps/dsp-tuner.png"), QSize(side, side));
    }
    return icon;
}

// Decoding the icon's eight pictures and handing them to the window system
// is no part of the first frame: the icon is set once that frame is painted.
class IconAfterFirstFrame : public QObject
{
public:
    explicit IconAfterFirstFrame(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint, whose frame is flushed with it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(programIcon());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

// The value of Qt's command-line option `name` ("-platform", "-display"),
// given as "-name value" or "--name value"; empty where not given.
QByteArray qtOption(int argc, char* argv[], const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (qstrcmp(arg, name) == 0)
            return argv[i + 1];
    }
    return QByteArray();
}

// Whether Qt will connect to an X server: the plugin named first by the
// command line or QT_QPA_PLATFORM is its X11 one, or none is named.
bool startsOnX11(int argc, char* argv[])
{
    QByteArray named = qtOption(argc, argv, "-platform");
    if (named.isEmpty())
        named = qgetenv("QT_QPA_PLATFORM");
    named = named.split(';').value(0).split(':').value(0);
    return named.isEmpty() || named == "xcb";
}

} // namespace

void prepareProcess()
{
    // Everything is painted by the raster engine. On X11 the GL integration
    // would load the GL driver only to choose each window's visual, which
    // with a software driver takes more of the start-up than the window's
    // content.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    platform::keepLocalTimeZone();
    // Qt 5 scales to the screen's density only when asked; unasked, a 200 %
    // desktop shows the window at a quarter of its size. Passed through
    // unrounded, a 150 % desktop gets 1.5 and not 2.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Where the window at that factor would not fit the screen, less.
    fitScaleToX11Desktop();
}

int runApplication(int argc, char* argv[], const MainWindowFactory& makeWindow)
{
    // Held until the application object has its own connection (the
    // desktop's read before it opens and closes one); where there is no X
    // server to reach, said plainly rather than by Qt's abort.
    std::optional<platform::X11DisplayHold> display;
    if (startsOnX11(argc, argv)) {
        const QByteArray name = qtOption(argc, argv, "-display");
        display.emplace(name);
        if (!display->connected()) {
            const QByteArray shown = name.isEmpty() ? qgetenv("DISPLAY") : name;
            qCritical("cannot open display \"%s\"", shown.constData());
            return 1;
        }
    }
    prepareProcess();
    // Before anything asks for the HID backend or the device-change source.
    if (platform::simulatedHidRequested())
        platform::useSimulatedDevice();
    StartupWorker fonts("dsp-fonts", platform::loadFontConfiguration);
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    display.reset();
    fitScaleToScreen();
    QGuiApplication::setDesktopFileName(QStringLiteral(DSP_APP_ID));
    CoreRuntime::prepareApplication();
    fonts.wait();
    // Made after the application object, so it has ended before that goes.
    const StartupWorker plugins("dsp-plugins", loadImageFormatPlugins);
    loadStyleSheets();

    CoreRuntime core;
    core.start();
    const std::unique_ptr<TQ817_MainWindow> window = makeWindow();
    core.connectWindow(window.get());
    // The program ends when its main window closes: log windows left open
    // close with it.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &DialogLogger::closeAll);
    // A shutdown signal closes the main window as the user would; one that
    // came during start-up waits in the pipe for the first turn of the loop.
    std::unique_ptr<QSocketNotifier> shutdownSignals;
    if (platform::shutdownSignalFd() >= 0) {
        shutdownSignals
            = std::make_unique<QSocketNotifier>(platform::shutdownSignalFd(), QSocketNotifier::Read);
        QObject::connect(
            shutdownSignals.get(), &QSocketNotifier::activated, window.get(), [w = window.get()] {
                const int caught = platform::takeShutdownSignal();
                if (caught == 0)
                    return;
                qDebug().noquote() << platform::shutdownSignalName(caught)
                                   << QStringLiteral("received, closing");
                w->close();
                // Also where a modal box or another window would keep the
                // loop running after the main window has gone.
                QCoreApplication::quit();
            });
    }
    new IconAfterFirstFrame(window.get());
    window->show();
    const int exitCode = app.exec();
    shutdownSignals.reset();
    // A loop ended otherwise (exit()) leaves them open; and what was closed
    // last is deleted now, not left to the process's end.
    DialogLogger::closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The device layer and the transport end before the window they post
    // to is destroyed.
    core.shutdown();
    return exitCode;
}
