#pragma once

#include <cstdint>

class Widget;

// Codes of the output reset: clear un-routes every output, defaults brings
// back the device's default routing.
constexpr std::uint8_t kOutputResetClear = 0xC0;
constexpr std::uint8_t kOutputResetDefaults = 0xC1;

// Sends the output reset through panel's signals, then a read of the whole
// device: the reset changed every output's routing.
void sendOutputReset(Widget* panel, std::uint8_t code);
