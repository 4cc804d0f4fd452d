#pragma once

#include <QImage>
#include <cstdint>

// An area of the executable's initialised data that a tool fills with an
// image after the build, found by its two markers. The program leaves the
// count at 0, so nothing is shown until an image is put in.
constexpr int kEmbeddedImageRoomBytes = 50038;

struct EmbeddedImageSlot {
    char begin[6];
    std::uint8_t count[4]; // image byte count, little-endian
    std::uint8_t room[kEmbeddedImageRoomBytes];
    char end[6];
};

static_assert(sizeof(EmbeddedImageSlot) == 50054, "the tool finds the slot by this layout");

// The title bar's slot.
EmbeddedImageSlot& titleImageSlot();

// The image in a slot; null when the count is 0, larger than the room, or
// the bytes are no image the framework can read.
QImage decodeEmbeddedImage(const EmbeddedImageSlot& slot);
