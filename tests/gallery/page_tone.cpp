// The input tone panel, which no window of the application places.
#include "communication/RequestData.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/older/WidgetSoundSource.h"

#include <QWidget>

namespace
{

QWidget* buildTone()
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_StyledBackground);
    window->setObjectName(QStringLiteral("GalleryToneWindow"));
    window->setStyleSheet(galleryBackgroundSheet(QStringLiteral("QWidget#GalleryToneWindow")));
    window->resize(220, 260);
    auto* panel = new WidgetSoundSource(window);
    panel->move(20, 20);
    panel->setToneCode(0, 150);
    // No device here: the writes are dropped.
    QObject::connect(panel, &Widget::evt_dataChanged, panel, [](RequestData* data) { delete data; });
    return window;
}

} // namespace

GALLERY_PAGE("tone", buildTone);
