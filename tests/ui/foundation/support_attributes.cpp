/*
 * Fills a new attribute set per call, so callers can change theirs.
 */
#include "support_attributes.h"

SliderAttributes gainAttributes()
{
    SliderAttributes a;
    a.unit = QStringLiteral("dB");
    a.max = 6.0f;
    a.min = -60.0f;
    a.value = 0.0f;
    a.step = 0.5f;
    a.decimals = 1;
    return a;
}
