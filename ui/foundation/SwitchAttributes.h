#pragma once

#include <cstdint>

#pragma pack(push, 1)
// What a two-state switch stands for on the device; passed by value to the
// switches' init.
struct SwitchAttributes {
    std::int32_t onValue = 1;
    std::int32_t offValue = 0;
    std::uint8_t on = 0; // non-zero: start in the on state
    std::int16_t attrId = 0;
    std::int32_t valueKind = 0;
};
#pragma pack(pop)

static_assert(sizeof(SwitchAttributes) == 4 + 4 + 1 + 2 + 4, "packed layout");
