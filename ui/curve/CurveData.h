#pragma once

#include "ui/curve/BandResponse.h"
#include "ui/curve/CoordinatePointInfo.h"
#include "ui/curve/CurveInfo.h"
#include "ui/curve/EQPointInfo.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <array>
#include <map>
#include <memory>
#include <vector>

class InfoShowGroup;
class PushButtonEQ;
class QFontMetrics;
class QPaintDevice;
class QWidget;

// One axis tick as the plot lays it out: p is its position on a 959-unit
// (frequency) or 154-unit (gain) axis.
struct TickSpec {
    float value; // Hz or dB
    int p;
    const char* label; // empty for an unlabelled tick; never translated
};

constexpr int kFreqTickCount = 30;
constexpr int kGainTickCount = 9;
const std::array<TickSpec, kFreqTickCount>& freqTickTable();
const std::array<TickSpec, kGainTickCount>& gainTickTable();

// The plot inside a canvas of a given size.
struct PlotGeometry {
    int top = 0;
    int bottomMargin = 0;
    int left = 0;
    int rightMargin = 0;
    int plotWidth = 0;
    int plotHeight = 0;
};

// An axis label as the grid writes it: its text, the baseline starting at
// origin.
struct AxisLabel {
    QString text;
    QPoint origin;
};

// Drag range of a point button's top-left corner.
struct ButtonLimits {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
};

// The curve model of one output channel: its points, the plot geometry and
// axes of its canvas, the pixel mappings, the display samples and the
// drawing of the grid and of the summed response.
class CurveData : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultFreqType = 5;
    static constexpr float kLowestGainDb = -12.0f;
    static constexpr float kHighestGainDb = 12.0f;
    static constexpr int kHighestFreqHz = 21000;

    explicit CurveData(int channel, QObject* parent = nullptr);
    ~CurveData() override;

    void setGroupKey(int key) { m_groupKey = key; }
    int groupKey() const { return m_groupKey; }
    int channel() const { return m_widgetNum; }
    void setFreqType(int type);
    int freqType() const { return m_freqType; }

    // Geometry and ticks. The canvas calls, on every size change, clearTicks,
    // setPlotGeometry, the 39 addTick calls and buildSamples; setupGeometry
    // does all of them from the canvas size.
    static PlotGeometry plotGeometryFor(int width, int height);
    static int freqTickPixel(int width, int p);
    static int gainTickPixel(int height, int p);
    void setupGeometry(int width, int height);
    void clearTicks();
    void setPlotGeometry(int top, int bottomMargin, int left, int rightMargin, int plotWidth, int plotHeight,
        int lowestHz, int highestHz, int lowestDb, int highestDb);
    void addTick(float ratio, int pixel, int plotHeight, const QString& label, int axis, float value);
    void buildSamples();

    PlotGeometry geometry() const;
    int top() const { return m_top; }
    int bottomMargin() const { return m_bottomMargin; }
    int left() const { return m_left; }
    int rightMargin() const { return m_rightMargin; }
    int plotWidth() const { return m_plotWidth; }
    int plotHeight() const { return m_plotHeight; }
    int freqTickCount() const { return static_cast<int>(m_freqTicks.size()); }
    const CoordinatePointInfo* freqTick(int index) const { return m_freqTicks[std::size_t(index)].get(); }
    int gainTickCount() const { return static_cast<int>(m_gainTicks.size()); }
    const CoordinatePointInfo* gainTick(int index) const { return m_gainTicks[std::size_t(index)].get(); }

    // Pixel mappings. freqToX and gainToY clamp to the plot's edges (NaN
    // gives the left edge and the 0 dB row); the inverse ones give NaN
    // outside the ticks.
    double freqToX(float hz) const;
    double gainToY(float db) const;
    double xToFreq(int x) const;
    double yToGain(int y) const;
    double offsetToFreq(int offset) const;

    // Points.
    EQPointInfo* addPoint(int key, int id);
    EQPointInfo* pointInfo(int key) const;
    const CurveInfo* pointData(int key) const;
    void setPoint(int key, int id, int curveType, float q, float gain, float freq, float reserved,
        int filterType, int slopeIndex);
    // As setPoint, taking the shape of `done` where it has the same values.
    void setPointLike(const EQPointInfo& done, int curveType, float q, float gain, float freq, float reserved,
        int filterType, int slopeIndex);
    void freezePoint(int key);
    void unfreezePoint(int key);
    int pointCount() const { return static_cast<int>(m_points.size()); }
    // Keys in ascending order.
    std::vector<int> pointKeys() const;

    // The summed curve: per sample the float sum of every point's value in
    // ascending key order, clamped to -12..+12 dB. False when no point has
    // its samples yet.
    bool summedCurve(ShapeArray& sums) const;
    // The summed curve mapped to pixels (512 points), cached in the model
    // until revision() changes; empty when there are no samples.
    const QPolygonF& curvePolygon();
    // The same curve built afresh into out, whatever is cached.
    void buildCurvePolygon(QPolygonF& out) const;
    // Changes whenever anything curvePolygon() depends on changes: a sample
    // of any point, a point added, the plot geometry or the ticks.
    quint64 revision() const;

    void drawGrid(
        QPaintDevice* target, const QColor& gridColor, const QFont& font, const QColor& labelColor) const;
    // Where drawGrid writes the axis labels in a font of these metrics: the
    // frequencies a line under the plot, the gains left of it.
    std::vector<AxisLabel> axisLabels(const QFontMetrics& metrics) const;
    void drawCurve(QPaintDevice* target, const QColor& curveColor, const QColor& fillColor, bool fill);

    // Drag limits of the point buttons for a button of w x h pixels. A band
    // button's centre ranges over 19.7..20600 Hz and the plot's height; both
    // crossover buttons share the range between the two crossover points
    // until the first crossover move gives each its own.
    ButtonLimits bandButtonLimits(int w, int h) const;
    ButtonLimits crossoverButtonLimits(int w, int h) const;
    ButtonLimits highPassButtonLimits(int w, int h) const;
    ButtonLimits lowPassButtonLimits(int w, int h) const;

    // Point buttons and the info group of the channel's canvas. The model
    // outlives canvases, so it holds them through QPointer: a canvas that is
    // gone leaves null entries, never dangling ones.
    PushButtonEQ* createPointButton(int key, QWidget* canvas);
    void createAllPointButtons(QWidget* canvas);
    PushButtonEQ* pointButton(int key) const;
    // The caller (the canvas) owns the returned group.
    InfoShowGroup* createInfoGroup(QWidget* canvas);
    InfoShowGroup* infoGroup() const;
    void setXLocked(bool locked);
    void initButtonLimits();
    void updatePassButtonLimits();

public slots:
    void on_dataChanged(int changeType, int changeNum, CurveInfo info);

private:
    // The curve's pen outline in runs of pixel columns, for m_curve as built
    // at m_curveRevision.
    struct StrokeRun {
        QRect columns;
        QPainterPath outline;
    };
    void buildStrokeRuns(const QRect& plot);
    void buildOwnStrokeRuns(const QRect& plot);
    float crossoverFreq(int key, float fallback) const;
    void touch() { m_ownRevision = nextCurveRevision(); }
    int crossoverY(int h) const;

    int m_groupKey = 0;
    int m_widgetNum = 0;
    int m_freqType = kDefaultFreqType;
    int m_top = 0;
    int m_bottomMargin = 0;
    int m_left = 0;
    int m_rightMargin = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_lowestFreq = 0;
    int m_lowestGain = -12;
    int m_highestFreq = kHighestFreqHz;
    int m_highestGain = 12;
    std::map<int, std::unique_ptr<EQPointInfo>> m_points;
    std::vector<std::unique_ptr<CoordinatePointInfo>> m_freqTicks;
    std::vector<std::unique_ptr<CoordinatePointInfo>> m_gainTicks;
    QPolygonF m_curve; // reused by every paint
    quint64 m_ownRevision = nextCurveRevision(); // geometry, ticks and the point map
    quint64 m_curveRevision = 0; // revision() m_curve was built at; 0: never
    std::vector<StrokeRun> m_strokeRuns;
    quint64 m_strokeRevision = 0; // m_curveRevision the runs were built from
    QRect m_strokePlot;
    std::map<int, QPointer<PushButtonEQ>> m_buttons;
    QPointer<InfoShowGroup> m_infoGroup;
};
