#pragma once

#include <QMetaType>
#include <cstdint>

// Point keys of a channel's curve model: bands 1..31 and the two crossover
// points. Keys are not attribute ids and never mix with them.
constexpr int LPF_POINT_KEY = 2049;
constexpr int HPF_POINT_KEY = 2050;
constexpr int kFirstBandKey = 1;
constexpr int kLastBandKey = 31;

// Point ids, fixed when the point is created.
constexpr int kBandPointId = 0;
constexpr int kLowPassPointId = 1;
constexpr int kHighPassPointId = 2;

// Shape codes (curveType): 0 peak, 1 low shelf, 2 high shelf, 3..18 the
// crossover slopes (low-pass 3, 5, 8, 10, 12, 14, 16, 18; high-pass 4, 6, 7,
// 9, 11, 13, 15, 17).
enum CurveType : std::int32_t {
    CURVE_PEAK = 0,
    CURVE_LOW_SHELF = 1,
    CURVE_HIGH_SHELF = 2,
    CURVE_LOW_PASS_12 = 3,
    CURVE_HIGH_PASS_12 = 4,
    CURVE_LOW_PASS_24 = 5,
    CURVE_HIGH_PASS_24 = 6,
    CURVE_HIGH_PASS_6 = 7,
    CURVE_LOW_PASS_6 = 8,
    CURVE_HIGH_PASS_18 = 9,
    CURVE_LOW_PASS_18 = 10,
    CURVE_HIGH_PASS_30 = 11,
    CURVE_LOW_PASS_30 = 12,
    CURVE_HIGH_PASS_36 = 13,
    CURVE_LOW_PASS_36 = 14,
    CURVE_HIGH_PASS_42 = 15,
    CURVE_LOW_PASS_42 = 16,
    CURVE_HIGH_PASS_48 = 17,
    CURVE_LOW_PASS_48 = 18,
};

// The parameters of one curve point; all zero except id when made.
struct CurveInfo {
    std::int32_t id = 0;
    std::int32_t curveType = 0;
    float q = 0.0f; // Q of a peak or a crossover, slope S of a shelf
    float gain = 0.0f; // dB
    float freq = 0.0f; // Hz
    float reserved = 0.0f;
    std::int32_t filterType = 0; // crossover family, stored only
    std::int32_t slopeIndex = 0; // crossover slope 0..7, stored only
};

Q_DECLARE_METATYPE(CurveInfo)
