#pragma once

#include <QImage>
#include <QString>

namespace imagegen
{

// Writes a drawn picture as the PNG the resources carry, in the form that
// decodes fastest and to the same pixels: a palette for at most 256 colours,
// RGB for an opaque picture of more, RGBA otherwise.
bool writeStored(const QImage& image, const QString& path);

} // namespace imagegen
