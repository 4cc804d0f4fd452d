// Writes the theme's images into a folder:
//   dsp-imagegen <out dir> <name.png>...
#include "tools/ImageCatalog.h"
#include "tools/ImageStorage.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: dsp-imagegen <out dir> <name.png>...\n";
        return 2;
    }
    const QDir out(args.takeFirst());
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    for (const QString& name : qAsConst(args)) {
        const QImage image = imagegen::drawImage(name);
        if (image.isNull()) {
            err << "no drawing for " << name << "\n";
            return 1;
        }
        if (!imagegen::writeStored(image, out.filePath(name))) {
            err << "cannot write " << out.filePath(name) << "\n";
            return 1;
        }
    }
    return 0;
}
