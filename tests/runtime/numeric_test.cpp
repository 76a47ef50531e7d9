#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/errors.h"
#include "platform/runtime/numeric.h"

namespace {

TEST(Numeric, RoundHalfEvenTakesExactHalvesToEven) {
    const double cases[][2] = {
        {2.5, 2},  {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},  {1.5, 2}, {-0.5, -0.0},
        {2.4999999, 2}, {2.5000001, 3}, {0.49999999999999994, 0}, {1e16 + 2, 1e16 + 2}, {-7.7, -8},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::RoundHalfEven(c[0]), c[1]) << c[0];
    EXPECT_EQ(platform::RoundHalfEven(2.5f), 2.0f);
    EXPECT_EQ(platform::RoundHalfEven(-1.5f), -2.0f);
    EXPECT_TRUE(std::isnan(platform::RoundHalfEven(std::nan(""))));
}

TEST(Numeric, RoundToDigits) {
    EXPECT_EQ(platform::RoundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(platform::RoundHalfEven(0.375, 2), 0.38);
    EXPECT_EQ(platform::RoundHalfEven(1.23449, 3), 1.234);
    EXPECT_EQ(platform::RoundHalfEven(-2.5, 0), -2.0);
    EXPECT_THROW(platform::RoundHalfEven(1.0, 16), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(platform::RoundHalfEven(1.0, -1), platform::ArgumentOutOfRangeException);
}

TEST(Numeric, ConversionsToIntegersAreChecked) {
    EXPECT_EQ(platform::RoundToInt32(2.5), 2);
    EXPECT_EQ(platform::RoundToInt32(-2.5), -2);
    EXPECT_EQ(platform::RoundToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(platform::RoundToInt32(-2147483648.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(platform::RoundToInt32(2147483647.5), platform::OverflowException);
    EXPECT_THROW(platform::RoundToInt32(std::nan("")), platform::OverflowException);
    EXPECT_THROW(platform::RoundToInt64(9.3e18), platform::OverflowException);
    EXPECT_EQ(platform::RoundToInt64(4.5e15 + 0.5), 4500000000000000);
    EXPECT_EQ(platform::TruncateToInt32(-2147483648.9), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(platform::TruncateToInt32(-7.9), -7);
    EXPECT_THROW(platform::TruncateToInt32(2147483648.0), platform::OverflowException);
    EXPECT_THROW(platform::TruncateToInt32(std::numeric_limits<double>::infinity()), platform::OverflowException);
    EXPECT_THROW(platform::TruncateToInt64(9223372036854775808.0), platform::OverflowException);
    EXPECT_EQ(platform::FloorToInt32(-0.5), -1);
    EXPECT_EQ(platform::CeilToInt32(0.1), 1);
    EXPECT_EQ(platform::CheckedToInt32(-5), -5);
    EXPECT_THROW(platform::CheckedToInt32(std::int64_t{1} << 31), platform::OverflowException);
}

TEST(Numeric, IntegerDivisionIsChecked) {
    EXPECT_EQ(platform::DivideInt32(-7, 2), -3);
    EXPECT_EQ(platform::RemainderInt32(-7, 3), -1);
    EXPECT_EQ(platform::RemainderInt64(7, -3), 1);
    EXPECT_THROW(platform::DivideInt32(1, 0), platform::DivideByZeroException);
    EXPECT_THROW(platform::RemainderInt64(1, 0), platform::DivideByZeroException);
    EXPECT_THROW(platform::DivideInt32(std::numeric_limits<std::int32_t>::min(), -1), platform::OverflowException);
    EXPECT_THROW(platform::DivideInt64(std::numeric_limits<std::int64_t>::min(), -1), platform::OverflowException);
}

}  // namespace
