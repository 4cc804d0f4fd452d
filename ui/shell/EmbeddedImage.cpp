#include "ui/shell/EmbeddedImage.h"

#include "communication/LittleEndian.h"

namespace
{
// Not const and marked used: the markers keep it in initialised data, and
// neither compiler nor linker may fold or drop what a tool patches later.
__attribute__((used)) EmbeddedImageSlot g_titleImageSlot = {
    { 'I', 'M', 'G', 'B', 'E', 'G' },
    { 0, 0, 0, 0 },
    {},
    { 'I', 'M', 'G', 'E', 'N', 'D' },
};
} // namespace

EmbeddedImageSlot& titleImageSlot()
{
    return g_titleImageSlot;
}

QImage decodeEmbeddedImage(const EmbeddedImageSlot& slot)
{
    const std::uint32_t n = le32At(slot.count);
    // A count past the room would read whatever follows the slot.
    if (n == 0 || n > std::uint32_t(kEmbeddedImageRoomBytes))
        return QImage();
    return QImage::fromData(slot.room, int(n));
}
