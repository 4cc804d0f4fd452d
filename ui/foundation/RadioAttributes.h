#pragma once

#include <cstdint>

#pragma pack(push, 1)
// The device value a radio button stands for; passed by value to its init.
struct RadioAttributes {
    std::int32_t value = 0;
    std::int16_t attrId = 0;
    std::int32_t valueKind = 0;
};
#pragma pack(pop)

static_assert(sizeof(RadioAttributes) == 4 + 2 + 4, "packed layout");
