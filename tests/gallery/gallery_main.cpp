#include "tests/gallery/GalleryMainWindow.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    loadStyleSheets();
    TQ817_MainWindow window;
    window.move(0, 0);
    window.show();
    return app.exec();
}
