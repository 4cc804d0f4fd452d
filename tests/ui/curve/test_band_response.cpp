/*
 * Checks the curve maths of an EQ band: filter coefficients, the dB table made from them, the
 * placing of that table on the sample axis, and the point object that holds the samples.
 * shapeTable evaluates a filter centred at index 256; computeResponse moves that centre to the
 * band's sample, applies the slope factor and stores zeros for flat or NaN shapes. Expected values
 * are fixed numbers or come from the helpers below, which work out table positions on their own.
 * The point tests depend on order: samples first, then parameters, then freeze and unfreeze.
 */
#include "ui/curve/BandResponse.h"
#include "ui/curve/EQPointInfo.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace
{

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// w of a table position worked out here, straight from the formulas.
double sAt(double k)
{
    // The constant is pi / 512, so the result is 4 * sin^2 of half the angle: 0 at k = 0, 2 at the
    // centre k = 256 and 4 at k = 512.
    const double t = 2.0 * std::sin(k * 0.006135923151542565 * 0.5);
    return t * t;
}
// Stretches the table for shelf and pass shapes: start..256 maps onto k = 0..256 and 256..256 +
// span onto k = 256..512. The halves meet only if start + span is 256. With start 140 and span
// 116, j = 198 gives 58 / 116 * 256 = 128.
double warped(int j, int start, int span)
{
    // Below start the value is held at sAt(1), not sAt(0). A high-pass has its zero at k = 0, so
    // the held part stays finite while j = start itself gives -inf.
    if (j <= 256)
        return j < start ? 3.764943479771468e-05 : sAt(double(j - start) / span * 256);
    // The upper end is held at sAt(511) in the same way, one step short of the low-pass zero at k
    // = 512.
    return j > 256 + span ? 3.9999623505652027 : sAt(double(j - 256) / span * 256 + 256);
}

// Every code outside 0 to 3 ends at the high-pass, so a new curve type needs its own case here
// before it is tested.
BiquadCoefficients coefficientsOf(int curveType, float gain, float q)
{
    switch (curveType) {
    case 0:
        return peakCoefficients(1000.0f, gain, q);
    case 1:
        return lowShelfCoefficients(1000.0f, gain, q);
    case 2:
        return highShelfCoefficients(1000.0f, gain, q);
    case 3:
        return lowPassCoefficients(1000.0f, gain, q);
    default:
        return highPassCoefficients(1000.0f, gain, q);
    }
}

} // namespace

class TestBandResponse : public QObject
{
    Q_OBJECT
private slots:
    // Expected sets worked in double with float32 rounding, outside this code.
    void coefficientSets_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        QTest::addColumn<QVector<double>>("expected"); // a0 a1 a2 b0 b1 b2
        // The a1 and b1 of about -1e-16 are what cos(pi / 2) leaves in double: the filter sits at
        // a quarter of the sample rate, table index 256, whatever band frequency is passed in.
        QTest::newRow("peak +12 q1") << 0 << 12.0f << 1.0f
                                     << QVector<double> { 1, -1.12404726e-16, 0.83570832, 1.24488282,
                                            -1.12404726e-16, 0.590825617 };
        QTest::newRow("peak -6 q4.3")
            << 0 << -6.0f << 4.3f
            << QVector<double> { 1, -1.15678945e-16, 0.889180362, 0.972360909, -1.15678945e-16, 0.916819453 };
        // The raw shelf carries an extra offset equal to the gain. At the low end (b0 + b1 + b2) /
        // (a0 + a1 + a2) = 3.8903 / 0.9772 = 3.981, or 12 dB; at the high end it is 1.995, or 6
        // dB. shapeTable subtracts the gain, which leaves 6 and 0.
        QTest::newRow("low shelf +6 q1")
            << 1 << 6.0f << 1.0f
            << QVector<double> { 1, -0.201565564, 0.178764209, 2.81838274, 0.568088889, 0.503825963 };
        QTest::newRow("high shelf -6 q0.5")
            << 2 << -6.0f << 0.5f << QVector<double> { 1, -0.170997351, 0, 0.354813367, 0.0606721491, 0 };
        QTest::newRow("low-pass q0.707")
            << 3 << 0.0f << 0.707f
            << QVector<double> { 1, -7.17336652e-17, 0.17149961, 0.292874902, 0.585749805, 0.292874902 };
        // Differs from the low-pass set only in the sign of b1, which swaps the two ends of the
        // axis.
        QTest::newRow("high-pass q0.707")
            << 4 << 0.0f << 0.707f
            << QVector<double> { 1, -7.17336652e-17, 0.17149961, 0.292874902, -0.585749805, 0.292874902 };
    }
    void coefficientSets()
    {
        QFETCH(int, curveType);
        QFETCH(float, gain);
        QFETCH(float, q);
        QFETCH(QVector<double>, expected);
        const BiquadCoefficients c = coefficientsOf(curveType, gain, q);
        const double got[6] = { c.a0, c.a1, c.a2, c.b0, c.b1, c.b2 };
        for (int i = 0; i < 6; ++i) {
            // Expected values carry nine significant digits, so a relative 5e-9 covers their
            // last-digit rounding. Entries that are zero apart from rounding need a fixed limit,
            // since a relative one would shrink to almost nothing.
            const double tolerance = std::abs(expected[i]) < 1e-3 ? 1e-9 : 5e-9 * std::abs(expected[i]);
            QVERIFY2(std::abs(got[i] - expected[i]) <= tolerance,
                qPrintable(QStringLiteral("coefficient %1: %2").arg(i).arg(got[i], 0, 'g', 12)));
        }
    }

    void shapeTableRows_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        QTest::addColumn<int>("j");
        QTest::addColumn<float>("expected");
        QTest::addColumn<double>("tolerance");
        // QTest wants each value in the exact type of its column; the typed parameters turn
        // literals such as 1000 or 12 into float before they are streamed.
        auto row = [](const char* name, int type, float freq, float gain, float q, int j, float value,
                       double tol) { QTest::newRow(name) << type << freq << gain << q << j << value << tol; };
        // The tolerances 5e-4 and 5e-3 are half a unit in the third and the second decimal.
        row("peak +12 q1 r256", 0, 1000, 12, 1, 256, 12.000f, 5e-4);
        row("peak +12 q1 r255", 0, 1000, 12, 1, 255, 11.981f, 5e-4);
        row("peak +12 q1 r250", 0, 1000, 12, 1, 250, 11.367f, 5e-4);
        row("peak +12 q1 r240", 0, 1000, 12, 1, 240, 8.874f, 5e-4);
        row("peak +12 q1 r200", 0, 1000, 12, 1, 200, 2.728f, 5e-4);
        row("peak +12 q1 r100", 0, 1000, 12, 1, 100, 0.248f, 5e-4);
        row("peak +12 q1 r0", 0, 1000, 12, 1, 0, 0.0f, 1e-5);
        row("peak +12 q15 r254", 0, 1000, 12, 15, 254, 5.84f, 5e-3);
        row("peak +12 q15 r250", 0, 1000, 12, 15, 250, 1.40f, 5e-3);
        row("peak +12 q0.4 r200", 0, 1000, 12, 0.4f, 200, 7.14f, 5e-3);
        row("peak +12 q0.4 r100", 0, 1000, 12, 0.4f, 100, 1.33f, 5e-3);
        row("hp12 r256", 4, 100, 0, 0.707f, 256, -3.012f, 5e-4);
        row("hp12 r200", 4, 100, 0, 0.707f, 200, -14.80f, 5e-3);
        row("hp12 r150", 4, 100, 0, 0.707f, 150, -46.75f, 5e-3);
        row("hp12 r300", 4, 100, 0, 0.707f, 300, -0.331f, 5e-4);
        // Index 139 is the last one below the stretched part, so it has the same held level as
        // index 0.
        row("hp12 r139", 4, 100, 0, 0.707f, 139, -100.53f, 5e-3);
        row("hp12 r0", 4, 100, 0, 0.707f, 0, -100.53f, 5e-3);
        // Index 140 maps to k = 0, where the high-pass passes nothing and the logarithm is -inf;
        // the table keeps that value.
        row("hp12 r140", 4, 100, 0, 0.707f, 140, -kInf, 0);
        row("hp12 r373", 4, 100, 0, 0.707f, 373, 0.0f, 1e-5);
        row("hp12 r511", 4, 100, 0, 0.707f, 511, 0.0f, 1e-5);
        row("lp12 r256", 3, 1000, 0, 0.707f, 256, -3.012f, 5e-4);
        row("lp12 r200", 3, 1000, 0, 0.707f, 200, -0.147f, 5e-4);
        row("lp12 r300", 3, 1000, 0, 0.707f, 300, -11.35f, 5e-3);
        // The low-pass mirrors this: 256 + 116 = 372 maps to its zero at k = 512, and from 373 on
        // the level is held.
        row("lp12 r372", 3, 1000, 0, 0.707f, 372, -kInf, 0);
        row("lp12 r373", 3, 1000, 0, 0.707f, 373, -100.53f, 5e-3);
        row("lp12 r511", 3, 1000, 0, 0.707f, 511, -100.53f, 5e-3);
        row("low shelf +6 r0", 1, 1000, 6, 1, 0, 6.0f, 5e-3);
        // Shelves slope between 120 and 392, 136 either side of the centre; this one has its full
        // gain at 120 and is down to 0 at 392.
        row("low shelf +6 r120", 1, 1000, 6, 1, 120, 6.0f, 5e-3);
        row("low shelf +6 r256", 1, 1000, 6, 1, 256, 3.0f, 5e-2);
        row("low shelf +6 r392", 1, 1000, 6, 1, 392, 0.0f, 5e-3);
        row("low shelf +6 r511", 1, 1000, 6, 1, 511, 0.0f, 5e-3);
        row("high shelf +6 r0", 2, 1000, 6, 1, 0, 0.0f, 5e-3);
        row("high shelf +6 r256", 2, 1000, 6, 1, 256, 3.0f, 5e-2);
        row("high shelf +6 r392", 2, 1000, 6, 1, 392, 6.0f, 5e-3);
        // Worked independently in double from the formulas.
        row("peak -6 q4.3 r256", 0, 1000, -6, 4.3f, 256, -6.0000f, 5e-4);
        row("peak -6 q4.3 r254", 0, 1000, -6, 4.3f, 254, -5.4884f, 5e-4);
        row("peak -6 q4.3 r250", 0, 1000, -6, 4.3f, 250, -3.3449f, 5e-4);
        row("peak -6 q4.3 r240", 0, 1000, -6, 4.3f, 240, -0.9478f, 5e-4);
        row("peak -6 q4.3 r200", 0, 1000, -6, 4.3f, 200, -0.0860f, 5e-4);
        row("high shelf -6 q0.5 r200", 2, 1000, -6, 0.5f, 200, -1.2369f, 5e-4);
        row("high shelf -6 q0.5 r256", 2, 1000, -6, 0.5f, 256, -3.0000f, 5e-4);
        row("high shelf -6 q0.5 r300", 2, 1000, -6, 0.5f, 300, -4.4168f, 5e-4);
        row("high shelf -6 q0.5 r392", 2, 1000, -6, 0.5f, 392, -6.0000f, 5e-4);
    }
    void shapeTableRows()
    {
        QFETCH(int, curveType);
        QFETCH(float, freq);
        QFETCH(float, gain);
        QFETCH(float, q);
        QFETCH(int, j);
        QFETCH(float, expected);
        QFETCH(double, tolerance);
        ShapeArray r;
        shapeTable(curveType, freq, gain, q, r);
        // Infinity minus infinity is NaN, which fails any tolerance test, so infinite rows are
        // compared directly.
        if (std::isinf(expected))
            QCOMPARE(r[j], expected);
        else
            QVERIFY2(
                std::abs(double(r[j]) - expected) <= tolerance, qPrintable(QString::number(r[j], 'f', 6)));
    }

    void slopeFactorScalesTheCentre_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<float>("centreValue");
        // The factor multiplies dB values: 20 * log10(0.707) = -3.012 stays as it is for code 4,
        // doubles for code 6 and halves for code 7.
        QTest::newRow("code 4, 12 dB/oct") << 4 << -3.012f;
        QTest::newRow("code 6, 24 dB/oct") << 6 << -6.023f;
        QTest::newRow("code 7, 6 dB/oct") << 7 << -1.506f;
    }
    void slopeFactorScalesTheCentre()
    {
        QFETCH(int, curveType);
        QFETCH(float, centreValue);
        ShapeArray out;
        // A centre of 256 leaves the table unshifted, so out[256] is r[256] times the slope
        // factor.
        computeResponse(curveType, 100.0f, 0.0f, 0.707f, 256, out);
        QVERIFY2(std::abs(out[256] - centreValue) <= 5e-4, qPrintable(QString::number(out[256])));
    }

    // Tables worked once must give exactly what the formulas give per call.
    void tablesAreBitIdentical()
    {
        ShapeArray r;
        // The builder gets frequency 0 while the table below is asked for 500 Hz: the coefficients
        // depend on gain and Q alone, and the band's position comes in later through the centre
        // index.
        const BiquadCoefficients peak = peakCoefficients(0, 7.5f, 2.2f);
        shapeTable(0, 500, 7.5f, 2.2f, r);
        // A peak is not stretched, so the table index serves directly as k.
        for (int j = 0; j < kSampleCount; ++j)
            QCOMPARE(r[j], float(magnitudeDb(peak, sAt(j))));
        const BiquadCoefficients shelf = lowShelfCoefficients(0, -4.0f, 0.8f);
        shapeTable(1, 500, -4.0f, 0.8f, r);
        // With a gain of -4 the raw shelf runs from -8 to -4 dB, and subtracting -4 leaves -4 to
        // 0. The subtraction is done in double before the value is narrowed to float.
        for (int j = 0; j < kSampleCount; ++j)
            QCOMPARE(r[j], float(magnitudeDb(shelf, warped(j, 120, 136)) - -4.0));
        const BiquadCoefficients pass = highPassCoefficients(0, 0.0f, 1.3f);
        // Code 9 is built from the high-pass set too, with the pass stretch 140 + 116 = 256.
        shapeTable(9, 500, 0.0f, 1.3f, r);
        for (int j = 0; j < kSampleCount; ++j)
            QCOMPARE(r[j], float(magnitudeDb(pass, warped(j, 140, 116))));
    }

    // The two frequency limits behave differently: a high-pass is flat below 19.7 but not at the
    // float 19.7 itself, while a low-pass is flat from 20600 upward, that value included.
    void flatShapes_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::addColumn<bool>("flat");
        QTest::newRow("peak gain 0") << 0 << 1000.0f << 0.0f << true;
        QTest::newRow("high-pass 19.6 Hz") << 4 << 19.6f << 0.0f << true;
        QTest::newRow("high-pass at float 19.7") << 4 << 19.700000762939453f << 0.0f << false;
        QTest::newRow("high-pass 48 at 19.6 Hz") << 17 << 19.6f << 0.0f << true;
        QTest::newRow("low-pass 20600 Hz") << 3 << 20600.0f << 0.0f << true;
        QTest::newRow("low-pass 20599.9 Hz") << 3 << 20599.9f << 0.0f << false;
        QTest::newRow("low-pass 48 at 21000 Hz") << 18 << 21000.0f << 0.0f << true;
    }
    void flatShapes()
    {
        QFETCH(int, curveType);
        QFETCH(float, freq);
        QFETCH(float, gain);
        QFETCH(bool, flat);
        ShapeArray out;
        // Centre 0 puts table index 256 at out[0], so a pass filter that is not flat shows its
        // corner of about -3 dB there.
        computeResponse(curveType, freq, gain, 0.707f, 0, out);
        bool allZero = true;
        for (float v : out)
            allZero = allZero && v == 0.0f;
        QCOMPARE(allZero, flat);
    }

    void nanValuesAreStoredAsZero_data()
    {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        // Q 0 makes the bandwidth term infinite, and scaling the coefficients then gives infinity
        // over infinity.
        QTest::newRow("peak q 0") << 0 << 6.0f << 0.0f;
        // The usual shelf term (A + 1/A) * (1/q - 1) + 2, with A = 10^(12/40) = 1.995 and q = 15,
        // is about -0.33, and its square root is NaN.
        QTest::newRow("shelf without real alpha") << 2 << 12.0f << 15.0f;
        QTest::newRow("peak nan gain") << 0 << kNaN << 1.0f;
    }
    void nanValuesAreStoredAsZero()
    {
        QFETCH(int, curveType);
        QFETCH(float, gain);
        QFETCH(float, q);
        ShapeArray out;
        computeResponse(curveType, 1000.0f, gain, q, 300, out);
        for (float v : out)
            QCOMPARE(v, 0.0f);
    }

    // out[i] reads r[i - centre + 256] with the index held within 0 and 511. For centre 10,
    // out[255] reads r[501], out[265] reads r[511] and later samples repeat it. For centre 500,
    // out[244] is the last to read r[0].
    void placement_data()
    {
        QTest::addColumn<int>("centre");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("tableIndex"); // of `from`; -1: the table index follows i
        QTest::newRow("c10 out0") << 10 << 0 << 0 << 246;
        QTest::newRow("c10 out10") << 10 << 10 << 10 << 256;
        QTest::newRow("c10 out255..265") << 10 << 255 << 265 << 501;
        QTest::newRow("c10 out266..511 hold r511") << 10 << 266 << 511 << 511;
        QTest::newRow("c500 out0..244 hold r0") << 500 << 0 << 244 << 0;
        QTest::newRow("c500 out500") << 500 << 500 << 500 << 256;
        QTest::newRow("c500 out511") << 500 << 511 << 511 << 267;
    }
    void placement()
    {
        QFETCH(int, centre);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, tableIndex);
        ShapeArray r;
        ShapeArray out;
        shapeTable(0, 1000.0f, 9.0f, 3.0f, r);
        computeResponse(0, 1000.0f, 9.0f, 3.0f, centre, out);
        // Table index 0 or 511 marks a row whose whole range repeats one end value; in other rows
        // the table index advances with i.
        const bool held = tableIndex == 0 || tableIndex == 511;
        for (int i = from; i <= to; ++i)
            QCOMPARE(out[i], r[held ? tableIndex : tableIndex + (i - from)]);
    }

    // Results follow the interval f[i] <= freq < f[i + 1]: the nearer end wins and a tie goes to
    // the lower one, so 15, which is 5 away from both 10 and 20, gives 1. The last sample has no
    // interval after it and gives -1, as do values outside the range and NaN.
    void nearestSampleIndex_data()
    {
        QTest::addColumn<double>("freq");
        QTest::addColumn<int>("index");
        QTest::newRow("halfway goes low") << 15.0 << 1;
        QTest::newRow("equal gives i") << 20.0 << 2;
        QTest::newRow("nearer the upper") << 16.0 << 2;
        QTest::newRow("first sample") << 0.0 << 0;
        QTest::newRow("below the first") << -1.0 << -1;
        QTest::newRow("at the last") << 30.0 << -1;
        QTest::newRow("above the last") << 31.0 << -1;
        QTest::newRow("nan") << double(kNaN) << -1;
    }
    void nearestSampleIndex()
    {
        QFETCH(double, freq);
        QFETCH(int, index);
        EQPointInfo point(1, 0);
        for (float f : { 0.0f, 10.0f, 20.0f, 30.0f }) {
            CurveSample s;
            s.freq = f;
            point.appendSample(s);
        }
        QCOMPARE(point.nearestSampleIndex(freq), index);
    }

    // Samples lie in one contiguous block, so a pointer to the first can be used as an array. The
    // three surplus appends must leave the count at kSampleCount, and a lookup before any append
    // gives -1.
    void pointSamplesAreOneBlock()
    {
        EQPointInfo point(3, 0);
        QVERIFY(!point.samplesBuilt());
        QCOMPARE(point.nearestSampleIndex(10.0), -1);
        for (int i = 0; i < kSampleCount + 3; ++i) {
            CurveSample s;
            s.freq = float(i);
            point.appendSample(s);
        }
        QVERIFY(point.samplesBuilt());
        QCOMPARE(point.sampleCount(), kSampleCount);
        for (int i = 1; i < kSampleCount; ++i)
            QCOMPARE(point.sample(i), point.sample(0) + i);
    }

    void freezeAndId()
    {
        // The second constructor argument is the id. setParams never replaces it, although the
        // calls below pass 7 and 0.
        EQPointInfo point(2050, 2);
        // Samples must be present before setParams, as the centre is looked up among their
        // frequencies. Steps of 40 Hz put 1000 Hz at index 25 and 4000 Hz at index 100.
        for (int i = 0; i < kSampleCount; ++i) {
            CurveSample s;
            s.freq = float(i * 40);
            point.appendSample(s);
        }
        // Q comes before gain and frequency here, whereas computeResponse takes frequency, gain,
        // Q. All three are floats, so the compiler accepts a mixed-up order.
        point.setParams(7, 4, 0.707f, 0.0f, 1000.0f, 0.5f, 2, 1);
        QCOMPARE(point.data().id, 2);
        QCOMPARE(point.data().curveType, 4);
        QCOMPARE(point.data().freq, 1000.0f);
        QCOMPARE(point.data().reserved, 0.5f);
        QCOMPARE(point.data().filterType, 2);
        QCOMPARE(point.data().slopeIndex, 1);
        // Centre on the sample of 1000 Hz (index 25): -3.01 dB there.
        QVERIFY(std::abs(point.sample(25)->db - -3.012f) <= 5e-4);
        const float before = point.sample(25)->db;

        // While frozen, setParams changes neither parameters nor curve, and recompute leaves the
        // samples as they are.
        point.freeze();
        point.setParams(0, 0, 1.0f, 12.0f, 4000.0f, 0.0f, 0, 0);
        point.setParams(0, 3, 1.0f, 0.0f, 8000.0f, 0.0f, 0, 0);
        QCOMPARE(point.data().curveType, 4);
        QCOMPARE(point.data().freq, 1000.0f);
        QCOMPARE(point.sample(25)->db, before);
        point.recompute();
        QCOMPARE(point.sample(25)->db, before);

        // From here setParams works again: a +12 dB peak at 4000 Hz puts 12 dB on sample 100.
        point.unfreeze();
        point.setParams(0, 0, 1.0f, 12.0f, 4000.0f, 0.0f, 0, 0);
        QCOMPARE(point.data().id, 2);
        QCOMPARE(point.data().gain, 12.0f);
        QVERIFY(std::abs(point.sample(100)->db - 12.0f) <= 5e-4);
    }
};

QTEST_GUILESS_MAIN(TestBandResponse)
#include "test_band_response.moc"
