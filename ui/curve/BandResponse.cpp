/*
 * Computes the dB curve of one filter point over 512 samples. computeResponse asks shapeTable for
 * an unplaced shape centred on position 256, which picks the coefficients by curve type and
 * evaluates them with magnitudeDb on a precomputed grid of w. It then shifts the shape to the
 * point's sample and scales it by the slope. The grids are the only shared state: they are built
 * on first use and constant afterwards.
 */
#include "ui/curve/BandResponse.h"

#include "ui/curve/CurveInfo.h"

#include <algorithm>
#include <cmath>

namespace
{

// cos(pi/2) as the double cosine gives it, and -2 cos(pi/2) as a float.
constexpr double kCosW0 = 6.123233995736766e-17;
constexpr float kMinusTwoCosW0 = -1.2246468525851679e-16f;
constexpr double kOneMinusCosW0 = 0.9999999999999999;
constexpr double kPiOver512 = 0.006135923151542565;
constexpr double kPeakQScale = 0.35714285714285715;
constexpr double kWLow = 3.764943479771468e-05; // s(1)
constexpr double kWHigh = 3.9999623505652027; // s(511)
constexpr double kLowPassFlatHz = 20600.0;
constexpr double kHighPassFlatHz = 19.7;

// The order is the index into the tables of wTable, so a new or moved entry needs the same change
// there.
enum class ShapeClass { Peak, Shelf, Pass };

// Gives w = 4 sin^2(k pi / 1024), the variable magnitudeDb expects. It runs from 0 at k = 0
// through 2 at k = 256, the design centre, to 4 at k = 512.
double s(double k)
{
    const double t = 2.0 * std::sin(k * kPiOver512 * 0.5);
    return t * t;
}

// The shelves squeeze their transition into table positions 120..392, the
// low- and high-pass into 140..372; outside it w is held at s(1) or s(511).
double warpedW(int j, int start, int span)
{
    // Each half stretches `span` positions over 256 grid steps. For a shelf (start 120, span 136),
    // j = 120 gives s(0), j = 188 gives s(128) and j = 256 gives s(256), where the upper half
    // joins on.
    if (j <= kShapeCentre) {
        if (j < start)
            return kWLow;
        return s(double(j - start) / span * 256);
    }
    if (j > kShapeCentre + span)
        return kWHigh;
    return s(double(j - kShapeCentre) / span * 256 + 256);
}

using WTable = std::array<double, kSampleCount>;

// w depends only on the table position and the shape class, so each table is
// worked out once; a recomputation then costs the logarithms only.
const WTable& wTable(ShapeClass shape)
{
    static const auto tables = [] {
        std::array<WTable, 3> t {};
        for (int j = 0; j < kSampleCount; ++j) {
            t[0][j] = s(j);
            t[1][j] = warpedW(j, 120, 136);
            t[2][j] = warpedW(j, 140, 116);
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(shape)];
}

BiquadCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Each expression is a float before the division, and so is a0.
    const float fa0 = float(a0);
    // Rounding to float before and after the division is part of the result: keeping doubles
    // throughout would shift the last digits of the coefficients.
    auto q = [fa0](double v) { return float(double(float(v)) / double(fa0)); };
    BiquadCoefficients c;
    c.a0 = 1.0f;
    c.a1 = q(a1);
    c.a2 = q(a2);
    c.b0 = q(b0);
    c.b1 = q(b1);
    c.b2 = q(b2);
    return c;
}

BiquadCoefficients shelfCoefficients(bool high, float gain, float q)
{
    // A stands for half the gain in dB, because a shelf's plateau reaches A squared: 12 dB gives A
    // = 1.995 and a plateau ratio of 3.98.
    const double A = std::pow(10.0, double(gain) / 40.0);
    // The root's argument can turn negative for a high Q with a large gain: at 12 dB and Q 15 it
    // is about -0.33. The NaN then spreads to the coefficients, and computeResponse draws the
    // shelf flat.
    const double alpha = 0.5 * std::sqrt((A + 1.0 / A) * (1.0 / double(q) - 1.0) + 2.0);
    // m puts the whole gain on the numerator once more. A 12 dB shelf therefore peaks at about 24
    // dB here, and shapeTable subtracts the 12 again.
    const double m = std::pow(10.0, double(gain) / 20.0);
    const double c = kCosW0;
    const double rootA = 2.0 * std::sqrt(A) * alpha;
    if (!high) {
        return normalise(m * A * ((A + 1) - (A - 1) * c + rootA), 2 * m * A * ((A - 1) - (A + 1) * c),
            m * A * ((A + 1) - (A - 1) * c - rootA), (A + 1) + (A - 1) * c + rootA,
            -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - rootA);
    }
    return normalise(m * A * ((A + 1) + (A - 1) * c + rootA), -2 * m * A * ((A - 1) + (A + 1) * c),
        m * A * ((A + 1) + (A - 1) * c - rootA), (A + 1) - (A - 1) * c + rootA, 2 * ((A - 1) - (A + 1) * c),
        (A + 1) - (A - 1) * c - rootA);
}

bool isFlat(int curveType, float freq)
{
    if (isLowPass(curveType))
        return double(freq) >= kLowPassFlatHz;
    if (isHighPass(curveType))
        return double(freq) <= kHighPassFlatHz;
    return false;
}

} // namespace

BiquadCoefficients peakCoefficients(float, float gain, float q)
{
    const double A = std::pow(10.0, double(gain) / 40.0);
    // Dividing by the scale makes the working Q 2.8 times the given one, so the peak is narrower:
    // Q 1.0 becomes 2.8, with alpha about 0.179.
    const float qPrime = float(double(q) / kPeakQScale);
    const double alpha = 1.0 / (2.0 * double(qPrime));
    return normalise(
        1 + alpha * A, kMinusTwoCosW0, 1 - alpha * A, 1 + alpha / A, kMinusTwoCosW0, 1 - alpha / A);
}

BiquadCoefficients lowShelfCoefficients(float, float gain, float q)
{
    return shelfCoefficients(false, gain, q);
}

BiquadCoefficients highShelfCoefficients(float, float gain, float q)
{
    return shelfCoefficients(true, gain, q);
}

BiquadCoefficients lowPassCoefficients(float, float gain, float q)
{
    const double alpha = 1.0 / (2.0 * double(q));
    const double G = std::pow(10.0, double(gain) / 20.0);
    return normalise(G * kOneMinusCosW0 / 2, G * kOneMinusCosW0, G * kOneMinusCosW0 / 2, 1 + alpha,
        kMinusTwoCosW0, 1 - alpha);
}

BiquadCoefficients highPassCoefficients(float, float gain, float q)
{
    // Q 0 makes alpha infinite and the normalised coefficients NaN, which computeResponse replaces
    // with 0.
    const double alpha = 1.0 / (2.0 * double(q));
    const double G = std::pow(10.0, double(gain) / 20.0);
    return normalise(G / 2, -G, G / 2, 1 + alpha, kMinusTwoCosW0, 1 - alpha);
}

double magnitudeDb(const BiquadCoefficients& c, double w)
{
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
    const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
    // n and d are the squared magnitudes of numerator and denominator written as polynomials in w,
    // hence 10 log10 rather than 20. At w = 0 just the squared coefficient sum is left; for a
    // high-pass that sum is 0, which gives -infinity dB.
    const double n = w * (b0 * b2 * w - (b1 * (b0 + b2) + 4 * b0 * b2)) + (b0 + b1 + b2) * (b0 + b1 + b2);
    const double d = w * (a0 * a2 * w - (a1 * (a0 + a2) + 4 * a0 * a2)) + (a0 + a1 + a2) * (a0 + a1 + a2);
    return 10 * std::log10(n) - 10 * std::log10(d);
}

// The factor is the slope relative to a 12 dB section: 6 gives 0.5 and 48 gives 4. Multiplying
// decibels by it acts like cascading that many equal sections, so no further coefficients are
// needed.
float slopeFactor(int curveType)
{
    switch (curveType) {
    case CURVE_LOW_PASS_24:
    case CURVE_HIGH_PASS_24:
        return 2.0f;
    case CURVE_HIGH_PASS_6:
    case CURVE_LOW_PASS_6:
        return 0.5f;
    case CURVE_HIGH_PASS_18:
    case CURVE_LOW_PASS_18:
        return 1.5f;
    case CURVE_HIGH_PASS_30:
    case CURVE_LOW_PASS_30:
        return 2.5f;
    case CURVE_HIGH_PASS_36:
    case CURVE_LOW_PASS_36:
        return 3.0f;
    case CURVE_HIGH_PASS_42:
    case CURVE_LOW_PASS_42:
        return 3.5f;
    case CURVE_HIGH_PASS_48:
    case CURVE_LOW_PASS_48:
        return 4.0f;
    default:
        return 1.0f;
    }
}

bool isLowPass(int curveType)
{
    switch (curveType) {
    case CURVE_LOW_PASS_12:
    case CURVE_LOW_PASS_24:
    case CURVE_LOW_PASS_6:
    case CURVE_LOW_PASS_18:
    case CURVE_LOW_PASS_30:
    case CURVE_LOW_PASS_36:
    case CURVE_LOW_PASS_42:
    case CURVE_LOW_PASS_48:
        return true;
    default:
        return false;
    }
}

bool isHighPass(int curveType)
{
    switch (curveType) {
    case CURVE_HIGH_PASS_12:
    case CURVE_HIGH_PASS_24:
    case CURVE_HIGH_PASS_6:
    case CURVE_HIGH_PASS_18:
    case CURVE_HIGH_PASS_30:
    case CURVE_HIGH_PASS_36:
    case CURVE_HIGH_PASS_42:
    case CURVE_HIGH_PASS_48:
        return true;
    default:
        return false;
    }
}

void shapeTable(int curveType, float freq, float gain, float q, ShapeArray& r)
{
    BiquadCoefficients c;
    ShapeClass shape = ShapeClass::Peak;
    double offset = 0.0; // shelves and passes take the gain out again
    if (curveType == CURVE_PEAK) {
        c = peakCoefficients(freq, gain, q);
    } else if (curveType == CURVE_LOW_SHELF || curveType == CURVE_HIGH_SHELF) {
        c = curveType == CURVE_LOW_SHELF ? lowShelfCoefficients(freq, gain, q)
                                         : highShelfCoefficients(freq, gain, q);
        shape = ShapeClass::Shelf;
        offset = gain;
    } else if (isLowPass(curveType) || isHighPass(curveType)) {
        // A flat pass filter adds 0 dB whatever its gain and Q, so the table is filled without
        // computing coefficients.
        if (isFlat(curveType, freq)) {
            r.fill(0.0f);
            return;
        }
        c = isLowPass(curveType) ? lowPassCoefficients(freq, gain, q) : highPassCoefficients(freq, gain, q);
        shape = ShapeClass::Pass;
        offset = gain;
    } else {
        r.fill(0.0f);
        return;
    }
    const WTable& w = wTable(shape);
    for (int j = 0; j < kSampleCount; ++j)
        r[j] = float(magnitudeDb(c, w[j]) - offset);
}

void computeResponse(int curveType, float freq, float gain, float q, int centre, ShapeArray& out)
{
    ShapeArray r;
    shapeTable(curveType, freq, gain, q, r);
    const float factor = slopeFactor(curveType);
    for (int i = 0; i < kSampleCount; ++i) {
        // With centre 300, sample 300 reads r[256], while sample 0 would read r[-44]. The clamp
        // holds the end values of the table there, so a shifted shape continues level to the edge.
        const float v = r[std::clamp(kShapeCentre + i - centre, 0, kSampleCount - 1)] * factor;
        // A shelf without a real alpha, or Q 0, gives NaN; draw it flat.
        out[i] = std::isnan(v) ? 0.0f : v;
    }
}
