#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Conversions shared by the value controls. Kept free of widgets so the
// rounding and range rules can be checked on their own.

// A shown value in hundredths, the integer position a slider works in.
// Rounds to the nearest hundredth (0.7f must stay 70, not 69) and saturates
// at the int range; NaN gives 0.
int toHundredths(double value);

// Saturating float to int conversion (rounded); NaN gives 0.
int toIntSaturated(double value);

// The value truncated toward zero into the 16-bit range the device expects;
// out-of-range values saturate, NaN gives 0.
std::int16_t toInt16Saturated(double value);

// The text of a shown number: fixed point, point as decimal separator,
// `decimals` decimals (none for values of `wholeFrom` and more, when it is
// above 0), followed directly by the unit.
QString formatNumber(float value, int decimals, float wholeFrom, const QString& unit);

// Reads a number typed into a numeric edit after its unit was removed:
// point as decimal separator, blanks around it ignored. Empty when the text
// is not a number ("abc", "12,5", "").
std::optional<float> parseNumber(const QString& text);
