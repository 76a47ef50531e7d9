#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/engine/engine_random.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/system_random.h"

namespace {

using platform::EngineRandom;
using platform::XorShiftRandomGenerator;

TEST(EngineRandom, IntRangeExcludesMaxAndCoversTheRest) {
    XorShiftRandomGenerator g(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = g.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(g.Range(7, 7), 7);
}

TEST(EngineRandom, MirroredAndExtremeRanges) {
    XorShiftRandomGenerator g(1);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(g.Range(3, 0));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));  // (max, min]
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    for (int i = 0; i < 100; ++i) {
        const int v = g.Range(kMin, kMax);
        EXPECT_LT(v, kMax);
        EXPECT_EQ(g.Range(kMax - 1, kMax), kMax - 1);
    }
}

TEST(EngineRandom, ValueStaysInTheClosedUnitInterval) {
    XorShiftRandomGenerator g(9);
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = g.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST(EngineRandom, ReseedingRepeatsTheSequenceAndScopesRestore) {
    auto generator = std::make_shared<XorShiftRandomGenerator>(0);
    platform::ScopedEngineRandom scope(generator);
    EXPECT_EQ(&EngineRandom::Generator(), generator.get());
    EngineRandom::InitState(123);
    const int a = EngineRandom::Range(0, 1000000);
    const float b = EngineRandom::Value();
    const float c = EngineRandom::Range(2.0f, 4.0f);
    EngineRandom::InitState(123);
    EXPECT_EQ(EngineRandom::Range(0, 1000000), a);
    EXPECT_EQ(EngineRandom::Value(), b);
    EXPECT_EQ(EngineRandom::Range(2.0f, 4.0f), c);
    EXPECT_GE(c, 2.0f);
    EXPECT_LE(c, 4.0f);
    {
        auto inner = std::make_shared<XorShiftRandomGenerator>(5);
        platform::ScopedEngineRandom innerScope(inner);
        EXPECT_EQ(&EngineRandom::Generator(), inner.get());
    }
    EXPECT_EQ(&EngineRandom::Generator(), generator.get());
}

TEST(SystemRandom, RangesAndErrors) {
    platform::SystemRandom r(77);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Next(10, 14);
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 14);
        seen.insert(v);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(r.Next(5, 5), 5);
    EXPECT_THROW(r.Next(6, 5), platform::ArgumentOutOfRangeException);
    platform::SystemRandom x(3), y(3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(x.Next(0, 1 << 30), y.Next(0, 1 << 30));
}

}  // namespace
