#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/big_number.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::BigInteger;
using Korvo::BigNumber;

std::string Parts(const BigNumber& n) { return n.Base().ToString() + "e" + n.Exp().ToString(); }

TEST(BigNumber, TextParsesToTheNormalForm) {
    struct Case {
        const char* text;
        const char* parts;
    };
    const Case cases[] = {
        {"1.50E2", "15e1"}, {"-0.0250", "-25e-3"}, {"12e-3", "12e-3"}, {"1e+5", "1e5"},
        {"1500", "15e2"},   {"-", "0e0"},          {".", "0e0"},       {"e5", "0e0"},
        {"000", "0e0"},     {"-.5", "-5e-1"},      {"7.", "7e0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Parts(BigNumber(c.text)), c.parts) << c.text;
}

TEST(BigNumber, MalformedTextIsAnArgumentError) {
    const char* texts[] = {"1e", "1e5x", "1.2.3", "+5", "--1", "", "1 000", "1a", "1e99999999999", "1-"};
    for (const char* t : texts) {
        try {
            BigNumber n(t);
            ADD_FAILURE() << "accepted " << t << " as " << n.ToString();
        } catch (const platform::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Not Valid String for BigInteger Class") << t;
        }
    }
}

TEST(BigNumber, PrintsPlainDecimalText) {
    struct Case {
        BigNumber number;
        const char* text;
    };
    const Case cases[] = {
        {BigNumber("1500"), "1500"},   {BigNumber("123.45"), "123.45"}, {BigNumber("-0.25"), "-.25"},
        {BigNumber("0.005"), ".005"},  {BigNumber("0"), "0"},           {BigNumber("-7e-1"), "-.7"},
        {BigNumber(150, 0, false), "150"}, {BigNumber(0, 9, false), "0"},
        {BigNumber(1, 0, true), "undefined"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.number.ToString(), c.text);
    // The constructor normalises: trailing zeros move into the exponent and zero is (0, 0).
    EXPECT_EQ(Parts(BigNumber(1500, -1, false)), "15e1");
    EXPECT_EQ(Parts(BigNumber(0, 9, false)), "0e0");
}

TEST(BigNumber, ArithmeticIsExactAndDivisionCutsToTheResolution) {
    const std::string threes21(21, '3');
    struct Case {
        BigNumber result;
        std::string text;
    };
    const Case cases[] = {
        {BigNumber("0.1") + BigNumber("0.2"), ".3"},
        {BigNumber("1.5e20") - BigNumber("1.5e20"), "0"},
        {BigNumber("2.5") - BigNumber("10"), "-7.5"},
        {BigNumber("1.5") * BigNumber("-0.02"), "-.03"},
        {BigNumber("1") / BigNumber("3"), "." + threes21},
        {BigNumber("-1") / BigNumber("3"), "-." + threes21},
        {BigNumber("100") / BigNumber("3"), "33." + std::string(19, '3')},
        {BigNumber("123") / BigNumber("3"), "41"},
        {BigNumber("2") / BigNumber("3"), "." + std::string(20, '6') + "6"},
        {BigNumber("1e30") / BigNumber("7"), "142857142857142857142000000000"},
        {BigNumber("3") / BigNumber("-0.5"), "-6"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.ToString(), c.text);
    EXPECT_EQ(Parts(BigNumber("1.5e20") - BigNumber("1.5e20")), "0e0");
    EXPECT_TRUE(BigNumber("0.1") + BigNumber("0.2") == BigNumber("0.3"));
}

TEST(BigNumber, UndefinedAbsorbsAndComparesFalse) {
    const BigNumber undefined(1, 0, true);
    const BigNumber one("1");
    const BigNumber results[] = {one / BigNumber("0"), one / BigNumber("0.000"), undefined + one, one - undefined,
                                 undefined * one,      undefined / one,
                                 BigNumber(std::numeric_limits<double>::infinity(), false),
                                 BigNumber(std::nan(""), true)};
    for (const BigNumber& r : results) {
        EXPECT_TRUE(r.IsUndefined());
        EXPECT_EQ(r.ToString(), "undefined");
    }
    EXPECT_FALSE(undefined == undefined);
    EXPECT_FALSE(undefined != undefined);
    EXPECT_FALSE(undefined < undefined);
    EXPECT_FALSE(undefined > undefined);
    EXPECT_FALSE(undefined <= undefined);
    EXPECT_FALSE(undefined >= undefined);
    EXPECT_FALSE(undefined != one);
    EXPECT_FALSE(one >= undefined);
}

TEST(BigNumber, ComparesByValueAcrossExponents) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of a - b
    };
    const Case cases[] = {
        {"1.5", "1.50", 0}, {"150", "1.5e2", 0}, {"0.1", "0.09", 1}, {"-2", "-10", 1},
        {"1e3", "999.9", 1}, {"-0.001", "0", -1}, {"5", "50", -1},
    };
    for (const Case& c : cases) {
        const BigNumber a(c.a);
        const BigNumber b(c.b);
        EXPECT_EQ(a == b, c.order == 0) << c.a << " " << c.b;
        EXPECT_EQ(a != b, c.order != 0) << c.a << " " << c.b;
        EXPECT_EQ(a > b, c.order > 0) << c.a << " " << c.b;
        EXPECT_EQ(a >= b, c.order >= 0) << c.a << " " << c.b;
        EXPECT_EQ(a < b, c.order < 0) << c.a << " " << c.b;
        EXPECT_EQ(a <= b, c.order <= 0) << c.a << " " << c.b;
    }
    const BigNumber a("1.5");
    const BigNumber same("15e-1");
    EXPECT_TRUE(a.Equals(&same));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(a.GetHashCode(), same.GetHashCode());
}

TEST(BigNumber, DoublesConvertExactlyOrThroughTheirText) {
    struct Case {
        double value;
        const char* exact;
    };
    const Case cases[] = {
        {0.5, "5e-1"},   {-0.75, "-75e-2"}, {0.0, "0e0"}, {-0.0, "0e0"}, {1e20, "1e20"},
        {3.0, "3e0"},    {std::ldexp(1.0, 60), "1152921504606846976e0"},
        {0.1, "1000000000000000055511151231257827021181583404541015625e-55"},
    };
    for (const Case& c : cases) EXPECT_EQ(Parts(BigNumber(c.value, false)), c.exact) << c.value;
    // The smallest subnormal is 2^-1074 = 5^1074 * 10^-1074 exactly.
    EXPECT_EQ(Parts(BigNumber(std::numeric_limits<double>::denorm_min(), false)),
              BigInteger::Pow(5, 1074).ToString() + "e-1074");
    EXPECT_EQ(Parts(BigNumber(0.1, true)), "1e-1");
    EXPECT_EQ(Parts(BigNumber(1e20, true)), "1e20");
    EXPECT_FALSE(BigNumber::IsToStringCorrect(0.1));
    EXPECT_TRUE(BigNumber::IsToStringCorrect(0.5));
    EXPECT_TRUE(BigNumber::IsToStringCorrect(1e20));
}

TEST(BigNumber, WideExponentGapsAlignInOneStep) {
    // Aligning by a single power of ten keeps a gap of twenty thousand decimal places quick.
    const BigNumber sum = BigNumber("1e20000") + BigNumber("1");
    EXPECT_EQ(sum.Exp().ToString(), "0");
    EXPECT_TRUE(sum > BigNumber("1e19999"));
    EXPECT_THROW((void)(BigNumber("1e2000000000") + BigNumber("1e-2000000000")), platform::OverflowException);
}

}  // namespace
