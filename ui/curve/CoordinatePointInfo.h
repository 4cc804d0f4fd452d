#pragma once

#include <QObject>
#include <QString>

// Axis of a tick.
enum TickAxis : int {
    TICK_AXIS_GAIN = 0,
    TICK_AXIS_FREQ = 1,
    TICK_AXIS_BOTH = 2,
};

// One axis tick of a curve plot.
class CoordinatePointInfo : public QObject
{
    Q_OBJECT
public:
    CoordinatePointInfo(float ratio, int pixel, int plotHeight, const QString& label, int axis, float value,
        QObject* parent = nullptr);

    float ratio() const { return m_ratio; } // fraction of the axis
    // From the plot's left edge (frequency) or up from its bottom edge (gain).
    int pixel() const { return m_pixel; }
    int plotHeight() const { return m_plotHeight; }
    const QString& label() const { return m_label; } // empty for an unlabelled tick
    int axis() const { return m_axis; }
    float value() const { return m_value; } // Hz or dB

private:
    float m_ratio = 0.0f;
    int m_pixel = 0;
    int m_plotHeight = 0;
    QString m_label;
    int m_axis = TICK_AXIS_FREQ;
    float m_value = 0.0f;
};
