#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

namespace imagegen
{

// The application's icon for the desktop's menus and task bar: a dark
// badge with an equaliser curve over three faders, legible down to 16 px.
void paintAppIcon(QPainter& painter, const QSize& size);
// The icon drawn for one square size, in pixels.
QImage drawAppIcon(int pixels);

} // namespace imagegen
