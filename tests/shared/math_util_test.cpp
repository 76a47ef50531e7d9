#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "foundation/math_util.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"
#include "random_fakes.h"

namespace {

using Korvo::MathUtil;
using korvo_test::ScriptedEngineGenerator;
using korvo_test::ScriptedSystemRandom;
using platform::Vector3;

std::shared_ptr<platform::FakeDeviceClock> ClockAt(int millisecond) {
    return std::make_shared<platform::FakeDeviceClock>(
        platform::DateTime(2024, 5, 6, 7, 8, 9, millisecond, platform::DateTimeKind::Utc),
        platform::TimeSpan::FromHours(9));
}

// Installs a scripted library generator for one test.
class LibraryRandomTest : public ::testing::Test {
protected:
    void SetUp() override { MathUtil::SetRnd(fake); }
    void TearDown() override { MathUtil::SetRnd(nullptr); }
    std::shared_ptr<ScriptedSystemRandom> fake = std::make_shared<ScriptedSystemRandom>();
};

// --- engine generator ---

TEST(MathUtilGetRandom, DrawsFromTheEngineGeneratorWithoutReseeding) {
    auto engine = std::make_shared<ScriptedEngineGenerator>();
    platform::ScopedEngineRandom engineScope(engine);
    engine->rangeOffsets = {5};
    EXPECT_EQ(MathUtil::GetRandom(10, 20), 15);
    EXPECT_TRUE(engine->seeds.empty());
    EXPECT_EQ(engine->ranges.back(), std::make_pair(10, 20));
}

TEST(MathUtilGetRandom, DrawsWithinOneMillisecondDiffer) {
    // Several draws in one frame (a coin count, then its cells) must not repeat each other.
    auto clock = ClockAt(250);
    platform::ScopedDeviceClock clockScope(clock);
    platform::ScopedEngineRandom engineScope(std::make_shared<platform::XorShiftRandomGenerator>(1));
    std::set<int> values;
    for (int i = 0; i < 20; ++i) values.insert(MathUtil::GetRandom(0, 1000000));
    EXPECT_EQ(values.size(), 20u);
}

TEST(MathUtilGetRandom, RateTablePicksByWeight) {
    auto engine = std::make_shared<ScriptedEngineGenerator>();
    platform::ScopedEngineRandom engineScope(engine);
    const std::vector<int32_t> rates = {35, 30, 20, 10, 5};
    struct Case {
        int draw;
        int expected;
    };
    const Case cases[] = {{0, 0}, {34, 0}, {35, 1}, {64, 1}, {65, 2}, {84, 2}, {85, 3}, {94, 3}, {95, 4}, {99, 4}};
    for (const auto& c : cases) {
        engine->rangeOffsets = {c.draw};
        EXPECT_EQ(MathUtil::GetRandom(rates, 0), c.expected) << c.draw;
        EXPECT_EQ(engine->ranges.back(), std::make_pair(0, 100));
    }
    // Entries of 0 or less never come out; the offset is added.
    const std::vector<int32_t> gaps = {0, 5, -3, 5};
    for (int draw = 0; draw < 10; ++draw) {
        engine->rangeOffsets = {draw};
        EXPECT_EQ(MathUtil::GetRandom(gaps, 10), draw < 5 ? 11 : 13) << draw;
    }
    EXPECT_EQ(engine->ranges.back(), std::make_pair(0, 10));
    EXPECT_THROW(MathUtil::GetRandom(std::vector<int32_t>{0, -1}, 0), platform::ArgumentException);
    EXPECT_THROW(MathUtil::GetRandom(std::vector<int32_t>{}, 0), platform::ArgumentException);
}

TEST(RandomUtilChoose, WeightsAndFallbacks) {
    auto engine = std::make_shared<ScriptedEngineGenerator>();
    platform::ScopedEngineRandom engineScope(engine);
    struct Case {
        std::vector<float> weights;
        float draw;
        int expected;
    };
    const Case cases[] = {
        {{}, 0.5f, -1},
        {{0, 0, 0}, 0.3f, 2},
        {{1, 0}, 0.0f, 0},
        {{1, 0}, 0.999f, 0},
        {{1, 0}, 1.0f, 1},  // a draw of exactly 1 passes every weight
        {{1, 1, 2}, 0.5f, 2},
        {{1, 1, 2}, 0.49f, 1},
        {{2, 1, 1}, 0.49f, 0},
    };
    for (const auto& c : cases) {
        engine->values = {c.draw};
        EXPECT_EQ(RandomUtil::Choose(c.weights), c.expected) << c.weights.size() << " " << c.draw;
    }
    EXPECT_EQ(engine->valueCalls, static_cast<int>(std::size(cases)));
}

// --- library generator ---

TEST_F(LibraryRandomTest, RandomRangeIncludesBothEnds) {
    EXPECT_EQ(MathUtil::RandomRange(5, 5), 5);
    EXPECT_EQ(fake->Draws(), 0);

    fake->nextOffsets = {4};
    EXPECT_EQ(MathUtil::RandomRange(7, 3), 7);
    EXPECT_EQ(fake->nextCalls.back(), std::make_pair(3, 8));
    fake->nextOffsets = {0};
    EXPECT_EQ(MathUtil::RandomRange(9), 0);
    EXPECT_EQ(fake->nextCalls.back(), std::make_pair(0, 10));

    // At the top of the int range the upper bound cannot be max + 1.
    constexpr int kMax = std::numeric_limits<int>::max();
    fake->nextOffsets = {1};
    EXPECT_EQ(MathUtil::RandomRange(kMax - 1, kMax), kMax);
}

TEST_F(LibraryRandomTest, TwoRangesLaidEndToEnd) {
    std::set<int> results;
    for (int offset = 0; offset <= 4; ++offset) {
        fake->nextOffsets = {offset};
        results.insert(MathUtil::RandomRange(0, 2, 10, 12));
    }
    EXPECT_EQ(results, (std::set<int>{0, 1, 2, 11, 12}));
    EXPECT_EQ(fake->nextCalls.back(), std::make_pair(0, 5));
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_THROW(MathUtil::RandomRange(0, kMax, 0, kMax), platform::OverflowException);
}

TEST_F(LibraryRandomTest, BoolsSignsAndUnitDraws) {
    EXPECT_FALSE(MathUtil::RandomBool(0.0f));
    EXPECT_FALSE(MathUtil::RandomBool(-1.0f));
    EXPECT_EQ(fake->Draws(), 0);
    fake->doubles = {0.999999};
    EXPECT_TRUE(MathUtil::RandomBool(1.5f));
    fake->doubles = {0.3, 0.2};
    EXPECT_FALSE(MathUtil::RandomBool(0.25f));
    EXPECT_TRUE(MathUtil::RandomBool(0.25f));

    fake->nextOffsets = {1, 0, 1, 0};
    EXPECT_TRUE(MathUtil::RandomBool());
    EXPECT_FALSE(MathUtil::RandomBool());
    EXPECT_EQ(MathUtil::RandomPN(), 1);
    EXPECT_EQ(MathUtil::RandomPN(), -1);

    // A double just below 1 would round to 1.0f; the unit draw stays below 1.
    fake->doubles = {1.0 - 1e-12};
    EXPECT_LT(MathUtil::Random(), 1.0f);
    fake->doubles = {0.5};
    EXPECT_FLOAT_EQ(MathUtil::RandomRangeFloat(4.0f, 2.0f), 3.0f);
    EXPECT_EQ(MathUtil::RandomRangeFloat(2.5f, 2.5f), 2.5f);
    fake->doubles = {0.25};
    EXPECT_FLOAT_EQ(MathUtil::RandomRangeFloat(8.0f), 2.0f);
    // Two float ranges: [0, 1] then (10, 11]; width 2.
    fake->doubles = {0.25, 0.75};
    EXPECT_FLOAT_EQ(MathUtil::RandomRangeFloat(0.0f, 1.0f, 10.0f, 11.0f), 0.5f);
    EXPECT_FLOAT_EQ(MathUtil::RandomRangeFloat(0.0f, 1.0f, 10.0f, 11.0f), 10.5f);
}

TEST_F(LibraryRandomTest, RandomChoiceOverValuesAndWeights) {
    fake->nextOffsets = {2};
    EXPECT_EQ(MathUtil::RandomChoice(std::vector<int32_t>{7, 8, 9}), 9);
    EXPECT_EQ(fake->nextCalls.back(), std::make_pair(0, 3));
    EXPECT_THROW(MathUtil::RandomChoice(std::vector<int32_t>{}), platform::IndexOutOfRangeException);

    // A single positive weight wins whatever the draw.
    for (int draw = 0; draw <= 4; ++draw) {
        fake->nextOffsets = {draw};
        EXPECT_EQ(MathUtil::RandomChoice({0, 4, 0}, 4), 1);
        EXPECT_EQ(fake->nextCalls.back(), std::make_pair(0, 5));
    }
    // The draw runs over [0, max]; its top value falls to the last positive index.
    const int expected[] = {0, 1, 1};
    for (int draw = 0; draw <= 2; ++draw) {
        fake->nextOffsets = {draw};
        EXPECT_EQ(MathUtil::RandomChoice({1, 1}, 2), expected[draw]) << draw;
    }
    fake->nextOffsets = {3};
    EXPECT_EQ(MathUtil::RandomChoice({2, 0, 1}, 3), 2);
    EXPECT_EQ(MathUtil::RandomChoice({0, 0}, 0), -1);
}

TEST(MathUtilLibraryRandom, DefaultGeneratorIsSeededFromTheClock) {
    auto clock = ClockAt(0);
    platform::ScopedDeviceClock clockScope(clock);
    MathUtil::SetRnd(nullptr);
    std::vector<int> a;
    for (int i = 0; i < 5; ++i) a.push_back(MathUtil::RandomRange(0, 1000000));
    MathUtil::SetRnd(nullptr);  // same clock reading, same seed
    std::vector<int> b;
    for (int i = 0; i < 5; ++i) b.push_back(MathUtil::RandomRange(0, 1000000));
    EXPECT_EQ(a, b);
    MathUtil::SetRnd(nullptr);
}

// --- seeded generator ---

TEST(MathUtilSeedRandom, KnownSequenceFromStateSixAndStaysInRange) {
    MathUtil::seed = 6;
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(MathUtil::SeedRandomRange(0, 99));
    EXPECT_EQ(first, (std::vector<int>{45, 72, 31, 2, 49}));

    EXPECT_EQ(MathUtil::SeedRandomRange(0, 99, 6), 45);
    EXPECT_EQ(MathUtil::SeedRandomRange(99), 72);
    for (int i = 0; i < 300000; ++i) {
        const int v = MathUtil::SeedRandomRange(0, 99);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 99);
    }
    // A negative seed still leaves a state in [0, 233280).
    const int v = MathUtil::SeedRandomRange(-5, 5, -123456789);
    EXPECT_GE(MathUtil::seed, 0);
    EXPECT_LT(MathUtil::seed, 233280);
    EXPECT_GE(v, -5);
    EXPECT_LE(v, 5);
    MathUtil::seed = 6;
}

// --- math ---

TEST(MathUtilMath, DirectionIndices) {
    EXPECT_EQ(MathUtil::AddDirectionIndex(3, 1), 0);
    EXPECT_EQ(MathUtil::AddDirectionIndex(0, -1), 3);
    EXPECT_EQ(MathUtil::AddDirectionIndex(1, 6), 3);
    EXPECT_EQ(MathUtil::AddDirectionIndex(0, -8), 0);
    EXPECT_EQ(MathUtil::MoveByDirectionIndex(0, 2.0f), Vector3(0, 0, -2));
    EXPECT_EQ(MathUtil::MoveByDirectionIndex(1, 2.0f), Vector3(-2, 0, 0));
    EXPECT_EQ(MathUtil::MoveByDirectionIndex(2, Vector3(1, 1, 1), 2.0f), Vector3(1, 1, 3));
    EXPECT_EQ(MathUtil::MoveByDirectionIndex(3, Vector3(1, 1, 1), 2.0f), Vector3(3, 1, 1));
    EXPECT_EQ(MathUtil::MoveByDirectionIndex(4, Vector3(1, 1, 1), 2.0f), Vector3(1, 1, 1));
    const Vector3 target(0, 0, 0);
    EXPECT_TRUE(MathUtil::IsPast(0, Vector3(0, 0, -1), target));
    EXPECT_FALSE(MathUtil::IsPast(0, Vector3(0, 0, 1), target));
    EXPECT_TRUE(MathUtil::IsPast(1, Vector3(-1, 0, 0), target));
    EXPECT_TRUE(MathUtil::IsPast(2, Vector3(0, 0, 1), target));
    EXPECT_TRUE(MathUtil::IsPast(3, Vector3(1, 0, 0), target));
    EXPECT_FALSE(MathUtil::IsPast(3, target, target));
    EXPECT_FALSE(MathUtil::IsPast(7, Vector3(5, 5, 5), target));
}

TEST(MathUtilMath, Angles) {
    EXPECT_EQ(MathUtil::ToPositiveAngle(720), 360);
    EXPECT_EQ(MathUtil::ToPositiveAngle(360), 360);
    EXPECT_EQ(MathUtil::ToPositiveAngle(-30), 330);
    EXPECT_EQ(MathUtil::ToPositiveAngle(-720), 0);
    EXPECT_EQ(MathUtil::ToPositiveAngle(45), 45);
    const float huge = MathUtil::ToPositiveAngle(1e30f);  // would never finish stepping
    EXPECT_GE(huge, 0);
    EXPECT_LE(huge, 360);
    EXPECT_TRUE(std::isnan(MathUtil::ToPositiveAngle(std::numeric_limits<float>::infinity())));

    EXPECT_EQ(MathUtil::BetweeenAngle(350, 10), 20);
    EXPECT_EQ(MathUtil::BetweeenAngle(10, 100), 90);
    EXPECT_EQ(MathUtil::BetweeenAngle(0, 270), 90);
    struct Between {
        float x, a, b;
        bool expected;
    };
    const Between cases[] = {
        {0, 350, 10, true}, {180, 350, 10, false}, {5, 10, 350, true}, {90, 0, 180, false},
        {50, 0, 100, true}, {-5, 350, 10, true}, {-10, 350, 10, false}, {20, 350, 10, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MathUtil::IsAngleBetween(c.x, c.a, c.b), c.expected) << c.x << " " << c.a << " " << c.b;

    const Vector3 p = MathUtil::CalcPostionOnCircle(2, 90, 1, 1);
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(MathUtil::AngleY(Vector3(1, 0, 0), Vector3(0, 1, 0)), 45, 1e-4);
    EXPECT_EQ(MathUtil::AngleY(Vector3(0, 0, 0), Vector3(0, 1, 0)), 0);
}

TEST(MathUtilMath, RoundingAndComparison) {
    struct Case {
        float v, step, expected;
    };
    const Case cases[] = {{2.5f, 1, 2}, {3.5f, 1, 4}, {7.5f, 5, 10}, {-2.5f, 1, -2}, {1.24f, 0.5f, 1}, {12.6f, 5, 15}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MathUtil::RoundToNearest(c.v, c.step), c.expected) << c.v;
    EXPECT_TRUE(MathUtil::IsSame(1.0f, 1.005f));
    EXPECT_FALSE(MathUtil::IsSame(1.0f, 1.02f));
    EXPECT_TRUE(MathUtil::IsSame(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(MathUtil::IsSame(Vector3(1, 2, 3), Vector3(1.005f, 2, 2.995f)));
    EXPECT_FALSE(MathUtil::IsSame(Vector3(1, 2, 3), Vector3(1, 2, 3.1f)));
}

TEST(MathUtilMath, Jumps) {
    EXPECT_FLOAT_EQ(MathUtil::CalcJumpDistance(2, 10, 10), 4);
    const Vector3 start(1, 2, 3);
    const auto points = MathUtil::GetJumpTrajectory(2, 10, 10, 12, start);
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points.front(), start);
    EXPECT_TRUE(Vector3::Approximately(points.back(), Vector3(3, 7, 3)));  // t = 1: (2, 10 - 5, 0)
    EXPECT_EQ(MathUtil::GetJumpTrajectory(2, 10, 10).size(), 12u);
    EXPECT_EQ(MathUtil::GetJumpTrajectory(2, 10, 10).front(), Vector3::Zero());
    EXPECT_TRUE(MathUtil::GetJumpTrajectory(2, 10, 10, 0).empty());
    const auto one = MathUtil::GetJumpTrajectory(2, 10, 10, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::isnan(one[0].x));
    EXPECT_THROW(MathUtil::GetJumpTrajectory(2, 10, 10, -1), platform::OverflowException);
}

TEST(MathUtilMath, Statistics) {
    const std::vector<float> five = {5, 1, 4, 2, 3};
    EXPECT_EQ(MathUtil::Median(five), 3);
    EXPECT_EQ(five, (std::vector<float>{5, 1, 4, 2, 3}));  // argument unchanged
    EXPECT_EQ(MathUtil::Median({4, 1, 3, 2}), 2);
    EXPECT_EQ(MathUtil::Median({9, 1, 8, 2, 7, 3, 6, 4, 5}), 5);
    EXPECT_EQ(MathUtil::Median({2, 1}), 1);
    EXPECT_EQ(MathUtil::Median({7}), 7);
    EXPECT_THROW(MathUtil::Median({}), platform::ArgumentException);

    EXPECT_FLOAT_EQ(MathUtil::Mean({1, 2, 3, 6}), 3);
    EXPECT_TRUE(std::isnan(MathUtil::Mean({})));
    EXPECT_FLOAT_EQ(MathUtil::Variance({1, 2, 3, 4}), 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(MathUtil::Variance({1, 2, 3, 4}, 0), 30.0f / 3.0f);
    EXPECT_TRUE(std::isnan(MathUtil::Variance({5})));
    EXPECT_FLOAT_EQ(MathUtil::StdDev(9.0f), 3);
    EXPECT_FLOAT_EQ(MathUtil::StdDev({2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0f / 7.0f));
    EXPECT_FLOAT_EQ(MathUtil::StdDev({1, 3}, 0), std::sqrt(10.0f));
}

TEST(MathUtilMath, InverseNormal) {
    EXPECT_FLOAT_EQ(MathUtil::NormsInv(0.5f, 10, 2), 10);
    EXPECT_NEAR(MathUtil::NormsInv(0.975f, 0, 1), 1.959964f, 1e-4);
    EXPECT_NEAR(MathUtil::NormsInv(0.025f, 0, 1), -1.959964f, 1e-4);
    EXPECT_NEAR(MathUtil::NormsInv(0.84134475f, 5, 2), 7.0f, 1e-3);
    EXPECT_NEAR(MathUtil::NormsInv(1e-10f, 0, 1), -6.361341f, 1e-3);  // r <= 5
    EXPECT_NEAR(MathUtil::NormsInv(1e-20f, 0, 1), -9.262340f, 1e-3);  // r > 5
    EXPECT_EQ(MathUtil::NormsInv(0, 0, 1), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(MathUtil::NormsInv(1, 0, 1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(MathUtil::NormsInv(0.3f, 4, 0), 4);

    auto message = [](float p, float sigma) {
        try {
            MathUtil::NormsInv(p, 0, sigma);
        } catch (const platform::ArgumentOutOfRangeException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(1.2f, 1), "The probality p must be bigger than 0 and smaller than 1");
    EXPECT_EQ(message(-0.1f, -1), "The probality p must be bigger than 0 and smaller than 1");
    EXPECT_EQ(message(0.5f, -1), "The standard deviation sigma must be positive");
}

}  // namespace
