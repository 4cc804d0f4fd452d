#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The gallery shows one page at a time, chosen on the command line. Each
// page lives in its own page_<name>.cpp and registers itself with
// GALLERY_PAGE; its factory returns a parentless top-level widget.
using GalleryFactory = std::function<QWidget*()>;

bool registerGalleryPage(const QString& name, GalleryFactory factory);
QStringList galleryPageNames();

// The main window's background sheet ("WidgetMain"), selecting className
// instead, for a page's top-level window.
QString galleryBackgroundSheet(const QString& className);
GalleryFactory galleryPage(const QString& name);

#define GALLERY_PAGE_CONCAT2(a, b) a##b
#define GALLERY_PAGE_CONCAT(a, b) GALLERY_PAGE_CONCAT2(a, b)
#define GALLERY_PAGE(name, factory)                                                                          \
    static const bool GALLERY_PAGE_CONCAT(g_galleryPage, __LINE__)                                           \
        = registerGalleryPage(QStringLiteral(name), factory)
