/*
 * Scales a picture to the widget's device pixels and makes it the brush of the widget's
 * background.
 */
#include "ui/foundation/PictureBackground.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

void setPictureBackground(QWidget* widget, const QImage& picture)
{
    const qreal dpr = widget->devicePixelRatioF();
    // The size is read now, so a resized widget needs another call.
    QPixmap pixmap = QPixmap::fromImage(picture).scaled(
        widget->size() * dpr, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // At ratio 2 a 100x50 widget gets 200x100 pixels, which this makes cover 100x50 again.
    pixmap.setDevicePixelRatio(dpr);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(pixmap));
    widget->setPalette(palette);
}
