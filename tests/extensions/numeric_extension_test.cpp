#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/numeric_extension.h"
#include "foundation/object_extension.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::BigInteger;
using Korvo::BoxedValue;
using Korvo::NumericExtension;
using Korvo::NumericType;

BigInteger Pow10(int e) { return BigInteger::Pow(10, e); }

// --- big integer ---

TEST(BigInteger, TextRoundTripsAndBadTextIsRefused) {
    const char* texts[] = {"0", "7", "-7", "4294967296", "-9223372036854775808", "18446744073709551616",
                           "123456789012345678901234567890123456789"};
    for (const char* t : texts) EXPECT_EQ(BigInteger::Parse(t).ToString(), t);
    EXPECT_EQ(BigInteger::Parse(" +0042 ").ToString(), "42");
    EXPECT_EQ(BigInteger::Parse("-0").Sign(), 0);
    EXPECT_EQ(BigInteger(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigInteger(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
    for (const char* bad : {"", "-", "12a", "1 2", "1.5", "--1"})
        EXPECT_THROW(BigInteger::Parse(bad), platform::FormatException) << bad;
}

TEST(BigInteger, ArithmeticTruncatesTowardZero) {
    struct Case { std::int64_t a, b, q, r; };
    const Case cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {1, 3, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BigInteger(c.a) / BigInteger(c.b), BigInteger(c.q)) << c.a << "/" << c.b;
        EXPECT_EQ(BigInteger(c.a) % BigInteger(c.b), BigInteger(c.r)) << c.a << "%" << c.b;
    }
    EXPECT_EQ(Pow10(50) * Pow10(50), Pow10(100));
    EXPECT_EQ(Pow10(100) - Pow10(100), BigInteger(0));
    EXPECT_EQ((BigInteger(-5) + BigInteger(3)).ToString(), "-2");
    BigInteger rem;
    EXPECT_EQ(BigInteger::DivRem(Pow10(100) + 7, Pow10(50), rem), Pow10(50));
    EXPECT_EQ(rem, BigInteger(7));
    EXPECT_EQ(BigInteger::DivRem(-(Pow10(60) + 5), Pow10(30) + 1, rem).ToString(), "-999999999999999999999999999999");
    EXPECT_EQ(rem.ToString(), "-6");
    EXPECT_TRUE(BigInteger(-1) < BigInteger(0));
    EXPECT_TRUE(-Pow10(40) < BigInteger(-1));
    EXPECT_THROW(BigInteger(1) / BigInteger(0), platform::DivideByZeroException);
    EXPECT_THROW(BigInteger(1) % BigInteger(0), platform::DivideByZeroException);
    EXPECT_THROW(BigInteger::Pow(2, -1), platform::ArgumentOutOfRangeException);
}

TEST(BigInteger, DoubleConversionsAreExactOrRoundToEven) {
    EXPECT_EQ(BigInteger(1e20).ToString(), "100000000000000000000");
    EXPECT_EQ(BigInteger(-2.9), BigInteger(-2));
    EXPECT_EQ(BigInteger(0.75), BigInteger(0));
    EXPECT_EQ(BigInteger(DBL_MAX).ToDouble(), DBL_MAX);
    EXPECT_THROW(BigInteger(std::nan("")), platform::OverflowException);
    EXPECT_THROW(BigInteger{HUGE_VAL}, platform::OverflowException);

    const BigInteger two53 = BigInteger::Pow(2, 53);
    EXPECT_EQ((two53 + 1).ToDouble(), 9007199254740992.0);  // a tie goes to even
    EXPECT_EQ((two53 + 3).ToDouble(), 9007199254740996.0);
    const BigInteger two100 = BigInteger::Pow(2, 100);
    const BigInteger half = BigInteger::Pow(2, 47);  // half a unit in the last place of 2^100
    EXPECT_EQ((two100 + half).ToDouble(), std::ldexp(1.0, 100));
    EXPECT_EQ((two100 + half + 1).ToDouble(), std::ldexp(1.0, 100) + std::ldexp(1.0, 48));
    EXPECT_EQ((-(two100 + half + 1)).ToDouble(), -(std::ldexp(1.0, 100) + std::ldexp(1.0, 48)));
    EXPECT_EQ(Pow10(400).ToDouble(), HUGE_VAL);
    EXPECT_EQ((-Pow10(309)).ToDouble(), -HUGE_VAL);
}

TEST(BigInteger, ByteFormIsMinimalTwosComplement) {
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(BigInteger(0).ToByteArray(), (Bytes{0x00}));
    EXPECT_EQ(BigInteger(127).ToByteArray(), (Bytes{0x7F}));
    EXPECT_EQ(BigInteger(128).ToByteArray(), (Bytes{0x80, 0x00}));
    EXPECT_EQ(BigInteger(256).ToByteArray(), (Bytes{0x00, 0x01}));
    EXPECT_EQ(BigInteger(-1).ToByteArray(), (Bytes{0xFF}));
    EXPECT_EQ(BigInteger(-128).ToByteArray(), (Bytes{0x80}));
    EXPECT_EQ(BigInteger(-129).ToByteArray(), (Bytes{0x7F, 0xFF}));
    EXPECT_EQ(BigInteger(-256).ToByteArray(), (Bytes{0x00, 0xFF}));
}

// --- numeric helpers ---

TEST(NumericExtension, RangeAndToleranceTestsIncludeTheirEnds) {
    EXPECT_TRUE(NumericExtension::Between(5, 5, 5));
    EXPECT_TRUE(NumericExtension::Between(5.0f, 5.0f, 5.0f));
    EXPECT_FALSE(NumericExtension::Between(4, 5, 6));
    EXPECT_FALSE(NumericExtension::Between(6.5f, 5.0f, 6.0f));
    EXPECT_FALSE(NumericExtension::Between(std::nanf(""), 0.0f, 1.0f));
    EXPECT_TRUE(NumericExtension::SafeEquals(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(NumericExtension::SafeEquals(1.0f, 1.5f, 0.49f));
    EXPECT_FALSE(NumericExtension::SafeEquals(std::nanf(""), std::nanf(""), 1.0f));
    EXPECT_TRUE(NumericExtension::Tolerance(-2.0f, -2.25f, 0.25f));
}

TEST(NumericExtension, IntegerMapRangeRoundsHalvesToEvenWithoutClamping) {
    struct Case { std::int32_t n, min1, max1, min2, max2, expected; };
    const Case cases[] = {
        {5, 0, 10, 0, 5, 2},        // 2.5
        {7, 0, 10, 0, 5, 4},        // 3.5
        {-5, 0, 10, 0, 5, -2},      // -2.5
        {20, 0, 10, 0, 100, 200},   // beyond the range
        {3, 0, 10, 100, 0, 70},     // a falling target range
        // differences that do not fit an int are still taken exactly
        {INT32_MAX, INT32_MIN, INT32_MAX, 0, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumericExtension::MapRange(c.n, c.min1, c.max1, c.min2, c.max2), c.expected) << c.n;
    EXPECT_FLOAT_EQ(NumericExtension::MapRange(2.5f, 0.0f, 10.0f, 0.0f, 100.0f), 25.0f);
    // An empty source range gives NaN or infinity, which no int can hold.
    EXPECT_THROW(NumericExtension::MapRange(5, 3, 3, 0, 10), platform::OverflowException);
    EXPECT_THROW(NumericExtension::MapRange(3, 3, 3, 0, 10), platform::OverflowException);
}

TEST(NumericExtension, RoundToAndExponentSuffixes) {
    EXPECT_EQ(NumericExtension::RoundTo(7, 3), 6);
    EXPECT_EQ(NumericExtension::RoundTo(-7, 3), -6);
    EXPECT_EQ(NumericExtension::RoundTo(6, -3), 6);
    EXPECT_THROW(NumericExtension::RoundTo(7, 0), platform::DivideByZeroException);
    EXPECT_THROW(NumericExtension::RoundTo(INT32_MIN, -1), platform::OverflowException);

    const auto& table = NumericExtension::exponents();
    ASSERT_EQ(table.size(), 83u);
    EXPECT_EQ(table[5], "aa");
    EXPECT_EQ(table[30], "az");
    EXPECT_EQ(table[31], "ba");
    EXPECT_EQ(table[82], "cz");
    const std::pair<std::int32_t, const char*> suffixes[] = {
        {-2, ""}, {0, ""}, {2, ""}, {3, "K"}, {6, "M"}, {9, "B"}, {12, "T"}, {15, "aa"}, {246, "cz"}, {248, "cz"}};
    for (const auto& [exp, suffix] : suffixes) EXPECT_EQ(NumericExtension::GetExponent(exp), suffix) << exp;
    EXPECT_THROW(NumericExtension::GetExponent(-3), platform::IndexOutOfRangeException);
    EXPECT_THROW(NumericExtension::GetExponent(249), platform::IndexOutOfRangeException);
}

TEST(NumericExtension, FormatNumberGroupsAndShortensBigNumbers) {
    EXPECT_EQ(NumericExtension::FormatNumber(1234567), "1,234,567");
    EXPECT_EQ(NumericExtension::FormatNumber(-1234), "-1,234");
    EXPECT_EQ(NumericExtension::FormatNumber(0), "0");

    const std::pair<BigInteger, const char*> cases[] = {
        {BigInteger(999999), "999,999"},
        {BigInteger(-5000000), "-5,000,000"},
        {-Pow10(20), "-100,000,000,000,000,000,000"},
        {BigInteger(1000000), "1,000M"},
        {BigInteger(1234567), "1,235M"},
        {BigInteger(123456789), "123,457M"},
        {BigInteger(999999600), "1,000B"},  // the rounding carries into the next suffix
        {BigInteger(999499999), "999,500M"},
        {Pow10(15), "1,000aa"},
        {Pow10(248), "100,000cz"},
        {Pow10(135) * 25, "25,000bo"},
        {Pow10(204) * 4, "4,000cl"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(NumericExtension::FormatNumber(n), text) << n.ToString();
    EXPECT_EQ(NumericExtension::FormatNumber(std::int64_t{5000000000}), "5,000B");  // no narrowing to int
    EXPECT_THROW(NumericExtension::FormatNumber(Pow10(249)), platform::IndexOutOfRangeException);
}

TEST(NumericExtension, DivideAndReturnDoubleBeyondTheDoubleRange) {
    EXPECT_NEAR(NumericExtension::DivideAndReturnDouble(Pow10(400), Pow10(100)) / 1e300, 1.0, 1e-12);
    EXPECT_NEAR(NumericExtension::DivideAndReturnDouble(Pow10(400), -Pow10(100)) / -1e300, 1.0, 1e-12);
    EXPECT_NEAR(NumericExtension::DivideAndReturnDouble(Pow10(320) * 3, Pow10(320) * 2), 1.5, 1e-12);

    const double positiveZero = NumericExtension::DivideAndReturnDouble(1, Pow10(400));
    const double negativeZero = NumericExtension::DivideAndReturnDouble(-1, Pow10(400));
    EXPECT_EQ(positiveZero, 0.0);
    EXPECT_FALSE(std::signbit(positiveZero));
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));

    EXPECT_EQ(NumericExtension::DivideAndReturnDouble(Pow10(700), 1), HUGE_VAL);
    EXPECT_EQ(NumericExtension::DivideAndReturnDouble(-Pow10(700), 1), -HUGE_VAL);
    // Within the double range the division is the double one, division by zero included.
    EXPECT_EQ(NumericExtension::DivideAndReturnDouble(6, 3), 2.0);
    EXPECT_EQ(NumericExtension::DivideAndReturnDouble(1, 0), HUGE_VAL);
    EXPECT_TRUE(std::isnan(NumericExtension::DivideAndReturnDouble(0, 0)));
    EXPECT_THROW(NumericExtension::DivideAndReturnDouble(Pow10(400), 0), platform::DivideByZeroException);
}

TEST(NumericExtension, DoubleRangeBounds) {
    const BigInteger& max = NumericExtension::bnDoubleMaxValue();
    EXPECT_EQ(max.ToString().size(), 309u);
    EXPECT_EQ(max.ToString().substr(0, 17), "17976931348623157");
    EXPECT_EQ(max, (BigInteger::Pow(2, 53) - 1) * BigInteger::Pow(2, 971));
    EXPECT_EQ(NumericExtension::bnDoubleMinValue(), -max);
    EXPECT_EQ(NumericExtension::bnDoublePrecision(), Pow10(308));
    EXPECT_TRUE(NumericExtension::SafeCastToDouble(max));
    EXPECT_TRUE(NumericExtension::SafeCastToDouble(-max));
    EXPECT_FALSE(NumericExtension::SafeCastToDouble(max + 1));
    EXPECT_FALSE(NumericExtension::SafeCastToDouble(-max - 1));
}

TEST(NumericExtension, BitCountAndModInverse) {
    const std::pair<std::int64_t, std::int32_t> bits[] = {{0, 1}, {1, 1},  {127, 7},  {128, 8},  {255, 8},
                                                          {256, 9}, {-1, 8}, {-128, 8}, {-129, 16}};
    for (const auto& [n, count] : bits) EXPECT_EQ(NumericExtension::BitCount(n), count) << n;
    EXPECT_EQ(NumericExtension::BitCount(BigInteger::Pow(2, 100)), 101);

    EXPECT_EQ(NumericExtension::ModInverse(3, 7), BigInteger(5));
    EXPECT_EQ(NumericExtension::ModInverse(10, 17), BigInteger(12));
    EXPECT_EQ(NumericExtension::ModInverse(0, 7), BigInteger(0));
    EXPECT_EQ(NumericExtension::ModInverse(-3, 7), BigInteger(0));
    const BigInteger mod = Pow10(30) + 1;
    EXPECT_EQ(NumericExtension::ModInverse(2, mod), Pow10(30) / 2 + 1);
    EXPECT_THROW(NumericExtension::ModInverse(3, 0), platform::DivideByZeroException);
}

// --- numeric type test and wrappers ---

enum class Level : std::int32_t { Low = 1, High = 5 };

TEST(ObjectExtension, NumericTypeTest) {
    using Korvo::ObjectExtension;
    EXPECT_TRUE(ObjectExtension::IsNumbericType<std::int64_t>());
    EXPECT_TRUE(ObjectExtension::IsNumbericType<std::uint8_t>());
    EXPECT_TRUE(ObjectExtension::IsNumbericType<double>());
    EXPECT_TRUE(ObjectExtension::IsNumbericType<Level>());  // by its underlying type
    EXPECT_FALSE(ObjectExtension::IsNumbericType<bool>());
    EXPECT_FALSE(ObjectExtension::IsNumbericType<char>());
    EXPECT_FALSE(ObjectExtension::IsNumbericType<char16_t>());
    EXPECT_FALSE(ObjectExtension::IsNumbericType<std::string>());
    EXPECT_FALSE(ObjectExtension::IsNumbericType<BigInteger>());
    EXPECT_FALSE(ObjectExtension::IsNumbericType<long double>());

    EXPECT_TRUE(ObjectExtension::IsNumbericType(typeid(long long)));
    EXPECT_TRUE(ObjectExtension::IsNumbericType(typeid(float)));
    EXPECT_FALSE(ObjectExtension::IsNumbericType(typeid(bool)));
    EXPECT_FALSE(ObjectExtension::IsNumbericType(typeid(std::string)));

    EXPECT_TRUE(ObjectExtension::IsNumbericType(BoxedValue::Of(std::int16_t{3})));
    EXPECT_TRUE(ObjectExtension::IsNumbericType(BoxedValue::Of(Level::High)));
    EXPECT_FALSE(ObjectExtension::IsNumbericType(BoxedValue::Of(true)));
    EXPECT_FALSE(ObjectExtension::IsNumbericType(BoxedValue::Of(std::string("5"))));
    EXPECT_THROW(ObjectExtension::IsNumbericType(BoxedValue()), platform::ArgumentNullException);
}

TEST(NumericType, OperatorsCompareByTheWrappedType) {
    const auto check = [](const auto& two, const auto& three, const auto& otherTwo) {
        EXPECT_TRUE(two < three);
        EXPECT_FALSE(two > three);
        EXPECT_FALSE(two == three);
        EXPECT_TRUE(two != three);
        EXPECT_TRUE(two <= three);
        EXPECT_FALSE(two >= three);
        EXPECT_TRUE(two == otherTwo);
        EXPECT_TRUE(two <= otherTwo);
        EXPECT_TRUE(two >= otherTwo);
        EXPECT_FALSE(two != otherTwo);
    };
    check(NumericType<>(2), NumericType<>(3), NumericType<>(2));
    check(NumericType<>(2.0), NumericType<>(3.0), NumericType<>(2.0));
    check(NumericType<int>(2), NumericType<int>(3), NumericType<int>(2));
    check(NumericType<float>(2.0f), NumericType<float>(3.0f), NumericType<float>(2.0f));

    // Unsigned order, not the signed reading of the same bits.
    EXPECT_TRUE(NumericType<>(std::uint32_t{4000000000u}) > NumericType<>(std::uint32_t{1}));
    EXPECT_TRUE(NumericType<>(std::uint64_t{1} << 63) > NumericType<>(std::uint64_t{1}));
    // An enumeration compares as its underlying type, with plain numbers of that type too.
    EXPECT_TRUE(NumericType<>(Level::Low) < NumericType<>(2));
    EXPECT_TRUE(NumericType<Level>(Level::High) > NumericType<Level>(Level::Low));
    // NaN is neither below nor above: == holds.
    const NumericType<> nan(std::nanf(""));
    const NumericType<> one(1.0f);
    EXPECT_FALSE(nan < one);
    EXPECT_FALSE(nan > one);
    EXPECT_TRUE(nan == one);
}

TEST(NumericType, MismatchedTypesFailWithInvalidCast) {
    EXPECT_THROW((void)(NumericType<>(2) < NumericType<>(3.0)), platform::InvalidCastException);
    EXPECT_THROW((void)(NumericType<>(2) == NumericType<>(std::int64_t{2})), platform::InvalidCastException);
    NumericType<> changed(2);
    changed.SetValue(BoxedValue::Of(2.5));  // the wrapper's type stays int
    EXPECT_EQ(changed.Type(), typeid(int));
    EXPECT_THROW((void)(changed > NumericType<>(1)), platform::InvalidCastException);
    EXPECT_THROW(changed.SetValue(BoxedValue()), platform::ArgumentNullException);
}

TEST(NumericType, ConstructorsRefuseNonNumericValues) {
    try {
        NumericType<> bad(std::string("5"));
        FAIL() << "no exception";
    } catch (const Korvo::NumericTypeExpectedException& e) {
        EXPECT_STREQ(e.what(), "The type of object in the NumericType constructor must be numeric.");
    }
    EXPECT_THROW(NumericType<>(true), Korvo::NumericTypeExpectedException);
    try {
        NumericType<std::string> bad("5");
        FAIL() << "no exception";
    } catch (const Korvo::NumericTypeExpectedException& e) {
        EXPECT_STREQ(e.what(), "The type inputted into the NumericType generic must be a numeric type.");
    }
    EXPECT_THROW(NumericType<bool>(false), Korvo::NumericTypeExpectedException);
    EXPECT_THROW(NumericType<>{BoxedValue{}}, platform::ArgumentNullException);
}

TEST(NumericType, EqualsWithAnObjectIsIdentityForThePlainWrapper) {
    const BoxedValue five = BoxedValue::Of(5);
    const NumericType<> wrapper(five);
    EXPECT_TRUE(wrapper.Equals(five));                   // the very object it holds
    EXPECT_FALSE(wrapper.Equals(BoxedValue::Of(5)));     // an equal number in another box
    EXPECT_FALSE(wrapper.Equals(BoxedValue()));          // no object
    EXPECT_FALSE(wrapper.Equals(static_cast<const NumericType<>*>(nullptr)));
    EXPECT_TRUE(wrapper.Equals(BoxedValue::Of(NumericType<>(5))));  // a boxed wrapper compares by value
    EXPECT_TRUE(wrapper.Equals(NumericType<>(5)));

    const NumericType<int> generic(5);
    EXPECT_FALSE(generic.Equals(BoxedValue::Of(5)));
    EXPECT_FALSE(generic.Equals(BoxedValue()));
    EXPECT_TRUE(generic.Equals(BoxedValue::Of(NumericType<int>(5))));
    EXPECT_FALSE(generic.Equals(static_cast<const NumericType<int>*>(nullptr)));
    EXPECT_TRUE(generic.GetValueAsObject().ValueEquals(BoxedValue::Of(5)));

    EXPECT_EQ(NumericType<>(2.5).ToString(), "2.5");
    EXPECT_EQ(NumericType<>(7).GetHashCode(), NumericType<int>(7).GetHashCode());
}

}  // namespace
