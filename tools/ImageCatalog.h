#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The images of the dark theme by file name ("bg_img.png"). Each is drawn
// from code; nothing is read from disk.
namespace imagegen
{

QStringList imageNames();
// The picture of a catalogue name; "name@2x.png" is the picture of
// "name.png" drawn with twice its pixels each way, for screens above 1x. A
// null image for a name the catalogue does not know.
QImage drawImage(const QString& name);

} // namespace imagegen
