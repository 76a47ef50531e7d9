#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/vector3_extension.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::Plane;
using Korvo::Ray;
using Korvo::Vector3Extension;
using platform::Vector3;

TEST(Vector3Extension, HeadingSnapsToQuarterTurnsWithHalvesToEven) {
    const std::pair<float, std::int32_t> cases[] = {
        {0, 0}, {44, 0}, {45, 0}, {46, 1}, {90, 1}, {135, 2}, {180, 2}, {225, 2}, {270, 3},
        {315, 0},  // 3.5 quarters rounds to 4, which is 0
        {-90, 3}, {359.6f, 0}, {720, 0},
    };
    for (const auto& [heading, dir] : cases)
        EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(0, heading, 0)), dir) << heading;
    EXPECT_EQ(Vector3Extension::To90Y(Vector3(0, -90, 0)), 270);
    EXPECT_EQ(Vector3Extension::To90Y(Vector3(0, 450.5f, 0)), 90);  // 450.5 rounds to 450
    EXPECT_THROW(Vector3Extension::To90Y(Vector3(0, std::nanf(""), 0)), platform::OverflowException);
    EXPECT_THROW(Vector3Extension::ToDirIndex(Vector3(0, 1e10f, 0)), platform::OverflowException);

    const platform::Quaternion q = Vector3Extension::To90(Vector3(10, 100, 20));  // heading 100 -> one quarter
    const Vector3 turned = q * Vector3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
}

TEST(Vector3Extension, DirectionOfAStraightMove) {
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(2, 0, 5), Vector3(0, 0, 5)), 1);
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(0, 0, 5), Vector3(2, 0, 5)), 3);
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(0, 0, 5), Vector3(0, 7, 1)), 0);
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(0, 0, 1), Vector3(0, 0, 5)), 2);
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(0, 0, 0), Vector3(1, 0, 1)), -1);
    EXPECT_EQ(Vector3Extension::ToDirIndex(Vector3(3, 3, 3), Vector3(3, 3, 3)), 2);
}

TEST(Vector3Extension, RoundingAndFolding) {
    EXPECT_EQ(Vector3Extension::ToPositive(Vector3(-30, 370, 0)), Vector3(330, 10, 0));
    EXPECT_EQ(Vector3Extension::ToPositive(Vector3(-720, 719.5f, 360)), Vector3(0, 359.5f, 0));
    EXPECT_EQ(Vector3Extension::ToRound(Vector3(2.5f, 3.5f, -2.5f)), Vector3(2, 4, -2));
    EXPECT_EQ(Vector3Extension::ToIntVector3(Vector3(0.49f, -0.51f, 7)), Vector3(0, -1, 7));

    EXPECT_EQ(Vector3Extension::LookRotationY(Vector3(1, 0, 0), Vector3(10, 0, 20), Vector3(0, 0, 0)),
              Vector3(10, 90, 20));
    EXPECT_EQ(Vector3Extension::LookRotationY(Vector3(-1, 0, 0), Vector3(), Vector3(0, 0, 0)).y, 270.0f);
    EXPECT_EQ(Vector3Extension::LookRotationY(Vector3(0, 0, 0), Vector3(), Vector3(0, 0, 1)).y, 180.0f);
    const float met = Vector3Extension::LookRotationY(Vector3(1, 5, 1), Vector3(), Vector3(1, 0, 1)).y;
    EXPECT_EQ(met, 0.0f);
    EXPECT_FALSE(std::signbit(met));
}

TEST(Vector3Extension, ComparisonsAndProjections) {
    EXPECT_TRUE(Vector3Extension::IsZero(Vector3(0.01f, 0.01f, 0.01f)));
    EXPECT_FALSE(Vector3Extension::IsZero(Vector3(0.1f, 0, 0)));
    EXPECT_TRUE(Vector3Extension::SafeEquals(Vector3(1, 2, 3), Vector3(1.0005f, 2, 2.9995f)));
    EXPECT_FALSE(Vector3Extension::SafeEquals(Vector3(1, 2, 3), Vector3(1, 2.01f, 3)));
    EXPECT_TRUE(Vector3Extension::SafeEquals(Vector3(1, 2, 3), Vector3(1, 2.01f, 3), 0.1f));

    EXPECT_EQ(Vector3Extension::Flattened(Vector3(1, 2, 3), Vector3(0, 2, 0)), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3Extension::Flattened(Vector3(1, 2, 3), Vector3(0, 0, 0)), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3Extension::FlatY(Vector3(1, 2, 3)), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3Extension::WithZ(Vector3(1, 2, 3), 9), Vector3(1, 2, 9));
    EXPECT_EQ(Vector3Extension::XZ(Vector3(1, 2, 3)), platform::Vector2(1, 3));
}

TEST(Vector3Extension, RayMeetsPlaneOnlyInFront) {
    const Plane ground{Vector3(0, 1, 0), 0};
    Vector3 hit(7, 7, 7);
    EXPECT_TRUE(Vector3Extension::RayIntersectionPoint(ground, Ray{Vector3(1, 5, 2), Vector3(0, -1, 0)}, hit));
    EXPECT_EQ(hit, Vector3(1, 0, 2));

    const Plane raised{Vector3(0, 1, 0), -2};  // y = 2
    EXPECT_TRUE(Vector3Extension::RayIntersectionPoint(raised, Ray{Vector3(0, 5, 0), Vector3(0, -1, 0)}, hit));
    EXPECT_EQ(hit, Vector3(0, 2, 0));

    hit = Vector3(7, 7, 7);
    EXPECT_FALSE(Vector3Extension::RayIntersectionPoint(ground, Ray{Vector3(0, 5, 0), Vector3(1, 0, 0)}, hit));
    EXPECT_EQ(hit, Vector3(0, 0, 0));  // along the plane
    hit = Vector3(7, 7, 7);
    EXPECT_FALSE(Vector3Extension::RayIntersectionPoint(ground, Ray{Vector3(0, 5, 0), Vector3(0, 1, 0)}, hit));
    EXPECT_EQ(hit, Vector3(0, 0, 0));  // the plane lies behind
}

TEST(Vector3Extension, TextCodes) {
    EXPECT_EQ(Vector3Extension::ToStringCode(Vector3(1, 2, 3)), "1,2,3");
    EXPECT_EQ(Vector3Extension::ToStringCode(Vector3(1.5f, -0.25f, 100), "|"), "1.5|-0.25|100");
    EXPECT_EQ(Vector3Extension::ToStringCode(Vector3(1.456f, 2, 0.1f), 2), "1.46,2,0.1");
    EXPECT_EQ(Vector3Extension::ToStringCode(Vector3(1.5f, 0, -3), 2, ";"), "1.5;0;-3");

    EXPECT_EQ(Vector3Extension::ToStringCodeRound(Vector3(1.5f, 2.5f, -0.4f)), "2,2,0");
    EXPECT_EQ(Vector3Extension::ToStringCodeRound(Vector3(0.4f, 0.6f, 1), 10, 20, INT32_MAX),
              "10,21,2147483648");  // the sum is not cut to an int
    EXPECT_THROW(Vector3Extension::ToStringCodeRound(Vector3(std::nanf(""), 0, 0)), platform::OverflowException);

    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(1.23449f, 0, -2)), "1.234,,-2");
    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(0.0004f, -0.0004f, 0)), "");
    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(0, 0, 0)), "");
    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(0, 0, 0), ",", false), "0,0,0");
    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(0, 2.0005f, 0), ";"), ";2;");
    EXPECT_EQ(Vector3Extension::ToStringCodeCompact(Vector3(0.1f, 0.2f, 0.3f)), "0.1,0.2,0.3");
}

}  // namespace
