/*
 * Holds one curve point's parameters and samples, and works out the samples' dB values again when
 * the parameters change. setParams and setParamsLike store the values, then refill db in place;
 * without samples they only store. A move by placeSamples is merely noted and carried out by the
 * next read or write that needs the columns. Every change to the samples ends in touch, so a curve
 * built from an older state can be told by its revision.
 */
#include "ui/curve/EQPointInfo.h"

#include <algorithm>
#include <atomic>

quint64 nextCurveRevision()
{
    // The first call returns 1, so 0 is never handed out; the atomic increment keeps values unique
    // across threads too.
    static std::atomic<quint64> last { 0 };
    return ++last;
}

EQPointInfo::EQPointInfo(int key, int id, QObject* parent)
    : QObject(parent)
    , m_key(key)
{
    m_info.id = id;
    touch();
}

EQPointInfo::~EQPointInfo() = default;

void EQPointInfo::appendSample(const CurveSample& sample)
{
    // A waiting placement covers the samples held when it runs, so it must run before the count
    // grows or it would move the new sample too.
    placePending();
    if (!m_block)
        m_block = std::make_unique<CurveSample[]>(kSampleCount);
    if (m_sampleCount >= kSampleCount)
        return;
    m_block[static_cast<std::size_t>(m_sampleCount++)] = sample;
    m_samplesBuilt = true;
    touch();
}

void EQPointInfo::appendSamples(const CurveSample* samples, int count)
{
    placePending();
    if (!m_block)
        m_block = std::make_unique<CurveSample[]>(kSampleCount);
    // With 500 samples held, a count of 100 is cut to 12; a negative count copies nothing.
    const int n = qBound(0, count, kSampleCount - m_sampleCount);
    std::copy(samples, samples + n, m_block.get() + m_sampleCount);
    m_sampleCount += n;
    if (n > 0)
        m_samplesBuilt = true;
    touch();
}

void EQPointInfo::clearSamples()
{
    m_placePending = false;
    m_sampleCount = 0;
    touch();
}

void EQPointInfo::placeSample(int index, float x)
{
    placePending();
    CurveSample& s = m_block[static_cast<std::size_t>(index)];
    s.x = x;
    s.y = 0.0f;
    touch();
}

void EQPointInfo::placeSamples(int left, float step)
{
    m_placeLeft = left;
    m_placeStep = step;
    // An empty list leaves nothing waiting, so placeNow never meets a missing block.
    m_placePending = m_sampleCount > 0;
    touch();
}

void EQPointInfo::placeNow() const
{
    m_placePending = false;
    for (int i = 0; i < m_sampleCount; ++i) {
        CurveSample& s = m_block[static_cast<std::size_t>(i)];
        // Worked out from the index, not by adding up steps, so rounding does not build up: left
        // 10 and step 1.5 put sample 4 at 16.
        s.x = float(m_placeLeft + double(i) * double(m_placeStep));
        s.y = 0.0f;
    }
}

void EQPointInfo::touch()
{
    m_revision = nextCurveRevision();
}

void EQPointInfo::setParams(
    int, int curveType, float q, float gain, float freq, float reserved, int filterType, int slopeIndex)
{
    if (m_frozen)
        return;
    storeParams(curveType, q, gain, freq, reserved, filterType, slopeIndex);
    applyShape();
}

void EQPointInfo::setParamsLike(const EQPointInfo& done, int curveType, float q, float gain, float freq,
    float reserved, int filterType, int slopeIndex)
{
    // Values sent while frozen are dropped, not kept for unfreeze.
    if (m_frozen)
        return;
    storeParams(curveType, q, gain, freq, reserved, filterType, slopeIndex);
    if (!sameShapeAs(done)) {
        applyShape();
        return;
    }
    for (int i = 0; i < m_sampleCount; ++i)
        m_block[static_cast<std::size_t>(i)].db = done.m_block[static_cast<std::size_t>(i)].db;
    touch();
}

void EQPointInfo::storeParams(
    int curveType, float q, float gain, float freq, float reserved, int filterType, int slopeIndex)
{
    m_info.curveType = curveType;
    m_info.q = q;
    m_info.gain = gain;
    m_info.freq = freq;
    m_info.reserved = reserved;
    m_info.filterType = filterType;
    m_info.slopeIndex = slopeIndex;
}

bool EQPointInfo::sameShapeAs(const EQPointInfo& other) const
{
    // The response depends on these four and on where the samples lie.
    const CurveInfo& o = other.m_info;
    // The point itself is refused: its new parameters would match themselves and the old dB values
    // would stay.
    if (&other == this || o.curveType != m_info.curveType || o.q != m_info.q || o.gain != m_info.gain
        || o.freq != m_info.freq || other.sampleCount() != sampleCount() || sampleCount() == 0)
        return false;
    for (int i = 0; i < m_sampleCount; ++i) {
        if (other.m_block[static_cast<std::size_t>(i)].freq != m_block[static_cast<std::size_t>(i)].freq)
            return false;
    }
    return true;
}

void EQPointInfo::recompute()
{
    if (!m_frozen)
        applyShape();
}

void EQPointInfo::applyShape()
{
    if (m_sampleCount == 0)
        return;
    // Outside the samples the search gives -1; index 0 then stands in.
    const int centre = qMax(0, nearestSampleIndex(m_info.freq));
    ShapeArray out;
    computeResponse(m_info.curveType, m_info.freq, m_info.gain, m_info.q, centre, out);
    const int n = qMin(sampleCount(), kSampleCount);
    for (int i = 0; i < n; ++i)
        m_block[static_cast<std::size_t>(i)].db = out[static_cast<std::size_t>(i)];
    touch();
}

int EQPointInfo::nearestSampleIndex(double f) const
{
    const int n = sampleCount();
    for (int i = 1; i < n; ++i) {
        const double lo = m_block[static_cast<std::size_t>(i - 1)].freq;
        const double hi = m_block[static_cast<std::size_t>(i)].freq;
        // Needs ascending frequencies. Between 100 and 110 Hz, 105 gives the lower index and 106
        // the upper.
        if (lo <= f && f < hi)
            return (f - lo <= hi - f) ? i - 1 : i;
    }
    return -1;
}
