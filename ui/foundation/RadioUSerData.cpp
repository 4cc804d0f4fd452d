/*
 * Keeps each record as a dynamic property of the child and counts the writes.
 */
#include "ui/foundation/RadioUSerData.h"

#include <QVariant>
#include <QWidget>

namespace
{

constexpr const char* kRatioProperty = "_dsp_ratioData";

quint64 g_generation = 0; // GUI thread only

} // namespace

std::optional<RadioUSerData> ratioData(const QWidget* child)
{
    const QVariant stored = child->property(kRatioProperty);
    // A child without a record yields an invalid variant, so the caller gets nullopt, not zero
    // ratios.
    if (!stored.canConvert<RadioUSerData>())
        return std::nullopt;
    return stored.value<RadioUSerData>();
}

void setRatioData(QWidget* child, const RadioUSerData& data)
{
    child->setProperty(kRatioProperty, QVariant::fromValue(data));
    // Counts for all children together, even when the record is unchanged.
    ++g_generation;
}

quint64 ratioDataGeneration()
{
    return g_generation;
}
