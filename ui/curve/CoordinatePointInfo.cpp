/*
 * Stores the values of one axis tick as passed in; there are no setters, so they stay fixed.
 */
#include "ui/curve/CoordinatePointInfo.h"

CoordinatePointInfo::CoordinatePointInfo(
    float ratio, int pixel, int plotHeight, const QString& label, int axis, float value, QObject* parent)
    : QObject(parent)
    , m_ratio(ratio)
    , m_pixel(pixel)
    , m_plotHeight(plotHeight)
    , m_label(label)
    , m_axis(axis)
    , m_value(value)
{
}
