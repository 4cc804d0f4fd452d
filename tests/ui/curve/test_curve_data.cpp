/*
 * Exercises a model of gain over frequency: CurveData maps between pixels and Hz or dB through its
 * ticks, and holds EQPointInfo objects whose samples add up to one drawn curve. The usual order is
 * to add the points, call setupGeometry so that they get their samples, and then set parameters,
 * which fill the samples in; tests that depart from it do so on purpose. Fixed expectations are
 * worked out for a 970 x 173 canvas. The caching and drawing tests instead compare revisions,
 * polygons and images with a freshly built model or a plain QPainter drawing.
 */
#include "tests/support/ProgramState.h"
#include "ui/curve/CurveData.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr int kWidth = 970;
constexpr int kHeight = 173;
// Serves both as an input and as the expected result for positions outside the plot.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A channel as the pages build it: bands 1..31 and both crossover points.
void addChannelPoints(CurveData& data)
{
    for (int key = kFirstBandKey; key <= kLastBandKey; ++key)
        data.addPoint(key, kBandPointId);
    data.addPoint(LPF_POINT_KEY, kLowPassPointId);
    data.addPoint(HPF_POINT_KEY, kHighPassPointId);
}

// Every band flat, the crossover points outside the plot.
void setFlat(CurveData& data)
{
    // With 0 dB of gain the shared 1000 Hz centre and the q have no effect on the curve.
    for (int key = kFirstBandKey; key <= kLastBandKey; ++key)
        data.setPoint(key, 0, CURVE_PEAK, 1.0f, 0.0f, 1000.0f, 0, 0, 0);
    // At 19.6 Hz and 20600 Hz the crossovers must add nothing at all: sumClampsAtTwelve expects
    // exactly 0 dB in every sample after this call, including the first one at 0 Hz and the last
    // one near 20976 Hz.
    data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_12, 0.707f, 0.0f, 19.6f, 0, 0, 0);
    data.setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_12, 0.707f, 0.0f, 20600.0f, 0, 0, 0);
}

// A shaped channel: peaks, a steep high-pass and a shelf, so that the curve
// climbs and falls across the whole plot.
void setShaped(CurveData& data)
{
    // Starts from flat so that the bands not named below are at 0 dB whatever they held before.
    setFlat(data);
    data.setPoint(3, 0, CURVE_PEAK, 8.0f, 12.0f, 40.0f, 0, 0, 0);
    data.setPoint(12, 0, CURVE_PEAK, 1.0f, -9.0f, 400.0f, 0, 0, 0);
    data.setPoint(20, 0, CURVE_PEAK, 15.0f, 11.0f, 2500.0f, 0, 0, 0);
    data.setPoint(27, 0, CURVE_HIGH_SHELF, 0.7f, 6.0f, 9000.0f, 0, 0, 0);
    data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0.0f, 60.0f, 0, 0, 0);
    data.setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_24, 0.707f, 0.0f, 15000.0f, 0, 0, 0);
}

// The writes a model's curve can see, each through its own path.
enum CurveWrite {
    WriteSetPoint,
    WritePointDirectly,
    WriteRecompute,
    WriteResize,
    WritePlotGeometry,
    WriteReplacePoint,
    WriteClearSamples,
    WriteAppendSamples,
    WriteAppendSampleBlock,
};

// Performs one write on a model prepared by buildBeforeWrite. Each case has to alter the curve
// visibly, because the caller requires a different polygon afterwards and not just a new revision.
// The function must return void, since QCOMPARE leaves it with a bare return on failure.
void applyWrite(CurveData& data, int write)
{
    switch (write) {
    case WriteSetPoint:
        data.setPoint(12, 0, CURVE_PEAK, 1.0f, 4.5f, 400.0f, 0, 0, 0);
        break;
    case WritePointDirectly:
        // Goes to the point without passing through CurveData, so the model has to notice a change
        // it was not told about.
        data.pointInfo(12)->setParams(0, CURVE_PEAK, 2.0f, -3.0f, 700.0f, 0, 0, 0);
        break;
    case WriteRecompute:
        // Band 12 still has flat samples here, although its parameters already say -9 dB;
        // recomputing brings the samples in line and so bends the curve.
        data.pointInfo(12)->recompute();
        break;
    case WriteResize:
        data.setupGeometry(1400, 250);
        break;
    case WritePlotGeometry:
        // Repeats the 14, 34, 0, 933 and 154 that geometryAndTicks finds for this canvas, and
        // makes no setupGeometry call, so the row covers a change of plot geometry without a
        // resize.
        data.setPlotGeometry(20, 14, 34, 0, 933, 154, 0, CurveData::kHighestFreqHz, -12, 12);
        break;
    case WriteReplacePoint:
        // Key 3 is already taken, so this replaces the point that carried the 12 dB peak of
        // setShaped.
        data.addPoint(3, kBandPointId); // a fresh point has no samples yet
        break;
    case WriteClearSamples:
        data.pointInfo(20)->clearSamples();
        break;
    case WriteAppendSamples: {
        EQPointInfo* band = data.pointInfo(20);
        // The samples are copied out first because clearSamples empties the block they are read
        // from.
        const std::vector<CurveSample> kept(band->samples(), band->samples() + kSampleCount);
        band->clearSamples();
        for (CurveSample sample : kept) {
            // Putting back the same values would give the old curve again and the caller's check
            // for a difference would fail; 3 dB everywhere replaces the 11 dB peak of band 20.
            sample.db = 3.0f;
            band->appendSample(sample);
        }
        break;
    }
    case WriteAppendSampleBlock: {
        EQPointInfo* band = data.pointInfo(20);
        std::vector<CurveSample> kept(band->samples(), band->samples() + kSampleCount);
        for (CurveSample& sample : kept)
            sample.db = 3.0f;
        band->clearSamples();
        // Half, then the rest and more than the block holds: the excess is dropped.
        band->appendSamples(kept.data(), kSampleCount / 2);
        // One sample more than the block takes. The vector may reallocate here, which is why
        // data() is asked for again in the next call and no earlier pointer is kept.
        kept.push_back(kept.back());
        band->appendSamples(kept.data() + kSampleCount / 2, kSampleCount / 2 + 1);
        QCOMPARE(band->sampleCount(), kSampleCount);
        break;
    }
    }
}

// The model before the write. For the recompute row the parameters come
// before the samples, which are then built flat and wait for a recompute.
void buildBeforeWrite(CurveData& data, int write)
{
    addChannelPoints(data);
    // Setting parameters while there are no samples stores them without shaping anything, and
    // setupGeometry then creates samples at 0 dB. That leaves recompute with a real change to
    // make; in the usual order below it would find the samples already filled.
    if (write == WriteRecompute) {
        setShaped(data);
        data.setupGeometry(kWidth, kHeight);
        return;
    }
    data.setupGeometry(kWidth, kHeight);
    setShaped(data);
}

// Compares a result a with an expected b. NaN is unequal even to itself, so an expected NaN needs
// its own test. If only a is NaN, the comparison with the tolerance is false and the mismatch is
// reported. A tolerance of 0 asks for equality.
bool sameOrBothNaN(double a, double b, double tolerance)
{
    if (std::isnan(b))
        return std::isnan(a);
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TestCurveData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot before each test function and again before each data row, so every
    // row begins with a reset.
    void init() { resetProgramState(); }

    // Fixes the layout the other numbers rest on. Vertically 5 + 154 + 14 fills the height of 173;
    // horizontally the plot runs from 34 to 34 + 933 = 967, three pixels short of the canvas
    // width, although the right margin reads 0.
    void geometryAndTicks()
    {
        CurveData data(1);
        data.setupGeometry(kWidth, kHeight);
        QCOMPARE(data.plotWidth(), 933);
        QCOMPARE(data.plotHeight(), 154);
        QCOMPARE(data.left(), 34);
        QCOMPARE(data.top(), 5);
        QCOMPARE(data.bottomMargin(), 14);
        QCOMPARE(data.rightMargin(), 0);

        // Offsets from the left edge of the plot. The spacing is logarithmic from 20 Hz up, about
        // 270 pixels a decade, with a first stretch of 76 pixels for 0 to 20 Hz and a last one of
        // 42 for 20000 to 21000 Hz.
        const QVector<int> freqPixels { 0, 76, 130, 170, 194, 210, 224, 240, 255, 270, 346, 400, 440, 464,
            480, 494, 510, 524, 540, 615, 669, 708, 733, 748, 763, 779, 793, 809, 891, 933 };
        // Offsets counted upwards from the bottom of the plot, one tick every 3 dB from -12 to 12.
        // Rounding makes the gaps uneven (18, 19, 20, 18 and so on), which matters because values
        // between ticks are interpolated.
        const QVector<int> gainPixels { 0, 18, 37, 57, 75, 95, 114, 134, 154 };
        // The counts are compared first so that the loops below never ask for a tick that does not
        // exist.
        QCOMPARE(data.freqTickCount(), freqPixels.size());
        QCOMPARE(data.gainTickCount(), gainPixels.size());
        for (int i = 0; i < freqPixels.size(); ++i)
            QCOMPARE(data.freqTick(i)->pixel(), freqPixels[i]);
        for (int i = 0; i < gainPixels.size(); ++i)
            QCOMPARE(data.gainTick(i)->pixel(), gainPixels[i]);
        QCOMPARE(data.freqTick(0)->ratio(), 0.0f);
        QCOMPARE(data.freqTick(29)->ratio(), 1.0f);
        QCOMPARE(data.freqTick(1)->label(), QStringLiteral("20Hz"));
        QCOMPARE(data.freqTick(18)->label(), QStringLiteral("1KHz"));
        QVERIFY(data.freqTick(2)->label().isEmpty());
        QCOMPARE(data.gainTick(0)->label(), QStringLiteral("-12dB"));
        QCOMPARE(data.gainTick(8)->plotHeight(), 154);
    }

    void ticksGoToTheirAxes()
    {
        CurveData data(1);
        data.addTick(0, 0, 10, QString(), TICK_AXIS_GAIN, 0);
        data.addTick(0, 0, 10, QString(), TICK_AXIS_BOTH, 0);
        // An axis value that is neither of the two above lands on the frequency axis: the gain
        // list gets the first two ticks, the frequency list the second and this one.
        data.addTick(0, 0, 10, QString(), 7, 0);
        QCOMPARE(data.gainTickCount(), 2);
        QCOMPARE(data.freqTickCount(), 2);
        data.clearTicks();
        QCOMPARE(data.gainTickCount() + data.freqTickCount(), 0);
    }

    // Mappings to pixels accept any input: frequencies stop at the plot edges 34 and 967, gains
    // beyond 12 dB land one pixel outside the plot, and NaN gives the left edge or the 0 dB row.
    // Mappings from pixels answer NaN outside the plot.
    void mappings_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("freqToX 20") << "freqToX" << 20.0 << 110.0 << 0.0;
        QTest::newRow("freqToX 1000") << "freqToX" << 1000.0 << 574.0 << 0.0;
        // Values between two ticks are interpolated linearly in Hz, not logarithmically: 34 + 76 *
        // 19.7 / 20 = 108.86. Likewise 20600 Hz lies 0.6 of the way from pixel 891 to 933, so 34 +
        // 891 + 25.2 = 950.2.
        QTest::newRow("freqToX 19.7") << "freqToX" << 19.7 << 108.86 << 0.005;
        QTest::newRow("freqToX 20600") << "freqToX" << 20600.0 << 950.2 << 0.05;
        QTest::newRow("freqToX -5") << "freqToX" << -5.0 << 34.0 << 0.0;
        QTest::newRow("freqToX 30000") << "freqToX" << 30000.0 << 967.0 << 0.0;
        QTest::newRow("freqToX nan") << "freqToX" << kNaN << 34.0 << 0.0;
        QTest::newRow("gainToY 0") << "gainToY" << 0.0 << 84.0 << 0.0;
        QTest::newRow("gainToY -3") << "gainToY" << -3.0 << 102.0 << 0.0;
        QTest::newRow("gainToY 12") << "gainToY" << 12.0 << 5.0 << 0.0;
        QTest::newRow("gainToY -12") << "gainToY" << -12.0 << 159.0 << 0.0;
        QTest::newRow("gainToY -12.5") << "gainToY" << -12.5 << 160.0 << 0.0;
        QTest::newRow("gainToY 12.5") << "gainToY" << 12.5 << 4.0 << 0.0;
        QTest::newRow("gainToY nan") << "gainToY" << kNaN << 84.0 << 0.0;
        QTest::newRow("xToFreq 574") << "xToFreq" << 574.0 << 1000.0 << 0.0;
        // The right edge itself still counts here, while offsetToFreq, which leaves out the left
        // margin of 34, already refuses the same column as offset 933.
        QTest::newRow("xToFreq 967") << "xToFreq" << 967.0 << 21000.0 << 0.0;
        QTest::newRow("xToFreq 968") << "xToFreq" << 968.0 << kNaN << 0.0;
        QTest::newRow("xToFreq 33") << "xToFreq" << 33.0 << kNaN << 0.0;
        QTest::newRow("yToGain 84") << "yToGain" << 84.0 << 0.0 << 0.0;
        QTest::newRow("yToGain 160") << "yToGain" << 160.0 << kNaN << 0.0;
        QTest::newRow("offsetToFreq 932") << "offsetToFreq" << 932.0 << 20976.19 << 0.005;
        QTest::newRow("offsetToFreq 933") << "offsetToFreq" << 933.0 << kNaN << 0.0;
        QTest::newRow("offsetToFreq -1") << "offsetToFreq" << -1.0 << kNaN << 0.0;
    }
    void mappings()
    {
        QFETCH(QString, mapping);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, tolerance);
        CurveData data(1);
        data.setupGeometry(kWidth, kHeight);
        double got = 0;
        if (mapping == QLatin1String("freqToX"))
            got = data.freqToX(float(in));
        else if (mapping == QLatin1String("gainToY"))
            got = data.gainToY(float(in));
        else if (mapping == QLatin1String("xToFreq"))
            got = data.xToFreq(int(in));
        else if (mapping == QLatin1String("yToGain"))
            got = data.yToGain(int(in));
        else
            got = data.offsetToFreq(int(in));
        QVERIFY2(sameOrBothNaN(got, out, tolerance), qPrintable(QString::number(got, 'f', 6)));
    }

    void samplesAndCentres()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        const EQPointInfo* band = data.pointInfo(16);
        QCOMPARE(band->sampleCount(), kSampleCount);
        // The samples span the plot in 511 steps. The step is rounded to float, slightly below 933
        // / 511, so the last sample lies just short of offset 933.
        const float step = float(933.0 / 511);
        QCOMPARE(step, 1.8258317f);
        QCOMPARE(band->sample(0)->freq, 0.0f);
        // A sample takes the frequency of its truncated pixel offset: 1.83 becomes 1, and 20 Hz /
        // 76 pixels = 0.263 Hz. In the same way the last sample falls on offset 932, hence
        // 20976.19 Hz; offset 933 would have given NaN.
        QVERIFY(std::abs(band->sample(1)->freq - 0.2631579f) <= 5e-8);
        QVERIFY(std::abs(band->sample(511)->freq - 20976.19f) <= 0.005);
        QCOMPARE(band->sample(511)->x, float(34 + 511.0 * double(step)));
        QCOMPARE(band->sample(0)->y, 0.0f);

        // 1000 Hz sits at offset 540, and 540 / 1.8258 = 295.76 rounds to 296. That sample's own
        // offset, 540.4, truncates back to 540, so it stands at exactly 1000 Hz and can show the
        // full height of a peak centred there.
        QCOMPARE(band->nearestSampleIndex(1000.0), 296);
        QCOMPARE(band->nearestSampleIndex(20.0), 42);
        QCOMPARE(band->nearestSampleIndex(20600.0), 502);

        // The shape lands on its centre sample.
        data.setPoint(16, 0, CURVE_PEAK, 1.0f, 12.0f, 1000.0f, 0, 0, 0);
        QVERIFY(std::abs(band->sample(296)->db - 12.0f) <= 5e-4);
    }

    // A second setupGeometry keeps the sample block and the frequencies from the first and moves
    // the columns alone. A sample's frequency therefore need not match the pixel it now covers,
    // and pointers into the block stay usable across the resize.
    void resizeMovesXAndKeepsFrequencies()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        const EQPointInfo* band = data.pointInfo(1);
        const float freq300 = band->sample(300)->freq;
        const CurveSample* first = band->sample(0);
        data.setupGeometry(1400, 250);
        QCOMPARE(band->sample(0), first); // reused, not rebuilt
        QCOMPARE(band->sample(300)->freq, freq300);
        const PlotGeometry g = CurveData::plotGeometryFor(1400, 250);
        QCOMPARE(data.plotWidth(), g.plotWidth);
        QCOMPARE(band->sample(511)->x, float(g.left + 511.0 * double(float(double(g.plotWidth) / 511))));
    }

    // A point places its samples' columns when they are next read: what a
    // read sees is the last placement, with the writes made after it.
    void placedSamples_showTheLastPlacementAndLaterWrites()
    {
        EQPointInfo point(1, 0);
        CurveSample s;
        for (int i = 0; i < 4; ++i) {
            s.freq = float(i);
            point.appendSample(s);
        }
        // Two placements without a read in between: the second replaces the first, so sample 3 is
        // at 20 + 3 * 3 = 29.
        point.placeSamples(10, 2.0f);
        point.placeSamples(20, 3.0f);
        QCOMPARE(point.sample(3)->x, 29.0f);

        // The waiting placement has to take effect before the single writes that follow it.
        // Applied later, at the read, it would overwrite them and give 2 and 4 instead of 100 and
        // 42.
        point.placeSamples(0, 1.0f);
        point.placeSample(2, 100.0f);
        s.x = 42.0f;
        point.appendSample(s);
        QCOMPARE(point.sample(1)->x, 1.0f);
        QCOMPARE(point.sample(2)->x, 100.0f);
        QCOMPARE(point.sample(4)->x, 42.0f);

        // Clearing must also drop the waiting placement, or the sample appended next would be
        // moved from 42 to 5.
        point.placeSamples(5, 1.0f);
        point.clearSamples();
        point.appendSample(s);
        QCOMPARE(point.samples()[0].x, 42.0f);

        // A placement is a change; reading it is not.
        const quint64 before = point.revision();
        point.placeSamples(7, 1.0f);
        // The revision has to move at the placement itself, before anything is read, since a cache
        // compares revisions to decide whether it must read at all. The read that carries the
        // placement out then leaves the revision alone.
        const quint64 placed = point.revision();
        QVERIFY(placed != before);
        QCOMPARE(point.sample(0)->x, 7.0f);
        QCOMPARE(point.revision(), placed);
    }

    void parametersBeforeTheGeometryFillLater()
    {
        CurveData data(1);
        data.addPoint(5, 0);
        data.setPoint(5, 0, CURVE_PEAK, 1.0f, 6.0f, 1000.0f, 0, 0, 0);
        QCOMPARE(data.pointInfo(5)->sampleCount(), 0);
        data.setupGeometry(kWidth, kHeight);
        // Building the samples does not apply the stored 6 dB. The setPoint below repeats the very
        // same values and must still compute, so unchanged parameters are no reason to skip the
        // work.
        QCOMPARE(data.pointInfo(5)->sample(296)->db, 0.0f);
        data.setPoint(5, 0, CURVE_PEAK, 1.0f, 6.0f, 1000.0f, 0, 0, 0);
        QVERIFY(std::abs(data.pointInfo(5)->sample(296)->db - 6.0f) <= 5e-4);
    }

    void pointsByKey()
    {
        CurveData data(4);
        addChannelPoints(data);
        // 31 bands and two crossover points.
        QCOMPARE(data.pointCount(), 33);
        QCOMPARE(data.pointData(LPF_POINT_KEY)->id, 1);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->id, 2);
        // Lookups with a key that has no point give null, and writes with such a key are ignored,
        // so callers may pass a key without checking but must check a returned pointer.
        QVERIFY(!data.pointInfo(32));
        QVERIFY(!data.pointData(2051));
        data.setPoint(99, 0, CURVE_PEAK, 1, 1, 1, 0, 0, 0); // unknown key: nothing
        data.freezePoint(99);
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0.0f, 80.0f, 0, 2, 3);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->slopeIndex, 3);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->filterType, 2);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->freq, 80.0f);
        data.freezePoint(HPF_POINT_KEY);
        // Dropped because the point is frozen; the same write is made again after unfreezing and
        // then counts.
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0.0f, 120.0f, 0, 2, 3);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->freq, 80.0f);
        data.unfreezePoint(HPF_POINT_KEY);
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0.0f, 120.0f, 0, 2, 3);
        QCOMPARE(data.pointData(HPF_POINT_KEY)->freq, 120.0f);
    }

    // The message is due on every call, also when the type stays 5. ignoreMessage fails the test
    // if its text never arrives, so it acts as an expectation here and has to stand before the
    // call that logs.
    void freqTypeLogsEveryTime()
    {
        CurveData data(7);
        QCOMPARE(data.freqType(), 5);
        QTest::ignoreMessage(QtDebugMsg, "m_widgetNum 7 type 5");
        data.setFreqType(5);
        QTest::ignoreMessage(QtDebugMsg, "m_widgetNum 7 type 2");
        data.setFreqType(2);
        QCOMPARE(data.freqType(), 2);
    }

    void buttonLimits()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_12, 0.707f, 0, 19.6f, 0, 0, 0);
        data.setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_12, 0.707f, 0, 20600.0f, 0, 0, 0);
        const ButtonLimits band = data.bandButtonLimits(16, 16);
        // Limits are for the button's top-left corner, which lies 8 pixels, half of 16, before its
        // centre. Vertically that gives 5 - 8 = -3 and 159 - 8 = 151, so the centre can reach both
        // edges of the plot.
        QCOMPARE(band.minX, 100);
        QCOMPARE(band.maxX, 943);
        QCOMPARE(band.minY, -3);
        QCOMPARE(band.maxY, 151);
        const ButtonLimits shared = data.crossoverButtonLimits(16, 16);
        // Crossover buttons cannot move vertically: both limits are the -3 dB row at y 102 less
        // half a button, 94.
        QCOMPARE(shared.minY, 94);
        QCOMPARE(shared.maxY, 94);

        // 1 kHz at x 574 and 20 Hz at x 110: trunc(x - 8), +1 at the top end.
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_12, 0.707f, 0, 20.0f, 0, 0, 0);
        data.setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_12, 0.707f, 0, 1000.0f, 0, 0, 0);
        const ButtonLimits both = data.crossoverButtonLimits(16, 16);
        QCOMPARE(both.minX, 102);
        QCOMPARE(both.maxX, 567);
        const ButtonLimits hp = data.highPassButtonLimits(16, 16);
        // Each crossover is bounded by the other one on its inner side, the high-pass at 574 - 8 =
        // 566 and the low-pass at 110 - 8 = 102. The outer limits 100 and 943 hold although the
        // points have since moved to 20 Hz and 1000 Hz.
        QCOMPARE(hp.minX, 100);
        QCOMPARE(hp.maxX, 566);
        QCOMPARE(hp.minY, 94);
        const ButtonLimits lp = data.lowPassButtonLimits(16, 16);
        QCOMPARE(lp.minX, 102);
        QCOMPARE(lp.maxX, 943);
    }

    // Worked independently: bands at 100 Hz +6 q1, 1 kHz -6 q4.3, 5 kHz +3 q2,
    // low-pass 12 dB/oct at 10 kHz, high-pass 24 dB/oct at 50 Hz (q 0.707).
    void summedChannel_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<float>("sum");
        QTest::addColumn<double>("y");
        // At both ends the crossover slopes push the sum below the range, so it is held at -12 dB,
        // the bottom row 159.
        QTest::newRow("0 clamps") << 0 << -12.0f << 159.0;
        // The y follows from interpolating between gain ticks: -5.9652 dB is 0.0348 above the -6
        // tick at 37, and 37 + 20 * 0.0348 / 3 = 37.232, so y = 159 - 37.232 = 121.768. One
        // straight scale over all 24 dB would miss this, as the ticks are not evenly spaced.
        QTest::newRow("100") << 100 << -5.9652f << 121.768;
        QTest::newRow("150") << 150 << 5.3006f << 49.430;
        QTest::newRow("200") << 200 << 1.3747f << 74.835;
        QTest::newRow("296") << 296 << -5.8354f << 120.903;
        QTest::newRow("350") << 350 << 0.1363f << 83.091;
        QTest::newRow("400") << 400 << 2.5709f << 66.861;
        QTest::newRow("450") << 450 << -3.6769f << 106.513;
        QTest::newRow("511 clamps") << 511 << -12.0f << 159.0;
    }
    void summedChannel()
    {
        QFETCH(int, sample);
        QFETCH(float, sum);
        QFETCH(double, y);
        CurveData data(1);
        data.addPoint(1, 0);
        data.addPoint(2, 0);
        data.addPoint(3, 0);
        data.addPoint(LPF_POINT_KEY, 1);
        data.addPoint(HPF_POINT_KEY, 2);
        data.setupGeometry(kWidth, kHeight);
        data.setPoint(1, 0, CURVE_PEAK, 1.0f, 6.0f, 100.0f, 0, 0, 0);
        data.setPoint(2, 0, CURVE_PEAK, 4.3f, -6.0f, 1000.0f, 0, 0, 0);
        data.setPoint(3, 0, CURVE_PEAK, 2.0f, 3.0f, 5000.0f, 0, 0, 0);
        data.setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_12, 0.707f, 0.0f, 10000.0f, 0, 0, 0);
        data.setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0.0f, 50.0f, 0, 0, 0);
        ShapeArray sums;
        QVERIFY(data.summedCurve(sums));
        QVERIFY2(std::abs(sums[sample] - sum) <= 5e-4, qPrintable(QString::number(sums[sample], 'f', 5)));
        const QPolygonF& curve = data.curvePolygon();
        QCOMPARE(curve.size(), kSampleCount);
        QVERIFY2(
            std::abs(curve[sample].y() - y) <= 5e-4, qPrintable(QString::number(curve[sample].y(), 'f', 4)));
        QCOMPARE(curve[sample].x(), double(data.pointInfo(1)->sample(sample)->x));
    }

    void sumClampsAtTwelve()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        setFlat(data);
        ShapeArray sums;
        QVERIFY(data.summedCurve(sums));
        for (float v : sums)
            QCOMPARE(v, 0.0f);
        // Two peaks on the same centre add up to 18 dB there, which is cut to 12 and so drawn on
        // the top row, y 5.
        data.setPoint(4, 0, CURVE_PEAK, 1.0f, 12.0f, 1000.0f, 0, 0, 0);
        data.setPoint(9, 0, CURVE_PEAK, 1.0f, 6.0f, 1000.0f, 0, 0, 0);
        QVERIFY(data.summedCurve(sums));
        QCOMPARE(sums[296], 12.0f);
        QCOMPARE(data.curvePolygon()[296].y(), 5.0);
    }

    void flatChannelDrawsOnTheZeroRow()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        setFlat(data);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::black);
        data.drawCurve(&image, Qt::white, Qt::red, false);
        const int x = 500;
        // The stroke is antialiased, so the test asks for a bright pixel rather than pure white.
        // Four rows above and below, beyond the reach of a 2-pixel pen, the background must be
        // untouched.
        QVERIFY(qRed(image.pixel(x, 84)) > 200);
        QCOMPARE(image.pixel(x, 80), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(x, 88), qRgb(0, 0, 0));
        // Nothing outside the clip: the plot's left edge starts at 34.
        QCOMPARE(image.pixel(20, 84), qRgb(0, 0, 0));

        image.fill(Qt::black);
        data.drawCurve(&image, Qt::white, Qt::red, true);
        // With the last argument true the area below the curve is filled in the second colour, and
        // the area above stays as it was.
        QCOMPARE(image.pixel(x, 120), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(x, 40), qRgb(0, 0, 0));
    }

    // Without setupGeometry the points have no samples, so even a filled draw must leave the image
    // alone.
    void modelWithoutSamplesDrawsNothing()
    {
        CurveData data(1);
        addChannelPoints(data);
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::black);
        data.drawCurve(&image, Qt::white, Qt::red, true);
        QVERIFY(data.curvePolygon().isEmpty());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));
        }
    }

    // The model keeps its curve between paints: every path that writes a
    // sample, the ticks or the plot must make it build the curve anew.
    void curvePolygon_followsEveryWrite_data()
    {
        QTest::addColumn<int>("write");
        QTest::newRow("setPoint") << int(WriteSetPoint);
        QTest::newRow("point's own setParams") << int(WritePointDirectly);
        QTest::newRow("recompute") << int(WriteRecompute);
        QTest::newRow("resize") << int(WriteResize);
        QTest::newRow("plot geometry alone") << int(WritePlotGeometry);
        QTest::newRow("point replaced") << int(WriteReplacePoint);
        QTest::newRow("samples cleared") << int(WriteClearSamples);
        QTest::newRow("samples appended") << int(WriteAppendSamples);
        QTest::newRow("samples appended as blocks") << int(WriteAppendSampleBlock);
    }

    void curvePolygon_followsEveryWrite()
    {
        QFETCH(int, write);
        CurveData data(1);
        buildBeforeWrite(data, write);
        // A copy, since curvePolygon hands out a reference to the polygon the model keeps; a
        // reference would show the new curve after the write and the comparison below would mean
        // nothing.
        const QPolygonF before = data.curvePolygon();
        QCOMPARE(data.curvePolygon(), before); // cached: the same again
        const quint64 revision = data.revision();

        applyWrite(data, write);
        QVERIFY(data.revision() != revision);
        const QPolygonF after = data.curvePolygon();
        QVERIFY(after != before);

        // A model that never built its curve before the write is the truth.
        CurveData fresh(1);
        buildBeforeWrite(fresh, write);
        applyWrite(fresh, write);
        QCOMPARE(after, fresh.curvePolygon());
    }

    void curvePolygon_unchangedByReadsAndFrozenWrites()
    {
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(kWidth, kHeight);
        setShaped(data);
        const QPolygonF before = data.curvePolygon();
        const quint64 revision = data.revision();
        data.freezePoint(12);
        // Would lift band 12 from -9 to 9 dB if the point were not frozen, so a write that slipped
        // through would show in both checks below.
        data.setPoint(12, 0, CURVE_PEAK, 1.0f, 9.0f, 400.0f, 0, 0, 0);
        ShapeArray sums;
        QVERIFY(data.summedCurve(sums));
        QCOMPARE(data.revision(), revision);
        QCOMPARE(data.curvePolygon(), before);
        // Two models never share a revision, so a canvas can tell them apart.
        CurveData other(1);
        addChannelPoints(other);
        other.setupGeometry(kWidth, kHeight);
        setShaped(other);
        QVERIFY(other.revision() != data.revision());
    }

    // The curve is stroked in short runs for speed; the pixels must be those
    // of one polyline stroke of the same points, at any canvas size.
    void drawCurve_matchesOneStroke_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shaped");
        QTest::newRow("970 x 173 shaped") << QSize(970, 173) << true;
        QTest::newRow("1940 x 346 shaped") << QSize(1940, 346) << true;
        QTest::newRow("300 x 60 shaped") << QSize(300, 60) << true;
        QTest::newRow("970 x 173 flat") << QSize(970, 173) << false;
        // Here many samples share one pixel column, so a run of the stroke can be shorter than the
        // pen is wide.
        QTest::newRow("30 x 20: plot a few pixels wide") << QSize(30, 20) << true;
    }

    void drawCurve_matchesOneStroke()
    {
        QFETCH(QSize, size);
        QFETCH(bool, shaped);
        CurveData data(1);
        addChannelPoints(data);
        data.setupGeometry(size.width(), size.height());
        if (shaped)
            setShaped(data);
        else
            setFlat(data);

        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        data.drawCurve(&drawn, QColor(0xDC, 0xAE, 0x4C), Qt::black, false);

        QImage oneStroke(size, QImage::Format_ARGB32_Premultiplied);
        oneStroke.fill(Qt::transparent);
        {
            QPainter painter(&oneStroke);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Clip, pen and antialiasing have to match those of drawCurve, for the images are
            // compared pixel by pixel. The clip leaves out one row at the top and bottom of the
            // plot; the inner block ends the painter before the image is read.
            painter.setClipRect(
                QRect(data.left(), data.top() + 1, data.plotWidth(), data.plotHeight() - 2), Qt::ReplaceClip);
            painter.setPen(QPen(QColor(0xDC, 0xAE, 0x4C), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawPolyline(data.curvePolygon());
        }
        QCOMPARE(drawn, oneStroke);
    }

    // Equal curves of different models (a link group) share their outlines;
    // each model still draws its own points, whatever was drawn before it.
    void drawCurve_equalCurvesOfOtherModels()
    {
        const QSize size(970, 173);
        auto oneStroke = [&](CurveData& data) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setClipRect(
                QRect(data.left(), data.top() + 1, data.plotWidth(), data.plotHeight() - 2), Qt::ReplaceClip);
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawPolyline(data.curvePolygon());
            return image;
        };
        auto drawn = [&](CurveData& data) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            data.drawCurve(&image, Qt::white, Qt::black, false);
            return image;
        };
        CurveData a(1), b(2), c(3);
        for (CurveData* data : { &a, &b, &c }) {
            addChannelPoints(*data);
            data->setupGeometry(size.width(), size.height());
        }
        setShaped(a);
        setShaped(b);
        setFlat(c);
        QCOMPARE(a.curvePolygon(), b.curvePolygon());
        // The order matters: b is drawn right after its equal a, then c with a different shape, so
        // an outline reused for the wrong curve would show as a difference from that model's own
        // stroke.
        QCOMPARE(drawn(a), oneStroke(a));
        QCOMPARE(drawn(b), oneStroke(b));
        QCOMPARE(drawn(c), oneStroke(c));
        QVERIFY(drawn(b) != drawn(c));
        // A changed after the others were drawn; b keeps its own curve.
        a.setPoint(4, 0, CURVE_PEAK, 2.0f, 6.0f, 1000.0f, 0, 0, 0);
        QCOMPARE(drawn(a), oneStroke(a));
        QCOMPARE(drawn(b), oneStroke(b));
        QVERIFY(drawn(a) != drawn(b));
    }

    void gridLinesOnTheTicks()
    {
        CurveData data(1);
        data.setupGeometry(kWidth, kHeight);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::black);
        data.drawGrid(&image, Qt::green, QFont(), Qt::white);
        // 1 kHz tick at x 34 + 540, 0 dB row at y 84.
        QCOMPARE(image.pixel(574, 30), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(300, 84), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(575, 30), qRgb(0, 0, 0));
    }

    // The grid covers, at every scale, the pixels 1-pixel square-capped pen
    // lines through the ticks cover.
    void gridAsPenLinesAtEveryScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1x") << 1.0 << QSize(kWidth, kHeight);
        // 970 * 1.001 rounds to 971 device pixels, so the scale is close to 1 and yet the lines no
        // longer fall on whole pixels.
        QTest::newRow("a hair off 1x") << 1.001 << QSize(kWidth, kHeight);
        QTest::newRow("1.25x") << 1.25 << QSize(kWidth, kHeight);
        QTest::newRow("1.5x, window grown") << 1.5 << QSize(1213, 216);
        QTest::newRow("2x") << 2.0 << QSize(kWidth, kHeight);
        QTest::newRow("2x, window doubled") << 2.0 << QSize(2 * kWidth, 2 * kHeight);
    }

    void gridAsPenLinesAtEveryScale()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, size);
        CurveData data(1);
        data.setupGeometry(size.width(), size.height());
        // The image is sized in device pixels, while the pixel ratio lets both painters keep using
        // the model's logical coordinates.
        QImage drawn((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QImage lines = drawn.copy();
        lines.setDevicePixelRatio(ratio);
        // Labels would appear in one image only; a tiny font and a transparent colour keep them
        // from leaving a mark.
        QFont noLabels;
        noLabels.setPointSize(1);
        data.drawGrid(&drawn, Qt::green, noLabels, Qt::transparent);
        {
            QPainter painter(&lines);
            painter.setPen(QPen(Qt::green, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            const int bottom = data.top() + data.plotHeight();
            for (int i = 0; i < data.freqTickCount(); ++i) {
                const int x = data.left() + data.freqTick(i)->pixel();
                painter.drawLine(x, data.top(), x, bottom);
            }
            for (int i = 0; i < data.gainTickCount(); ++i) {
                // Gain ticks count upwards from the bottom while y grows downwards: on the 173
                // high canvas the 0 dB tick at 75 gives 159 - 75 = 84.
                const int y = bottom - data.gainTick(i)->pixel();
                painter.drawLine(data.left(), y, data.left() + data.plotWidth(), y);
            }
        }
        QCOMPARE(drawn, lines);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it; the
// test slots are found through that meta-object code.
QTEST_MAIN(TestCurveData)
#include "test_curve_data.moc"
