// Writes the theme's images into a folder:
//   dsp-imagegen <out dir> <name.png>...
// and the application's icon at square sizes, laid out as an icon theme:
//   dsp-imagegen --icon <out dir> <pixels>...   (<out dir>/<n>x<n>/apps/dsp-tuner.png)
#include "tools/AppIcon.h"
#include "tools/ImageCatalog.h"
#include "tools/ImageStorage.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace
{

// The name is both the catalogue key and the file name in out. The first failure ends the run with
// 1, and pictures written before it stay.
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

int writeIcons(const QDir& out, const QStringList& sizes, QTextStream& err)
{
    for (const QString& size : sizes) {
        // toInt gives 0 for text that is not a number, so such a size fails the check below before
        // a folder is made.
        const int pixels = size.toInt();
        const QString folder = QStringLiteral("%1x%1/apps").arg(pixels);
        const QString path = out.filePath(folder + QStringLiteral("/dsp-tuner.png"));
        // The folder has to come before the picture, since opening a file for writing creates no
        // folders. Size 48 ends up in 48x48/apps.
        if (pixels <= 0 || !out.mkpath(folder)
            || !imagegen::writeStored(imagegen::drawAppIcon(pixels), path)) {
            err << "cannot write the " << size << " px icon to " << path << "\n";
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
    const bool icons = !args.isEmpty() && args.first() == QLatin1String("--icon");
    if (icons)
        args.removeFirst();
    // One folder and at least one name or size must remain once --icon is gone. Wrong usage
    // returns 2, a failure during the work 1.
    if (args.size() < 2) {
        err << "usage: dsp-imagegen <out dir> <name.png>...\n"
               "       dsp-imagegen --icon <out dir> <pixels>...\n";
        return 2;
    }
    const QDir out(args.takeFirst());
    // mkpath on "." creates the folder itself with its missing parents and also succeeds when it
    // exists.
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    return icons ? writeIcons(out, args, err) : writePictures(out, args, err);
}
