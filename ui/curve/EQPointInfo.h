#pragma once

#include "ui/curve/BandResponse.h"
#include "ui/curve/CurveInfo.h"

#include <QObject>
#include <QtGlobal>
#include <memory>
#include <vector>

// One display sample of one point: its pixel column, its frequency and the
// point's shape value there.
struct CurveSample {
    float x = 0.0f;
    float y = 0.0f; // always 0
    float freq = 0.0f; // Hz
    float db = 0.0f;
};

// One curve point (a band or a crossover point) with its parameters and its
// 512 samples. The samples are one block allocated with the first sample;
// the list holds pointers into it, so a recomputation allocates nothing.
// Samples are written only through the point's own members, each of which
// takes a new revision, so that the curve built from them can be cached.
class EQPointInfo : public QObject
{
    Q_OBJECT
public:
    EQPointInfo(int key, int id, QObject* parent = nullptr);
    ~EQPointInfo() override;

    const CurveInfo& data() const { return m_info; }
    int key() const { return m_key; }

    // index below sampleCount().
    const CurveSample* sample(int index) const
    {
        placePending();
        return &m_block[static_cast<std::size_t>(index)];
    }
    int sampleCount() const { return m_sampleCount; }
    // The samples in index order, contiguous; null before the first append.
    const CurveSample* samples() const
    {
        placePending();
        return m_block.get();
    }
    // Sample `index`'s response, dB (index below sampleCount()).
    float sampleDb(int index) const { return m_block[static_cast<std::size_t>(index)].db; }
    bool samplesBuilt() const { return m_samplesBuilt; }
    // Copies the sample into the point's block; beyond 512 samples nothing
    // is appended.
    void appendSample(const CurveSample& sample);
    // The same for `count` samples in order, taking one revision for all.
    void appendSamples(const CurveSample* samples, int count);
    // Empties the list; samplesBuilt stays as it was.
    void clearSamples();
    // Moves sample `index` (below sampleCount()) to column x of the plot.
    void placeSample(int index, float x);
    // placeSample for every sample: sample i at left + i * step. Done when
    // a sample is next read: a resize sets up every channel's model, and
    // of its points' samples only one point's columns are drawn.
    void placeSamples(int left, float step);
    // Changes with every write to a sample; never the same value for two
    // different states of any point in the program.
    quint64 revision() const { return m_revision; }

    // The first argument is dropped: a point's id never changes.
    void setParams(int ignoredId, int curveType, float q, float gain, float freq, float reserved,
        int filterType, int slopeIndex);
    // As setParams, taking the shape from `done` where it was worked out for
    // the same values over the same frequencies, as a link group's members
    // are: a drag step then computes one response, not one a member.
    void setParamsLike(const EQPointInfo& done, int curveType, float q, float gain, float freq,
        float reserved, int filterType, int slopeIndex);
    void recompute();

    void freeze() { m_frozen = true; }
    void unfreeze() { m_frozen = false; }
    bool isFrozen() const { return m_frozen; }

    // Index of the sample whose frequency is nearest f (a tie goes to the
    // lower index); -1 below the first, at or above the last, for NaN and
    // with fewer than two samples.
    int nearestSampleIndex(double f) const;

private:
    void storeParams(
        int curveType, float q, float gain, float freq, float reserved, int filterType, int slopeIndex);
    void applyShape();
    bool sameShapeAs(const EQPointInfo& other) const;
    void touch();
    // Carries out the last placeSamples; the samples' values stay what they
    // were asked to be, so a read may do it (GUI thread only, as the model).
    void placePending() const
    {
        if (m_placePending)
            placeNow();
    }
    void placeNow() const;

    CurveInfo m_info;
    bool m_samplesBuilt = false;
    int m_key = 0;
    bool m_frozen = false;
    // Sample i is m_block[i]: the samples are appended in order, so no list
    // of pointers is kept (it took half as much again as the samples).
    int m_sampleCount = 0;
    std::unique_ptr<CurveSample[]> m_block;
    mutable bool m_placePending = false;
    int m_placeLeft = 0;
    float m_placeStep = 0.0f;
    quint64 m_revision = 0;
};

// A revision no object has had before (curve points and models draw from
// the same sequence, so a revision also tells which object it came from).
quint64 nextCurveRevision();
