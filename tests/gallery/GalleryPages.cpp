#include "tests/gallery/GalleryPages.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QMap>

namespace
{
QMap<QString, GalleryFactory>& pages()
{
    static QMap<QString, GalleryFactory> map;
    return map;
}
} // namespace

bool registerGalleryPage(const QString& name, GalleryFactory factory)
{
    pages().insert(name, std::move(factory));
    return true;
}

QStringList galleryPageNames()
{
    return pages().keys();
}

GalleryFactory galleryPage(const QString& name)
{
    return pages().value(name);
}

QString galleryBackgroundSheet(const QString& className)
{
    // The window's own background is drawn by the program; the gallery
    // shows its middle tone.
    return QStringLiteral("%1 { background-color: rgb(21, 27, 34); }").arg(className);
}
