// Writes the theme's images into a folder: dsp-imagegen <out dir> <name.png>...
#include "tools/ImageCatalog.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace
{

// A picture without transparency is stored without an alpha channel: it
// then decodes straight into a pixmap's format, several times faster for
// the window-sized backgrounds the start-up waits for.
QImage storedForm(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return image;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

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
        if (!storedForm(image).save(out.filePath(name), "PNG")) {
            err << "cannot write " << out.filePath(name) << "\n";
            return 1;
        }
    }
    return 0;
}
