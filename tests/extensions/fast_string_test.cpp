#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/fast_string.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::BoxedValue;
using Korvo::FastString;

TEST(FastString, GrowsToTheLargerOfNeedAndDouble) {
    FastString text(4);
    text.Append("abcdef");
    EXPECT_EQ(text.Capacity(), 10);  // 4 + 6 beats 2 x 4
    EXPECT_EQ(text.ToString(), "abcdef");
    text.Append("g");
    EXPECT_EQ(text.Capacity(), 10);
    text.Append("hijk");
    EXPECT_EQ(text.Capacity(), 20);  // 2 x 10 beats 10 + 4
    EXPECT_EQ(text.ToString(), "abcdefghijk");

    FastString empty(0);
    empty.Append("\xF0\x9F\x98\x80");  // one emoji: two UTF-16 units
    EXPECT_EQ(empty.Length(), 2);
    EXPECT_EQ(empty.ToString(), "\xF0\x9F\x98\x80");
    EXPECT_THROW(FastString(-1), platform::OverflowException);
}

TEST(FastString, AppendsIntegers) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {-305, "-305"}, {0, "0"}, {7, "7"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& [value, text] : cases) {
        FastString s(2);
        s.Append("[").Append(value).Append("]");
        EXPECT_EQ(s.ToString(), std::string("[") + text + "]");
    }
}

TEST(FastString, AppendsFloatsWithoutTrailingZeros) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2.5"},      {0.125f, "0.125"}, {0.5f, "0.5"},        {0.05f, "0.05"},     {0.1f, "0.1"},
        {0.0f, "0"},        {-0.0f, "0"},      {-1.5f, "-1.5"},      {1.0f, "1"},         {100.0f, "100"},
        {123.456f, "123.456"}, {1e-5f, "0.00001"}, {1234567.0f, "1234567"}, {2.0000001f, "2"},
        {0.3333333f, "0.3333333"}, {FLT_MAX, "340282346638528859811704183484516925440"},
        {std::nanf(""), "NaN"}, {HUGE_VALF, "Infinity"}, {-HUGE_VALF, "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        FastString s(4);
        s.Append(value);
        EXPECT_EQ(s.ToString(), text) << value;
    }
}

TEST(FastString, SetKeepsTheStringUntilTheTextChanges) {
    FastString text(8);
    text.Set("ready");
    EXPECT_TRUE(text.IsGenerated());
    EXPECT_EQ(text.ToString(), "ready");
    text.Append("!");
    EXPECT_FALSE(text.IsGenerated());
    EXPECT_EQ(text.ToString(), "ready!");
    EXPECT_TRUE(text.IsGenerated());

    text.Set(42);
    EXPECT_EQ(text.ToString(), "42");
    text.Set("n=", 5, 2.5f, true);  // several values: appended in turn
    EXPECT_FALSE(text.IsGenerated());
    EXPECT_EQ(text.ToString(), "n=52.5True");
    text.Clear();
    EXPECT_EQ(text.ToString(), "");
}

TEST(FastString, IsEmptyFollowsTheText) {
    FastString text(4);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.ToString(), "");
    EXPECT_TRUE(text.IsEmpty());  // a built empty string is still empty
    text.Append("x");
    EXPECT_FALSE(text.IsEmpty());
    text.Set("");
    EXPECT_TRUE(text.IsEmpty());
    text.Set("y");
    EXPECT_FALSE(text.IsEmpty());
}

TEST(FastString, IsModifiedRemembersTheLastControlValue) {
    FastString text(4);
    EXPECT_TRUE(text.IsModified(7));
    EXPECT_FALSE(text.IsModified(7));
    EXPECT_TRUE(text.IsModified(8));
    EXPECT_TRUE(text.IsModified(INT32_MIN));  // differs from 8
    EXPECT_FALSE(text.IsModified(INT32_MIN));

    EXPECT_FALSE(text.IsModified(BoxedValue()));  // none equals the starting none
    EXPECT_TRUE(text.IsModified(BoxedValue::Of(std::string("a"))));
    EXPECT_FALSE(text.IsModified(BoxedValue::Of(std::string("a"))));  // equal by value, another box
    EXPECT_TRUE(text.IsModified(BoxedValue::Of(1)));
    EXPECT_TRUE(text.IsModified(BoxedValue::Of(1.0)));  // another type
}

TEST(FastString, Replace) {
    FastString text(4);
    text.Append("aabab").Replace("ab", "x");
    EXPECT_EQ(text.ToString(), "axx");

    text.Set("aaa");
    text.Replace("a", "bbbb");
    EXPECT_EQ(text.ToString(), "bbbbbbbbbbbb");
    EXPECT_GE(text.Capacity(), 12);

    text.Set("a-b-c");
    text.Replace("-", "");
    EXPECT_EQ(text.ToString(), "abc");
    text.Replace("", "zz");  // nothing to look for: unchanged
    EXPECT_EQ(text.ToString(), "abc");
    text.Replace("abcd", "x");  // longer than the text
    EXPECT_EQ(text.ToString(), "abc");

    text.Set("\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9");
    text.Replace("\xF0\x9F\x98\x80", "-");
    EXPECT_EQ(text.ToString(), "\xC3\xA9-\xC3\xA9");

    FastString empty(4);
    empty.Replace("a", "b");
    EXPECT_EQ(empty.ToString(), "");
}

}  // namespace
