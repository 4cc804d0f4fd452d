#include "app/CoreRuntime.h"
#include "config/GlobalXMLConfiguration.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    loadStyleSheets();

    CoreRuntime core;
    core.start();
    int exitCode = 0;
    {
        const UIConfigureAttributes ui = xmlConfiguration.GetUIConfigureAttributes(QStringLiteral("460"));
        QWidget window;
        window.setWindowTitle(ui.APP_Name + QLatin1Char(' ') + ui.Software_Version);
        window.resize(1200, 700);
        window.show();
        exitCode = app.exec();
        core.shutdown();
    }
    return exitCode;
}
