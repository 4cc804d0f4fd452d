// Writes the theme's images into a folder:
//   dsp-imagegen <out dir> <name.png>...
// and the stored pixels of some of them, read from the PNGs written so:
//   dsp-imagegen --pixels <png dir> <out dir> <name.png>...
#include "tools/ImageCatalog.h"
#include "tools/ImageStorage.h"
#include "ui/foundation/StoredPixels.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace
{

int writePictures(const QDir& out, const QStringList& names, QTextStream& err)
{
    for (const QString& name : names) {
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

int writePixels(const QDir& pngs, const QDir& out, const QStringList& names, QTextStream& err)
{
    for (const QString& name : names) {
        const QString pixels
            = out.filePath(QFileInfo(name).completeBaseName() + QLatin1String(kStoredPixelsSuffix));
        if (!imagegen::writeStoredPixels(pngs.filePath(name), pixels)) {
            err << "cannot write " << pixels << " from " << pngs.filePath(name) << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QTextStream err(stderr);
    const bool pixels = !args.isEmpty() && args.first() == QLatin1String("--pixels");
    if (pixels)
        args.removeFirst();
    const int folders = pixels ? 2 : 1;
    if (args.size() <= folders) {
        err << "usage: dsp-imagegen <out dir> <name.png>...\n"
               "       dsp-imagegen --pixels <png dir> <out dir> <name.png>...\n";
        return 2;
    }
    const QDir out(args.at(folders - 1));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    const QStringList names = args.mid(folders);
    return pixels ? writePixels(QDir(args.at(0)), out, names, err) : writePictures(out, names, err);
}
