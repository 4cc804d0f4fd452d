#pragma once

#include <QImage>
#include <QString>

namespace imagegen
{

// Writes a drawn picture as the PNG the resources carry, in the form that
// decodes fastest and to the same pixels: a palette for at most 256 colours,
// RGB for an opaque picture of more, RGBA otherwise.
bool writeStored(const QImage& image, const QString& path);

// Writes the stored pixels of a PNG written by writeStored: what QPixmap
// makes of that file, so a picture shown from them is the one the file
// gives, bit for bit.
bool writeStoredPixels(const QString& pngPath, const QString& pixelsPath);

} // namespace imagegen
