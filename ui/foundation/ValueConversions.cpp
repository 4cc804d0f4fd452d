/*
 * Turns doubles into bounded integers through one shared saturating cast, and formats floats as
 * text with a unit or reads them back from typed text.
 */
#include "ui/foundation/ValueConversions.h"

#include <cmath>
#include <limits>

namespace
{

template <typename Int> Int saturate(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

} // namespace

int toHundredths(double value)
{
    return toIntSaturated(value * 100.0);
}

int toIntSaturated(double value)
{
    return saturate<int>(std::round(value));
}

std::int16_t toInt16Saturated(double value)
{
    return saturate<std::int16_t>(std::trunc(value));
}

QString formatNumber(float value, int decimals, float wholeFrom, const QString& unit)
{
    // The test is signed: with wholeFrom 10, 12.3 is shown as 12 while -12.3 keeps its decimals.
    const int shownDecimals = (wholeFrom > 0.0f && value >= wholeFrom) ? 0 : qMax(0, decimals);
    return QString::number(static_cast<double>(value), 'f', shownDecimals) + unit;
}

std::optional<float> parseNumber(const QString& text)
{
    // QString::toFloat reads the C form and rejects group separators.
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    // toFloat accepts the words inf and nan too, hence the second test.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
