// dsp-gallery [page] [--english]: shows one gallery page ("controls" when
// none is named); --list prints the pages.
#include "tests/gallery/GalleryPages.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QTextStream>
#include <QTranslator>
#include <QWidget>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--list"))) {
        QTextStream(stdout) << galleryPageNames().join('\n') << '\n';
        return 0;
    }
    QTranslator english;
    // Taking the option out of the list leaves the page name at index 0, whichever of the two came
    // first.
    if (args.removeAll(QStringLiteral("--english")) > 0) {
        if (!english.load(QStringLiteral(":/res/tr/english.qm")))
            qWarning("english.qm not found");
        // Has to happen before the factory runs, because widgets translate their texts while they
        // are built.
        app.installTranslator(&english);
    }
    loadStyleSheets();
    const QString name = args.value(0, QStringLiteral("controls"));
    const GalleryFactory factory = galleryPage(name);
    if (!factory) {
        QTextStream(stderr) << "no gallery page " << name << "; pages: " << galleryPageNames().join(' ')
                            << '\n';
        return 1;
    }
    // The factory's widget has no parent, so it is owned here. Declared last, it is destroyed
    // before the translator and the application.
    std::unique_ptr<QWidget> window(factory());
    window->move(0, 0);
    window->show();
    return app.exec();
}
