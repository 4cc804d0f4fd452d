#pragma once

#include <QImage>

// The curve frame's background picture lives in a data slot that follows
// the marker "IMGEND": a 32-bit little-endian byte count, then that many
// bytes of an encoded image. The program carries an empty slot.

// The picture of a slot of slotBytes bytes; a null image when the slot is
// empty, has no marker, or claims more bytes than it holds.
QImage decodeCurveBackground(const unsigned char* slot, int slotBytes);

// The program's own slot, decoded.
QImage curveBackgroundImage();
