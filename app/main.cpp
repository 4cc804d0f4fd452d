#include "app/CoreRuntime.h"
#include "platform/HidBackend.h"
#include "simulator/SimulatedBackends.h"
#include "ui/foundation/StartupPreload.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    CoreRuntime::preparePlatform();
    if (platform::simulatedHidRequested())
        platform::useSimulatedDevice();
    StartupPreload preload;
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    preload.finish();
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
