#include "ui/curve/CurveData.h"

#include "ui/curve/BandRecord.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{

// The plot's proportions, in units of the 996 x 173 canvas it was drawn for.
constexpr double kDesignWidth = 996;
constexpr double kDesignHeight = 173;
constexpr double kFreqAxisUnits = 959;
constexpr double kGainAxisUnits = 154;
constexpr double kLeftUnits = 35;
constexpr double kTopUnits = 5;
constexpr double kBottomUnits = 14;
constexpr int kSampleSpan = kSampleCount - 1;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr float kCrossoverRowDb = -3.0f;

const std::array<TickSpec, kFreqTickCount> kFreqTicks { {
    { 0, 0, "" },
    { 20, 79, "20Hz" },
    { 30, 134, "" },
    { 40, 175, "" },
    { 50, 200, "50Hz" },
    { 60, 216, "" },
    { 70, 231, "" },
    { 80, 247, "" },
    { 90, 262, "" },
    { 100, 278, "100Hz" },
    { 200, 356, "200Hz" },
    { 300, 411, "300Hz" },
    { 400, 452, "" },
    { 500, 477, "500Hz" },
    { 600, 493, "" },
    { 700, 508, "" },
    { 800, 524, "" },
    { 900, 539, "" },
    { 1000, 555, "1KHz" },
    { 2000, 632, "2KHz" },
    { 3000, 687, "3KHz" },
    { 4000, 728, "" },
    { 5000, 753, "5KHz" },
    { 6000, 769, "" },
    { 7000, 784, "" },
    { 8000, 800, "" },
    { 9000, 815, "" },
    { 10000, 831, "10KHz" },
    { 20000, 915, "20KHz" },
    { 21000, 959, "" },
} };

const std::array<TickSpec, kGainTickCount> kGainTicks { {
    { -12, 0, "-12dB" },
    { -9, 18, "-9dB" },
    { -6, 37, "-6dB" },
    { -3, 57, "-3dB" },
    { 0, 75, "0dB" },
    { 3, 95, "3dB" },
    { 6, 114, "6dB" },
    { 9, 134, "9dB" },
    { 12, 154, "12dB" },
} };

// Over consecutive ticks, the first pair around `pos` by pixel gives the
// value; NaN outside. `closedTop` decides whether the last pixel counts.
double valueAt(const std::vector<std::unique_ptr<CoordinatePointInfo>>& ticks, int pos, bool closedTop)
{
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const CoordinatePointInfo& a = *ticks[i - 1];
        const CoordinatePointInfo& b = *ticks[i];
        const bool inside = a.pixel() <= pos && (closedTop ? pos <= b.pixel() : pos < b.pixel());
        if (!inside)
            continue;
        if (b.pixel() == a.pixel())
            return a.value();
        return double(a.value())
            + (double(b.value()) - double(a.value())) * double(pos - a.pixel())
            / double(b.pixel() - a.pixel());
    }
    return kNaN;
}

// Pixel of a value over the ticks, from the axis origin; NaN when the value
// lies in no pair.
double pixelAt(const std::vector<std::unique_ptr<CoordinatePointInfo>>& ticks, float value)
{
    const double v = value;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const CoordinatePointInfo& a = *ticks[i - 1];
        const CoordinatePointInfo& b = *ticks[i];
        if (double(a.value()) <= v && v <= double(b.value())) {
            return a.pixel()
                + (v - double(a.value())) / (double(b.value()) - double(a.value())) * (b.pixel() - a.pixel());
        }
    }
    return kNaN;
}

constexpr int kCurvePenPx = 2;

QPen curvePen(const QColor& colour)
{
    return QPen(colour, kCurvePenPx, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The runs' column clips meet on whole device pixels only under a
// whole-number scale; under any other two runs could share a pixel column.
bool runsFitDevice(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() == std::floor(t.m11())
        && t.m22() == std::floor(t.m22());
}

} // namespace

const std::array<TickSpec, kFreqTickCount>& freqTickTable()
{
    return kFreqTicks;
}

const std::array<TickSpec, kGainTickCount>& gainTickTable()
{
    return kGainTicks;
}

CurveData::CurveData(int channel, QObject* parent)
    : QObject(parent)
    , m_widgetNum(channel)
{
}

CurveData::~CurveData() = default;

void CurveData::setFreqType(int type)
{
    m_freqType = type;
    qDebug() << "m_widgetNum" << m_widgetNum << "type" << type;
}

PlotGeometry CurveData::plotGeometryFor(int width, int height)
{
    // Products formed in double and truncated toward zero.
    PlotGeometry g;
    g.plotWidth = int(width * kFreqAxisUnits / kDesignWidth);
    g.plotHeight = int(height * kGainAxisUnits / kDesignHeight);
    g.top = int(height * kTopUnits / kDesignHeight);
    g.bottomMargin = int(height * kBottomUnits / kDesignHeight);
    g.left = int(width * kLeftUnits / kDesignWidth);
    g.rightMargin = int(width * 0.0);
    return g;
}

int CurveData::freqTickPixel(int width, int p)
{
    const double r = p / kFreqAxisUnits;
    return int(width * r * kFreqAxisUnits / kDesignWidth);
}

int CurveData::gainTickPixel(int height, int p)
{
    const double r = p / kGainAxisUnits;
    return int(height * r * kGainAxisUnits / kDesignHeight);
}

void CurveData::setupGeometry(int width, int height)
{
    const PlotGeometry g = plotGeometryFor(width, height);
    clearTicks();
    setPlotGeometry(g.top, g.bottomMargin, g.left, g.rightMargin, g.plotWidth, g.plotHeight, 0,
        kHighestFreqHz, int(kLowestGainDb), int(kHighestGainDb));
    for (const TickSpec& t : kFreqTicks) {
        addTick(float(t.p / kFreqAxisUnits), freqTickPixel(width, t.p), g.plotHeight,
            QString::fromLatin1(t.label), TICK_AXIS_FREQ, t.value);
    }
    for (const TickSpec& t : kGainTicks) {
        addTick(float(t.p / kGainAxisUnits), gainTickPixel(height, t.p), g.plotHeight,
            QString::fromLatin1(t.label), TICK_AXIS_GAIN, t.value);
    }
    buildSamples();
}

void CurveData::clearTicks()
{
    m_freqTicks.clear();
    m_gainTicks.clear();
    touch();
}

void CurveData::setPlotGeometry(int top, int bottomMargin, int left, int rightMargin, int plotWidth,
    int plotHeight, int lowestHz, int highestHz, int lowestDb, int highestDb)
{
    m_top = top;
    m_bottomMargin = bottomMargin;
    m_left = left;
    m_rightMargin = rightMargin;
    m_plotWidth = plotWidth;
    m_plotHeight = plotHeight;
    m_lowestFreq = lowestHz;
    m_highestFreq = highestHz;
    m_lowestGain = lowestDb;
    m_highestGain = highestDb;
    touch();
}

void CurveData::addTick(float ratio, int pixel, int plotHeight, const QString& label, int axis, float value)
{
    auto make
        = [&] { return std::make_unique<CoordinatePointInfo>(ratio, pixel, plotHeight, label, axis, value); };
    if (axis == TICK_AXIS_GAIN) {
        m_gainTicks.push_back(make());
    } else if (axis == TICK_AXIS_BOTH) {
        m_freqTicks.push_back(make());
        m_gainTicks.push_back(make());
    } else {
        m_freqTicks.push_back(make());
    }
    touch();
}

void CurveData::buildSamples()
{
    const float step = float(double(m_plotWidth) / kSampleSpan);
    // Every point samples the same frequencies: they are worked out once,
    // and each point takes them in one go.
    std::array<CurveSample, kSampleCount> fresh {};
    bool freshMade = false;
    for (auto& entry : m_points) {
        EQPointInfo& point = *entry.second;
        if (!point.samplesBuilt()) {
            if (!freshMade) {
                for (int i = 0; i < kSampleCount; ++i)
                    fresh[std::size_t(i)].freq = float(offsetToFreq(int(double(i) * double(step))));
                freshMade = true;
            }
            point.appendSamples(fresh.data(), kSampleCount);
        }
        // Frequencies stay as first built; a new geometry moves only x.
        point.placeSamples(m_left, step);
    }
}

PlotGeometry CurveData::geometry() const
{
    PlotGeometry g;
    g.top = m_top;
    g.bottomMargin = m_bottomMargin;
    g.left = m_left;
    g.rightMargin = m_rightMargin;
    g.plotWidth = m_plotWidth;
    g.plotHeight = m_plotHeight;
    return g;
}

double CurveData::freqToX(float hz) const
{
    if (std::isnan(hz) || double(hz) < m_lowestFreq)
        return m_left;
    if (double(hz) > m_highestFreq)
        return m_left + m_plotWidth;
    const double p = pixelAt(m_freqTicks, hz);
    return std::isnan(p) ? double(m_left) : m_left + p;
}

double CurveData::gainToY(float db) const
{
    if (std::isnan(db))
        db = 0.0f;
    if (double(db) < m_lowestGain)
        return m_top + m_plotHeight + 1;
    if (double(db) > m_highestGain)
        return m_top - 1;
    const double p = pixelAt(m_gainTicks, db);
    return std::isnan(p) ? double(m_top + m_plotHeight) : m_top + m_plotHeight - p;
}

double CurveData::xToFreq(int x) const
{
    return valueAt(m_freqTicks, x - m_left, true);
}

double CurveData::yToGain(int y) const
{
    return valueAt(m_gainTicks, m_top + m_plotHeight - y, true);
}

double CurveData::offsetToFreq(int offset) const
{
    return valueAt(m_freqTicks, offset, false);
}

EQPointInfo* CurveData::addPoint(int key, int id)
{
    auto point = std::make_unique<EQPointInfo>(key, id);
    EQPointInfo* raw = point.get();
    m_points[key] = std::move(point);
    touch();
    return raw;
}

EQPointInfo* CurveData::pointInfo(int key) const
{
    const auto it = m_points.find(key);
    return it == m_points.end() ? nullptr : it->second.get();
}

const CurveInfo* CurveData::pointData(int key) const
{
    const EQPointInfo* point = pointInfo(key);
    return point ? &point->data() : nullptr;
}

void CurveData::setPoint(int key, int id, int curveType, float q, float gain, float freq, float reserved,
    int filterType, int slopeIndex)
{
    if (EQPointInfo* point = pointInfo(key))
        point->setParams(id, curveType, q, gain, freq, reserved, filterType, slopeIndex);
}

void CurveData::setPointLike(const EQPointInfo& done, int curveType, float q, float gain, float freq,
    float reserved, int filterType, int slopeIndex)
{
    if (EQPointInfo* point = pointInfo(done.key()))
        point->setParamsLike(done, curveType, q, gain, freq, reserved, filterType, slopeIndex);
}

void CurveData::freezePoint(int key)
{
    if (EQPointInfo* point = pointInfo(key))
        point->freeze();
}

void CurveData::unfreezePoint(int key)
{
    if (EQPointInfo* point = pointInfo(key))
        point->unfreeze();
}

std::vector<int> CurveData::pointKeys() const
{
    std::vector<int> keys;
    keys.reserve(m_points.size());
    for (const auto& entry : m_points)
        keys.push_back(entry.first);
    return keys;
}

bool CurveData::summedCurve(ShapeArray& sums) const
{
    sums.fill(0.0f);
    bool any = false;
    for (const auto& entry : m_points) {
        const EQPointInfo& point = *entry.second;
        if (point.sampleCount() < kSampleCount)
            continue;
        any = true;
        for (int i = 0; i < kSampleCount; ++i)
            sums[std::size_t(i)] += point.sampleDb(i);
    }
    const float lo = float(m_lowestGain);
    const float hi = float(m_highestGain);
    for (float& v : sums) {
        if (v > hi)
            v = hi;
        else if (v < lo)
            v = lo;
    }
    return any;
}

quint64 CurveData::revision() const
{
    // Every revision is new when taken, so the newest one changes with
    // every write to this model or to any of its points.
    quint64 newest = m_ownRevision;
    for (const auto& entry : m_points)
        newest = std::max(newest, entry.second->revision());
    return newest;
}

const QPolygonF& CurveData::curvePolygon()
{
    const quint64 now = revision();
    if (now == m_curveRevision)
        return m_curve;
    m_curveRevision = now;
    buildCurvePolygon(m_curve);
    return m_curve;
}

void CurveData::buildCurvePolygon(QPolygonF& out) const
{
    ShapeArray sums;
    const EQPointInfo* last = nullptr;
    for (const auto& entry : m_points) {
        if (entry.second->sampleCount() >= kSampleCount)
            last = entry.second.get();
    }
    if (!last || !summedCurve(sums)) {
        out.clear();
        return;
    }
    out.resize(kSampleCount);
    for (int i = 0; i < kSampleCount; ++i)
        out[i] = QPointF(last->sample(i)->x, gainToY(sums[std::size_t(i)]));
}

void CurveData::drawGrid(
    QPaintDevice* target, const QColor& gridColor, const QFont& font, const QColor& labelColor) const
{
    QPainter painter(target);
    const int bottom = m_top + m_plotHeight;
    // Each line as the rectangle a 1-pixel square-capped pen covers, at
    // any scale the same pixels: the raster engine strokes a line some
    // fifty times slower than it fills a rectangle.
    const QBrush grid(gridColor);
    for (const auto& t : m_freqTicks)
        painter.fillRect(QRectF(m_left + t->pixel() - 0.5, m_top - 0.5, 1, bottom - m_top + 1), grid);
    for (const auto& t : m_gainTicks)
        painter.fillRect(QRectF(m_left - 0.5, bottom - t->pixel() - 0.5, m_plotWidth + 1, 1), grid);

    painter.setFont(font);
    painter.setPen(labelColor);
    for (const AxisLabel& label : axisLabels(painter.fontMetrics()))
        painter.drawText(label.origin, label.text);
}

std::vector<AxisLabel> CurveData::axisLabels(const QFontMetrics& metrics) const
{
    std::vector<AxisLabel> labels;
    const int bottom = m_top + m_plotHeight;
    // A line under the plot, but never lower than the canvas keeps the ink:
    // a font whose line is tall for its glyphs, or a wide window, whose
    // labels grow with its width, would push them off the canvas's foot.
    int inkBelowBaseline = 0;
    for (const auto& t : m_freqTicks) {
        if (!t->label().isEmpty())
            inkBelowBaseline = qMax(inkBelowBaseline, metrics.tightBoundingRect(t->label()).bottom());
    }
    const int lastRow = bottom + m_bottomMargin - 1;
    const int freqBaseline = qMin(bottom + metrics.height(), lastRow - inkBelowBaseline);
    for (const auto& t : m_freqTicks) {
        if (t->label().isEmpty())
            continue;
        const int w = metrics.horizontalAdvance(t->label());
        labels.push_back({ t->label(), QPoint(m_left + t->pixel() - w / 2, freqBaseline) });
    }
    for (const auto& t : m_gainTicks) {
        if (t->label().isEmpty())
            continue;
        const int w = metrics.horizontalAdvance(t->label());
        labels.push_back({ t->label(), QPoint(m_left - w - 2, bottom + metrics.ascent() / 2 - t->pixel()) });
    }
    return labels;
}

void CurveData::drawCurve(QPaintDevice* target, const QColor& curveColor, const QColor& fillColor, bool fill)
{
    const QPolygonF& curve = curvePolygon();
    if (curve.isEmpty())
        return;
    QPainter painter(target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect plot(m_left, m_top + 1, m_plotWidth, m_plotHeight - 2);
    painter.setClipRect(plot, Qt::ReplaceClip);
    painter.save();
    if (runsFitDevice(painter)) {
        if (m_strokeRevision != m_curveRevision || m_strokePlot != plot)
            buildStrokeRuns(plot);
        const QBrush brush(curveColor, Qt::SolidPattern);
        for (const StrokeRun& run : m_strokeRuns) {
            painter.setClipRect(run.columns, Qt::ReplaceClip);
            painter.fillPath(run.outline, brush);
        }
    } else {
        painter.setPen(curvePen(curveColor));
        // Strokes as a path of the same points would, without building one.
        painter.drawPolyline(curve);
    }
    painter.restore();
    if (fill) {
        QPainterPath path;
        path.addPolygon(curve);
        const double floorY = gainToY(kLowestGainDb) - 1;
        path.lineTo(curve.last().x(), floorY);
        path.lineTo(curve.first().x(), floorY);
        path.lineTo(curve.first());
        painter.fillPath(path, QBrush(fillColor, Qt::SolidPattern));
    }
}

void CurveData::buildStrokeRuns(const QRect& plot)
{
    m_strokeRevision = m_curveRevision;
    m_strokePlot = plot;
    // The members of a link group draw one curve: the last outlines built,
    // whichever model built them, serve every equal curve on the same plot
    // (the paths are shared, not copied). The points are copied: sharing
    // the polygon would make the model reallocate it on its next change.
    struct LastStroked {
        QRect plot;
        std::vector<QPointF> curve;
        std::vector<StrokeRun> runs;
    };
    static LastStroked last;
    if (last.plot == plot
        && std::equal(last.curve.cbegin(), last.curve.cend(), m_curve.cbegin(), m_curve.cend())) {
        m_strokeRuns = last.runs;
        return;
    }
    m_strokeRuns.clear();
    buildOwnStrokeRuns(plot);
    last.plot = plot;
    last.curve.assign(m_curve.cbegin(), m_curve.cend());
    last.runs = m_strokeRuns;
}

void CurveData::buildOwnStrokeRuns(const QRect& plot)
{
    // The pixels are those of one stroke of the whole polyline, cut into
    // runs of a few dozen segments, each clipped to its own pixel columns
    // and carrying every segment that reaches into them, so that each run's
    // caps and cut joins fall outside its clip. The short outlines fill in
    // far less time than one long outline (measured at 970 and 1940 pixels
    // wide). The outlines are kept, so a curve drawn twice (its own and as
    // an overlay) is stroked once per change.
    constexpr int kRunSegments = 32;
    // Half the pen, its square cap or bevel, and a pixel of antialiasing.
    constexpr double kReachPx = 3.0;
    const QPainterPathStroker stroker(curvePen(Qt::black));
    const QPolygonF& curve = m_curve;
    const int n = curve.size();
    auto addRun = [&](const QRect& columns, int from, int to) {
        QPainterPath line;
        line.moveTo(curve[from]);
        for (int i = from + 1; i <= to; ++i)
            line.lineTo(curve[i]);
        m_strokeRuns.push_back({ columns, stroker.createStroke(line) });
    };
    const bool ascending = std::is_sorted(
        curve.cbegin(), curve.cend(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    if (n < 2 || !ascending) {
        if (n >= 1)
            addRun(plot, 0, n - 1);
        return;
    }
    int column = plot.left();
    for (int first = 0; first < n - 1; first += kRunSegments) {
        const int last = std::min(first + kRunSegments, n - 1);
        const int end = last == n - 1 ? plot.left() + plot.width() : int(std::floor(curve[last].x()));
        if (end <= column)
            continue;
        int from = first;
        while (from > 0 && curve[from].x() > column - kReachPx)
            --from;
        int to = last;
        while (to < n - 1 && curve[to].x() < end + kReachPx)
            ++to;
        addRun(QRect(column, plot.top(), end - column, plot.height()) & plot, from, to);
        column = end;
    }
}

ButtonLimits CurveData::bandButtonLimits(int w, int h) const
{
    ButtonLimits l;
    l.minX = int(freqToX(kBandFreqMinHz) - w / 2);
    l.maxX = int(freqToX(kBandFreqMaxHz) - w / 2 + 1);
    l.minY = m_top - h / 2;
    l.maxY = m_top + m_plotHeight - h / 2;
    return l;
}

float CurveData::crossoverFreq(int key, float fallback) const
{
    const CurveInfo* info = pointData(key);
    return info ? info->freq : fallback;
}

int CurveData::crossoverY(int h) const
{
    return int(gainToY(kCrossoverRowDb) - h / 2);
}

ButtonLimits CurveData::crossoverButtonLimits(int w, int h) const
{
    ButtonLimits l;
    l.minX = int(freqToX(crossoverFreq(HPF_POINT_KEY, kBandFreqMinHz)) - w / 2);
    l.maxX = int(freqToX(crossoverFreq(LPF_POINT_KEY, kBandFreqMaxHz)) - w / 2 + 1);
    l.minY = l.maxY = crossoverY(h);
    return l;
}

ButtonLimits CurveData::highPassButtonLimits(int w, int h) const
{
    ButtonLimits l;
    l.minX = int(freqToX(kBandFreqMinHz) - w / 2);
    l.maxX = int(freqToX(crossoverFreq(LPF_POINT_KEY, kBandFreqMaxHz)) - w / 2);
    l.minY = l.maxY = crossoverY(h);
    return l;
}

ButtonLimits CurveData::lowPassButtonLimits(int w, int h) const
{
    ButtonLimits l;
    l.minX = int(freqToX(crossoverFreq(HPF_POINT_KEY, kBandFreqMinHz)) - w / 2);
    l.maxX = int(freqToX(kBandFreqMaxHz) - w / 2 + 1);
    l.minY = l.maxY = crossoverY(h);
    return l;
}

void CurveData::on_dataChanged(int, int, CurveInfo) { }
