#include "app/Startup.h"

#include "app/CoreRuntime.h"
#include "app/StartupScale.h"
#include "app/StartupWorker.h"
#include "platform/FontConfiguration.h"
#include "platform/HidBackend.h"
#include "platform/LocalTimeZone.h"
#include "simulator/SimulatedBackends.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>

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
    prepareProcess();
    // Before anything asks for the HID backend or the device-change source.
    if (platform::simulatedHidRequested())
        platform::useSimulatedDevice();
    StartupWorker fonts("dsp-fonts", platform::loadFontConfiguration);
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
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
    window->show();
    const int exitCode = app.exec();
    // The device layer and the transport end before the window they post
    // to is destroyed.
    core.shutdown();
    return exitCode;
}
