#include "app/CoreRuntime.h"
#include "app/StartupWorker.h"
#include "platform/FontConfiguration.h"
#include "platform/HidBackend.h"
#include "simulator/SimulatedBackends.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    CoreRuntime::preparePlatform();
    if (platform::simulatedHidRequested())
        platform::useSimulatedDevice();
    // While the application object connects to the display.
    StartupWorker fonts("dsp-fonts", platform::loadFontConfiguration);
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    fonts.wait();
    // Beside the window's building; made after the application object, so
    // it has ended before the application object goes.
    const StartupWorker plugins("dsp-plugins", loadImageFormatPlugins);
    loadStyleSheets();

    CoreRuntime core;
    core.start();
    int exitCode = 0;
    {
        TQ817_MainWindow window;
        core.connectWindow(&window);
        window.show();
        exitCode = app.exec();
        // The device layer and the transport end before the window they
        // post to is destroyed.
        core.shutdown();
    }
    return exitCode;
}
