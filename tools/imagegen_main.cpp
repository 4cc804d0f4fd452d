// Writes the theme's images into a folder: dsp-imagegen <out dir> <name.png>...
#include "tools/ImageCatalog.h"
#include "tools/ImageStorage.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: dsp-imagegen <out dir> <name.png>...\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << args.at(1) << "\n";
        return 1;
    }
    for (int i = 2; i < args.size(); ++i) {
        const QString& name = args.at(i);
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
