#pragma once
// Sine, cosine and tangent read from a fixed table of 9001 values, one per 0.01 degree over a
// quarter turn. Angles are reduced by a float remainder after adding 1440 degrees, so angles
// from -1440 degrees upward work; below that the reduced angle is negative and the lookup
// raises IndexOutOfRangeException. Non-finite angles give NaN.
#include <array>

class SinLookup {
public:
    SinLookup() = delete;

    static constexpr int TABLE_SIZE = 9001;

    // Entry i is sin(i / 100 degrees) cut toward zero to six decimals: entry 3000 (30 degrees) is
    // 0.499999, entry 9000 is 1. Built once on first use.
    static const std::array<float, TABLE_SIZE>& SIN90();

    static float Sin(float deg);
    static float Cos(float deg);
    static float Tan(float deg);
    static float SinWithRadian(float _radian);
    static float CosWithRadian(float _radian);
    static float TanWithRadian(float _radian);
};
