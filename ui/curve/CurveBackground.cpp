/*
 * Decodes an image embedded behind a marker and a byte count, checking both before any image byte
 * is read.
 */
#include "ui/curve/CurveBackground.h"

#include "communication/LittleEndian.h"

#include <cstring>

namespace
{

constexpr char kMarker[] = "IMGEND";
constexpr int kMarkerBytes = 6;
constexpr int kCountBytes = 4;

// Empty: no picture is shipped.
constexpr unsigned char kSlot[kMarkerBytes + kCountBytes] = { 'I', 'M', 'G', 'E', 'N', 'D', 0, 0, 0, 0 };

} // namespace

QImage decodeCurveBackground(const unsigned char* slot, int slotBytes)
{
    if (!slot || slotBytes < kMarkerBytes + kCountBytes || std::memcmp(slot, kMarker, kMarkerBytes) != 0)
        return QImage();
    const quint32 count = le32At(slot + kMarkerBytes);
    // The header was checked to fit, so this cannot wrap below zero. Comparing count with it also
    // keeps the later cast to int from going negative.
    const quint32 room = quint32(slotBytes - kMarkerBytes - kCountBytes);
    if (count == 0 || count > room)
        return QImage();
    return QImage::fromData(slot + kMarkerBytes + kCountBytes, static_cast<int>(count));
}

QImage curveBackgroundImage()
{
    return decodeCurveBackground(kSlot, sizeof(kSlot));
}
