#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/easing_util.h"
#include "foundation/sin_lookup.h"
#include "platform/runtime/errors.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

TEST(SinLookup, TableEntries) {
    const auto& t = SinLookup::SIN90();
    EXPECT_EQ(t.size(), 9001u);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 0.000174f);
    EXPECT_EQ(t[3000], 0.499999f);
    EXPECT_EQ(t[4500], 0.707106f);
    EXPECT_EQ(t[8998], 0.999999f);
    EXPECT_EQ(t[8999], 0.999999f);
    EXPECT_EQ(t[9000], 1.0f);
    for (std::size_t i = 1; i < t.size(); ++i) ASSERT_GE(t[i], t[i - 1]) << i;
}

TEST(SinLookup, DegreeLookups) {
    struct Case {
        float value;
        float expected;
    };
    const Case cases[] = {
        {SinLookup::Sin(90), 1.0f},        {SinLookup::Cos(0), 1.0f},       {SinLookup::Cos(90), 0.0f},
        {SinLookup::Sin(30), 0.499999f},   {SinLookup::Sin(-90), -1.0f},    {SinLookup::Sin(0.004f), 0.0f},
        {SinLookup::Sin(0.005f), 0.000174f}, {SinLookup::Sin(360), 0.0f},   {SinLookup::Sin(150), 0.499999f},
        {SinLookup::Sin(210), -0.499999f}, {SinLookup::Sin(330), -0.499999f}, {SinLookup::Cos(180), -1.0f},
        {SinLookup::Cos(120), -0.499999f}, {SinLookup::Cos(300), 0.499999f}, {SinLookup::Sin(-1440), 0.0f},
        {SinLookup::Sin(7290), 1.0f},      {SinLookup::Tan(45), 1.0f},      {SinLookup::Tan(0), 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected);
    EXPECT_NEAR(SinLookup::SinWithRadian(1.5707964f), 1.0f, 1e-6f);
    EXPECT_NEAR(SinLookup::CosWithRadian(3.1415927f), -1.0f, 1e-6f);
}

TEST(SinLookup, TangentPoles) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SinLookup::Tan(90), inf);
    EXPECT_EQ(SinLookup::Tan(270), inf);  // -1 / -0
    EXPECT_EQ(SinLookup::Tan(90.005f), inf);
    EXPECT_EQ(SinLookup::Tan(270.009f), inf);
    EXPECT_TRUE(std::isfinite(SinLookup::Tan(90.02f)));
    EXPECT_TRUE(std::isfinite(SinLookup::Tan(89.99f)));
}

TEST(SinLookup, AnglesBelowTheRangeRaiseAndNonFiniteGiveNaN) {
    EXPECT_THROW(SinLookup::Sin(-1500), platform::IndexOutOfRangeException);
    EXPECT_THROW(SinLookup::Cos(-1530), platform::IndexOutOfRangeException);
    EXPECT_TRUE(std::isnan(SinLookup::Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(SinLookup::Cos(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(SinLookup::Tan(-std::numeric_limits<float>::infinity())));
}

using Curve = float (*)(float, float, float, float);

struct NamedCurve {
    const char* name;
    Curve curve;
};

// Curves that start at b and end at b + c exactly (or to float precision).
const std::vector<NamedCurve>& PinnedCurves() {
    static const std::vector<NamedCurve> curves = {
        {"Linear", EasingUtil::Linear},         {"SineIn", EasingUtil::SineIn},
        {"SineOut", EasingUtil::SineOut},       {"SineInOut", EasingUtil::SineInOut},
        {"SineOutIn", EasingUtil::SineOutIn},   {"QuadIn", EasingUtil::QuadIn},
        {"QuadOut", EasingUtil::QuadOut},       {"QuadInOut", EasingUtil::QuadInOut},
        {"QuadOutIn", EasingUtil::QuadOutIn},   {"CubicIn", EasingUtil::CubicIn},
        {"CubicOut", EasingUtil::CubicOut},     {"CubicInOut", EasingUtil::CubicInOut},
        {"CubicOutIn", EasingUtil::CubicOutIn}, {"QuartIn", EasingUtil::QuartIn},
        {"QuartOut", EasingUtil::QuartOut},     {"QuartInOut", EasingUtil::QuartInOut},
        {"QuartOutIn", EasingUtil::QuartOutIn}, {"QuintIn", EasingUtil::QuintIn},
        {"QuintOut", EasingUtil::QuintOut},     {"QuintInOut", EasingUtil::QuintInOut},
        {"QuintOutIn", EasingUtil::QuintOutIn}, {"CircIn", EasingUtil::CircIn},
        {"CircOut", EasingUtil::CircOut},       {"CircInOut", EasingUtil::CircInOut},
        {"CircOutIn", EasingUtil::CircOutIn},   {"BackIn", EasingUtil::BackIn},
        {"BackOut", EasingUtil::BackOut},       {"BackInOut", EasingUtil::BackInOut},
        {"BackOutIn", EasingUtil::BackOutIn},   {"BounceIn", EasingUtil::BounceIn},
        {"BounceOut", EasingUtil::BounceOut},   {"BounceInOut", EasingUtil::BounceInOut},
        {"BounceOutIn", EasingUtil::BounceOutIn},
    };
    return curves;
}

TEST(EasingUtil, CurvesRunFromBeginToBeginPlusChange) {
    const float b = 2.0f, c = 3.0f, d = 1.5f;
    for (const auto& [name, curve] : PinnedCurves()) {
        EXPECT_NEAR(curve(0.0f, b, c, d), b, 1e-5f) << name;
        EXPECT_NEAR(curve(d, b, c, d), b + c, 1e-5f) << name;
        // Every OutIn form starts its second half at the middle.
        std::string n = name;
        if (n.size() > 5 && n.substr(n.size() - 5) == "OutIn") {
            EXPECT_NEAR(curve(d * 0.5f, b, c, d), b + c / 2, 1e-5f) << name;
        }
    }
    EXPECT_EQ(EasingUtil::SineIn(0, 2, 3, 1.5f), 2.0f);
    EXPECT_EQ(EasingUtil::SineOut(1.5f, 2, 3, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(EasingUtil::BounceOut(1.5f, 2, 3, 1.5f), 5.0f);
    EXPECT_EQ(EasingUtil::QuadIn(0.5f, 0, 1, 1), 0.25f);
    EXPECT_EQ(EasingUtil::QuadIn(2.0f, 0, 1, 1), 4.0f);  // not clamped
}

// Values inside the curves, where the ends above cannot tell one formula from another. Each
// curve runs from b = 2 by c = 3 over d = 1.5 and is read at 0.2, 0.45, 0.7 and 0.9 of d: both
// halves of every InOut and OutIn form and every arc of Bounce. The expected values were
// worked out in double precision from Penner's equations (Back overshoot 1.70158, 2.5949094 in
// InOut; Bounce arcs at steps of 1/2.75), independently of easing_util.cpp.
TEST(EasingUtil, MidCurveValues) {
    struct Row {
        const char* name;
        Curve curve;
        float values[4];
    };
    const Row rows[] = {
        {"Linear", EasingUtil::Linear, {2.6000000f, 3.3500000f, 4.1000000f, 4.7000000f}},
        {"SineIn", EasingUtil::SineIn, {2.1468305f, 2.7187821f, 3.6380285f, 4.5306966f}},
        {"SineOut", EasingUtil::SineOut, {2.9270510f, 3.9483441f, 4.6730196f, 4.9630650f}},
        {"SineInOut", EasingUtil::SineInOut, {2.2864745f, 3.2653483f, 4.3816779f, 4.9265848f}},
        {"SineOutIn", EasingUtil::SineOutIn, {2.8816779f, 3.4815325f, 3.7864745f, 4.5364745f}},
        {"QuadIn", EasingUtil::QuadIn, {2.1200000f, 2.6075000f, 3.4700000f, 4.4300000f}},
        {"QuadOut", EasingUtil::QuadOut, {3.0800000f, 4.0925000f, 4.7300000f, 4.9700000f}},
        {"QuadInOut", EasingUtil::QuadInOut, {2.2400000f, 3.2150000f, 4.4600000f, 4.9400000f}},
        {"QuadOutIn", EasingUtil::QuadOutIn, {2.9600000f, 3.4850000f, 3.7400000f, 4.4600000f}},
        {"CubicIn", EasingUtil::CubicIn, {2.0240000f, 2.2733750f, 3.0290000f, 4.1870000f}},
        {"CubicOut", EasingUtil::CubicOut, {3.4640000f, 4.5008750f, 4.9190000f, 4.9970000f}},
        {"CubicInOut", EasingUtil::CubicInOut, {2.0960000f, 3.0935000f, 4.6760000f, 4.9880000f}},
        {"CubicOutIn", EasingUtil::CubicOutIn, {3.1760000f, 3.4985000f, 3.5960000f, 4.2680000f}},
        {"QuartIn", EasingUtil::QuartIn, {2.0048000f, 2.1230187f, 2.7203000f, 3.9683000f}},
        {"QuartOut", EasingUtil::QuartOut, {3.7712000f, 4.7254812f, 4.9757000f, 4.9997000f}},
        {"QuartInOut", EasingUtil::QuartInOut, {2.0384000f, 2.9841500f, 4.8056000f, 4.9976000f}},
        {"QuartOutIn", EasingUtil::QuartOutIn, {3.3056000f, 3.4998500f, 3.5384000f, 4.1144000f}},
        {"QuintIn", EasingUtil::QuintIn, {2.0009600f, 2.0553584f, 2.5042100f, 3.7714700f}},
        {"QuintOut", EasingUtil::QuintOut, {4.0169600f, 4.8490147f, 4.9927100f, 4.9999700f}},
        {"QuintInOut", EasingUtil::QuintInOut, {2.0153600f, 2.8857350f, 4.8833600f, 4.9995200f}},
        {"QuintOutIn", EasingUtil::QuintOutIn, {3.3833600f, 3.4999850f, 3.5153600f, 3.9915200f}},
        {"ExpoIn", EasingUtil::ExpoIn, {2.0117188f, 2.0662913f, 2.3750000f, 3.5000000f}},
        {"ExpoOut", EasingUtil::ExpoOut, {4.2500000f, 4.8674175f, 4.9765625f, 4.9941406f}},
        {"ExpoInOut", EasingUtil::ExpoInOut, {2.0234375f, 2.7500000f, 4.9062500f, 4.9941406f}},
        {"ExpoOutIn", EasingUtil::ExpoOutIn, {3.4062500f, 3.4970703f, 3.5234375f, 3.8750000f}},
        {"CircIn", EasingUtil::CircIn, {2.0606123f, 2.3209143f, 2.8575715f, 3.6923303f}},
        {"CircOut", EasingUtil::CircOut, {3.8000000f, 4.5054940f, 4.8618176f, 4.9849623f}},
        {"CircInOut", EasingUtil::CircInOut, {2.1252273f, 2.8461652f, 4.7000000f, 4.9696938f}},
        {"CircOutIn", EasingUtil::CircOutIn, {3.2000000f, 3.4924812f, 3.6252273f, 4.1000000f}},
        {"BackIn", EasingUtil::BackIn, {1.8606483f, 1.7048346f, 2.2786032f, 3.7735161f}},
        {"BackOut", EasingUtil::BackOut, {4.1174067f, 5.1957577f, 5.2405986f, 5.0429427f}},
        {"BackInOut", EasingUtil::BackInOut, {1.7223330f, 2.7782185f, 5.2365004f, 5.1125557f}},
        {"BackOutIn", EasingUtil::BackOutIn, {3.5435413f, 3.5214713f, 3.3509725f, 3.9412966f}},
        {"BounceIn", EasingUtil::BounceIn, {2.1800000f, 2.7495312f, 2.9581250f, 4.7731250f}},
        {"BounceOut", EasingUtil::BounceOut, {2.9075000f, 4.4567188f, 4.7918750f, 4.9643750f}},
        {"BounceInOut", EasingUtil::BounceInOut, {2.3412500f, 3.3865625f, 4.8650000f, 4.9100000f}},
        {"BounceOutIn", EasingUtil::BounceOutIn, {3.3650000f, 3.4821875f, 3.8412500f, 4.5462500f}},
        {"ElasticIn", EasingUtil::ElasticIn, {1.9941406f, 2.0331456f, 2.3750000f, 1.2500000f}},
        {"ElasticOut", EasingUtil::ElasticOut, {5.3750000f, 5.1325825f, 5.0117188f, 4.9941406f}},
        {"ElasticInOut", EasingUtil::ElasticInOut, {1.9882812f, 2.1302361f, 4.9281833f, 4.9989825f}},
        {"ElasticOutIn", EasingUtil::ElasticOutIn, {3.5468750f, 3.4970703f, 3.5234375f, 3.3125000f}},
        {"Punch", EasingUtil::Punch, {0.3504809f, 1.0000000f, 1.0202975f, 1.0000000f}},
    };
    const float b = 2.0f, c = 3.0f, d = 1.5f;
    const float at[4] = {0.2f, 0.45f, 0.7f, 0.9f};
    for (const Row& row : rows) {
        const std::string name = row.name;
        // Sine and Punch read the sine table (six decimals, 0.01 degree steps): allow for it.
        const bool table = name.rfind("Sine", 0) == 0 || name == "Punch";
        const float tolerance = table ? 3e-4f : 5e-5f;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(row.curve(at[i] * d, b, c, d), row.values[i], tolerance) << name << " at " << at[i] << " d";
    }
}

TEST(EasingUtil, ExpoAndElasticEnds) {
    EXPECT_EQ(EasingUtil::ExpoIn(0, 0, 1, 1), 0.0009765625f);
    EXPECT_EQ(EasingUtil::ExpoOut(1, 0, 1, 1), 0.9990234375f);
    EXPECT_FLOAT_EQ(EasingUtil::ExpoInOut(0, 0, 1, 1), 1.0f / 2048);
    EXPECT_FLOAT_EQ(EasingUtil::ExpoInOut(1, 0, 1, 1), 1.0f - 1.0f / 2048);
    EXPECT_NEAR(EasingUtil::ExpoOutIn(0.5f, 0, 1, 1), 0.5f + 1.0f / 2048, 1e-6f);
    EXPECT_EQ(EasingUtil::ElasticOut(2, 1, 4, 2), 5.0f);
    EXPECT_EQ(EasingUtil::ElasticIn(2, 1, 4, 2), 5.0f);
    EXPECT_EQ(EasingUtil::ElasticInOut(2, 1, 4, 2), 5.0f);
    EXPECT_NEAR(EasingUtil::ElasticOut(0, 1, 4, 2), 1.0f, 1e-5f);
    EXPECT_NEAR(EasingUtil::ElasticIn(0, 0, 1, 1), -1.0f / 2048, 1e-5f);
    EXPECT_NEAR(EasingUtil::ElasticOutIn(0.5f, 0, 1, 1), 0.5f - 1.0f / 4096, 1e-5f);
    EXPECT_GT(EasingUtil::BackIn(0.2f, 0, 1, 1), -0.2f);
    EXPECT_LT(EasingUtil::BackIn(0.2f, 0, 1, 1), 0.0f);  // overshoots backwards first
}

TEST(EasingUtil, ZeroDurationIsNotFinite) {
    EXPECT_FALSE(std::isfinite(EasingUtil::QuadIn(1, 0, 1, 0)));
    EXPECT_TRUE(std::isnan(EasingUtil::Linear(0, 0, 1, 0)));
}

TEST(EasingUtil, Punch) {
    EXPECT_EQ(EasingUtil::Punch(0, 7, 3, 2), 1.0f);
    EXPECT_EQ(EasingUtil::Punch(2, -4, 3, 2), 1.0f);
    EXPECT_GT(EasingUtil::Punch(0.05f, 0, 1, 1), 1.0f);  // starts upward for positive c
    EXPECT_NEAR(EasingUtil::Punch(0.9f, 0, 1, 1), 1.0f, 0.002f);
}

TEST(EasingUtil, SpringLerpStepsOncePerMillisecond) {
    EXPECT_EQ(EasingUtil::SpringLerp(100, 0.0004f), 0.0f);
    EXPECT_EQ(EasingUtil::SpringLerp(100, 0.0005f), 0.0f);  // 0.5 ms rounds to 0 steps
    EXPECT_FLOAT_EQ(EasingUtil::SpringLerp(100, 0.001f), 0.1f);
    EXPECT_FLOAT_EQ(EasingUtil::SpringLerp(100, 0.0015f), 0.19f);  // 1.5 ms rounds to 2 steps
    EXPECT_FLOAT_EQ(EasingUtil::SpringLerp(100, 0.0025f), 0.19f);  // 2.5 ms rounds to 2 steps
    EXPECT_EQ(EasingUtil::SpringLerp(1000, 0.001f), 1.0f);
    EXPECT_EQ(EasingUtil::SpringLerp(1000, 0.5f), 1.0f);
    EXPECT_EQ(EasingUtil::SpringLerp(5000, 0.01f), 1.0f);
    EXPECT_EQ(EasingUtil::SpringLerp(-5, 1.0f), 0.0f);
    EXPECT_NEAR(EasingUtil::SpringLerp(1, 1.0f), 1.0f - std::pow(0.999, 1000), 1e-4);
    // A long step settles where float steps stop changing the value, as every step would.
    EXPECT_EQ(EasingUtil::SpringLerp(1, 1e6f), EasingUtil::SpringLerp(1, 100.0f));
    EXPECT_NEAR(EasingUtil::SpringLerp(1, 1e6f), 1.0f, 1e-4f);
    EXPECT_THROW(EasingUtil::SpringLerp(1, std::nanf("")), platform::OverflowException);

    EXPECT_FLOAT_EQ(EasingUtil::SpringLerp(10.0f, 20.0f, 100, 0.001f), 11.0f);
    Vector3 v = EasingUtil::SpringLerp(Vector3(0, 0, 0), Vector3(10, -10, 0), 1000, 0.002f);
    EXPECT_EQ(v, Vector3(10, -10, 0));
    Quaternion q = EasingUtil::SpringLerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 1000, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
    Quaternion half = EasingUtil::SpringLerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 500, 0.001f);
    EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Identity()), 45.0f, 0.05f);
}

TEST(EasingUtil, BezierEnds) {
    Vector3 p1(1, 2, 3), p2(-4, 5, 6), c1(7, -8, 9), c2(0, 1, -2);
    EXPECT_EQ(EasingUtil::Bezier2(p1, p2, c1, 0), p1);
    EXPECT_EQ(EasingUtil::Bezier2(p1, p2, c1, 1), p2);
    EXPECT_EQ(EasingUtil::Bezier3(p1, p2, c1, c2, 0), p1);
    EXPECT_TRUE(Vector3::Approximately(EasingUtil::Bezier3(p1, p2, c1, c2, 1), p2));
    // The midpoint of a quadratic curve is a quarter of each end plus half the control point.
    EXPECT_TRUE(Vector3::Approximately(EasingUtil::Bezier2(p1, p2, c1, 0.5f), p1 * 0.25f + p2 * 0.25f + c1 * 0.5f));
    EXPECT_TRUE(Vector3::Approximately(EasingUtil::Bezier3(p1, p2, c1, c2, 0.5f),
                                       p1 * 0.125f + c1 * 0.375f + c2 * 0.375f + p2 * 0.125f));
}

}  // namespace
