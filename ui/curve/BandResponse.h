#pragma once

#include <array>

// The shape of one curve point over the 512 display samples. Each shape is
// the magnitude of a second-order section designed at the fixed centre
// w0 = pi/2 and evaluated on a fixed grid, then shifted so its centre lands
// on the point's sample: the frequency only positions a shape, its width in
// samples depends on Q (peaks) or is fixed (shelves, low- and high-pass).

constexpr int kSampleCount = 512;
constexpr int kShapeCentre = 256;

using ShapeArray = std::array<float, kSampleCount>;

// Denominator first; normalised (a0 = 1), every value a float32.
struct BiquadCoefficients {
    float a0 = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
};

// The frequency is accepted and not used: every set is designed at w0 = pi/2.
BiquadCoefficients peakCoefficients(float freq, float gain, float q);
BiquadCoefficients lowShelfCoefficients(float freq, float gain, float q);
BiquadCoefficients highShelfCoefficients(float freq, float gain, float q);
BiquadCoefficients lowPassCoefficients(float freq, float gain, float q);
BiquadCoefficients highPassCoefficients(float freq, float gain, float q);

// 20*log10|H| of a set at w = (2 sin(theta/2))^2, in double.
double magnitudeDb(const BiquadCoefficients& c, double w);

// The unplaced shape table r[0..511] of a point (centre at 256, slope
// factor not applied).
void shapeTable(int curveType, float freq, float gain, float q, ShapeArray& r);

// The point's shape placed around sample `centre` (0..511) and scaled by its
// slope factor. A NaN value is stored as 0; -infinity stays (the summed
// curve clamps it).
void computeResponse(int curveType, float freq, float gain, float q, int centre, ShapeArray& out);

// The slope factor of a shape code (1 for peaks, shelves and unknown codes).
float slopeFactor(int curveType);
bool isLowPass(int curveType);
bool isHighPass(int curveType);
