#pragma once

#include <QString>
#include <cstdint>

// What the title bar puts into its requests, kept apart from the widgets so
// it can be checked without them. The requests themselves are built by the
// device layer's builders.

constexpr int MODE_DIALOG_CALL = 0x5501;
constexpr int MODE_DIALOG_SAVE = 0x5502;
constexpr std::uint8_t kFactoryResetCode = 0xCC;

// The value as the device gets it: formatted with one decimal and read back.
float roundedToTenth(float value);
// A save path with the mode-file suffix: ".dat" is appended unless the file
// name already ends in it, in any case.
QString modeFileSavePath(const QString& path);
