#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
