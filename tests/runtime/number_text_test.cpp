#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"

using platform::ToText;

namespace {

struct DoubleCase {
    double value;
    const char* text;
};

TEST(NumberText, DoubleDefaultTextIsShortestRoundTrip) {
    const DoubleCase cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {-60.0, "-60"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e16, "10000000000000000"},
        {1e17, "1E+17"},
        {1e20, "1E+20"},
        {1.5e300, "1.5E+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

TEST(NumberText, FloatDefaultTextUsesFloatDigits) {
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(1.1f), "1.1");
    EXPECT_EQ(ToText(3599.9f), "3599.9");
    EXPECT_EQ(ToText(16777216.0f), "16777216");
    EXPECT_EQ(ToText(123456789.0f), "123456790");
    EXPECT_EQ(ToText(1e9f), "1E+09");
    EXPECT_EQ(ToText(std::numeric_limits<float>::max()), "3.4028235E+38");
    EXPECT_EQ(ToText(1e-5f), "1E-05");
}

TEST(NumberText, DefaultTextReadsBackExactly) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        double back = platform::ParseDouble(ToText(d));
        ASSERT_EQ(std::memcmp(&d, &back, sizeof d), 0) << ToText(d);
        auto fbits = static_cast<std::uint32_t>(bits >> 17);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (!std::isfinite(f)) continue;
        float fback = platform::ParseFloat(ToText(f));
        ASSERT_EQ(std::memcmp(&f, &fback, sizeof f), 0) << ToText(f);
    }
}

struct FormatCase {
    double value;
    const char* format;
    const char* text;
};

TEST(NumberText, DoubleStandardFormats) {
    const FormatCase cases[] = {
        // Fixed point rounds the exact binary value; an exact tie goes to even.
        {2.5, "F0", "2"},
        {3.5, "F0", "4"},
        {0.125, "F2", "0.12"},
        {1.005, "F2", "1.00"},  // 1.00499999999999989...
        {1.5, "F3", "1.500"},
        {1234.5678, "F", "1234.57"},
        {-0.001, "F2", "0.00"},
        {12345.678, "N2", "12,345.68"},
        {-1234.5, "N1", "-1,234.5"},
        {1234567.0, "N0", "1,234,567"},
        {999.5, "N0", "1,000"},
        {0.5, "P0", "50 %"},
        {0.125, "P1", "12.5 %"},
        {12.3456, "P", "1,234.56 %"},
        {1234.5678, "E2", "1.23E+003"},
        {1234.5678, "e3", "1.235e+003"},
        {0.0, "E2", "0.00E+000"},
        {0.00012345, "E", "1.234500E-004"},
        {1234.5, "G3", "1.23E+03"},
        {0.0001234, "G3", "0.000123"},
        {123.0, "G5", "123"},
        {0.1, "R", "0.1"},
        {1e20, "G", "1E+20"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {-std::numeric_limits<double>::infinity(), "0.00", "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value, c.format), c.text) << c.format << " of " << c.value;
}

TEST(NumberText, DoubleCustomFormats) {
    const FormatCase cases[] = {
        {5.0, "00", "05"},
        {-5.0, "00", "-05"},
        {123.0, "00", "123"},
        {2.5, "0", "3"},           // custom formats round half away from zero
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},   // after the first rounding to 15 digits
        {1.0005, "0.000", "1.001"},
        {3.14159, "00.00", "03.14"},
        {0.003, " 0.000", " 0.003"},
        {-0.0004, "0.000", "0.000"},
        {0.0, "#", ""},
        {0.0, "0.##", "0"},
        {0.5, "0.##", "0.5"},
        {1.05, "#.##", "1.05"},
        {0.05, "0.##", "0.05"},
        {12345.0, "#,##0", "12,345"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234567.0, "0,,", "1"},
        {0.256, "0%", "26%"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.000123, "0.0e0", "1.2e-4"},
        {-5.0, "0;(0);zero", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {5.0, "0;(0);zero", "5"},
        {-0.001, "0.0;(0.0)", "0.0"},
        {5.0, "0 'pts'", "5 pts"},
        {5.0, "\\#0", "#5"},
        {12.5, ".00", "12.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value, c.format), c.text) << "'" << c.format << "' of " << c.value;
}

TEST(NumberText, FloatCustomFormatsUseSevenDigits) {
    EXPECT_EQ(ToText(0.003f, " 0.000"), " 0.003");
    EXPECT_EQ(ToText(3599.9f, "00"), "3600");
    EXPECT_EQ(ToText(0.1f, "0.000000000"), "0.100000000");  // not 0.100000001
    EXPECT_EQ(ToText(59.99f, "00.00"), "59.99");
    EXPECT_EQ(ToText(0.1f, "F9"), "0.100000001");  // standard formats show the exact value
}

TEST(NumberText, IntegerFormats) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-42), "-42");
    EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(ToText(5, "00"), "05");
    EXPECT_EQ(ToText(-5, "00"), "-05");
    EXPECT_EQ(ToText(7, "D3"), "007");
    EXPECT_EQ(ToText(-7, "D3"), "-007");
    EXPECT_EQ(ToText(255, "X2"), "FF");
    EXPECT_EQ(ToText(10, "x4"), "000a");
    EXPECT_EQ(ToText(std::int32_t{-1}, "X"), "FFFFFFFF");
    EXPECT_EQ(ToText(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(ToText(std::uint8_t{200}, "X"), "C8");
    EXPECT_EQ(ToText(12345, "N0"), "12,345");
    EXPECT_EQ(ToText(-1234567, "N0"), "-1,234,567");
    EXPECT_EQ(ToText(1234, "N"), "1,234.00");
    EXPECT_EQ(ToText(1234, "F1"), "1234.0");
    EXPECT_EQ(ToText(1234, "E2"), "1.23E+003");
    EXPECT_EQ(ToText(12345, "G3"), "1.23E+04");
    EXPECT_EQ(ToText(12345, "G"), "12345");
    EXPECT_EQ(ToText(50, "P0"), "5,000 %");
    EXPECT_EQ(ToText(1234567, "#,##0"), "1,234,567");
    EXPECT_EQ(ToText(15, "0.0"), "15.0");
}

TEST(NumberText, BadFormatsRaise) {
    EXPECT_THROW(ToText(1.5, "D2"), platform::FormatException);
    EXPECT_THROW(ToText(1.5f, "X"), platform::FormatException);
    EXPECT_THROW(ToText(5, "Q2"), platform::FormatException);
    EXPECT_THROW(ToText(5, "F1001"), platform::FormatException);
}

TEST(NumberText, ParseIntegers) {
    EXPECT_EQ(platform::ParseInt32(" 42 "), 42);
    EXPECT_EQ(platform::ParseInt32("+7"), 7);
    EXPECT_EQ(platform::ParseInt32("-0"), 0);
    EXPECT_EQ(platform::ParseInt32("007"), 7);
    EXPECT_EQ(platform::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(platform::ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(platform::ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(platform::ParseInt32("2147483648"), platform::OverflowException);
    EXPECT_THROW(platform::ParseInt64("99999999999999999999999"), platform::OverflowException);
    EXPECT_THROW(platform::ParseUInt64("-1"), platform::OverflowException);
    for (const char* bad : {"", " ", "-", "4x", "1,000", "1.0", "0x10", "1 2", "++1"})
        EXPECT_THROW(platform::ParseInt32(bad), platform::FormatException) << "'" << bad << "'";
    std::int32_t out = 99;
    EXPECT_FALSE(platform::TryParseInt32("abc", out));
    EXPECT_EQ(out, 99);
    EXPECT_TRUE(platform::TryParseInt32("-12", out));
    EXPECT_EQ(out, -12);
}

TEST(NumberText, ParseFloatingPoint) {
    EXPECT_EQ(platform::ParseDouble("1,234.5"), 1234.5);
    EXPECT_EQ(platform::ParseDouble("1e5"), 100000.0);
    EXPECT_EQ(platform::ParseDouble(" .5 "), 0.5);
    EXPECT_EQ(platform::ParseDouble("5."), 5.0);
    EXPECT_EQ(platform::ParseDouble("-1.5E-3"), -0.0015);
    EXPECT_EQ(platform::ParseDouble("1E+20"), 1e20);
    EXPECT_EQ(platform::ParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(platform::ParseDouble("nan")));
    EXPECT_EQ(platform::ParseDouble("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(platform::ParseDouble("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(platform::ParseDouble("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(platform::ParseDouble("-0")));
    EXPECT_EQ(platform::ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(platform::ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
    EXPECT_EQ(platform::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    for (const char* bad : {"", "abc", "1.2.3", ",5", "1e", "e5", ".", "1e+", "--1", "0x1p3", "1 2"})
        EXPECT_THROW(platform::ParseDouble(bad), platform::FormatException) << "'" << bad << "'";
    double out = 7;
    EXPECT_FALSE(platform::TryParseDouble("x", out));
    EXPECT_EQ(out, 7);
}

}  // namespace
