#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/text_format.h"

using platform::Format;

namespace {

struct Named {
    std::string ToString() const { return "named"; }
};

enum class Color { Red };

TEST(TextFormat, FormatItems) {
    EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
    EXPECT_EQ(Format("{0:00}:{1:00}:{2:00}", 25, 0, 59), "25:00:59");
    EXPECT_EQ(Format("{0:00}:{1:00}", -5, 3), "-05:03");
    EXPECT_EQ(Format("+{0:N0}", 12345), "+12,345");
    EXPECT_EQ(Format("{0: 0.000}", 0.003f), " 0.003");
    EXPECT_EQ(Format("{0:F3}", 2.0), "2.000");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0}", 1e20), "1E+20");
    EXPECT_EQ(Format("{0}{1}{2}", 1, "일", "전"), "1일전");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
    EXPECT_EQ(Format("{0}_{1}", 101, 7), "101_7");
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}", 1, 0, 3, 12, 1), "1|0|3|12|1");
    EXPECT_EQ(Format("no items"), "no items");
}

TEST(TextFormat, ArgumentKinds) {
    std::optional<std::string> none;
    const char* null = nullptr;
    EXPECT_EQ(Format("[{0}][{1}][{2}]", none, null, std::optional<std::string>("x")), "[][][x]");
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}", 'c'), "c");
    EXPECT_EQ(Format("{0}", Named{}), "named");
    EXPECT_EQ(Format("{0}", std::string_view("view")), "view");
    EXPECT_EQ(Format("{0:X2}", std::uint8_t{10}), "0A");
    EXPECT_EQ(Format("{0}", static_cast<int>(Color::Red)), "0");
    platform::DateTime date(2024, 3, 16, 13, 5, 9);
    EXPECT_EQ(Format("{0}", date), "03/16/2024 13:05:09");
    EXPECT_EQ(Format("{0:yyyy-MM-dd}", date), "2024-03-16");
    EXPECT_EQ(Format("{0}", platform::TimeSpan(1, 2, 3)), "01:02:03");
    static_assert(!std::is_constructible_v<platform::FormatArg, Color>, "enumerations are converted by the caller");
}

TEST(TextFormat, BracesAndAlignment) {
    EXPECT_EQ(Format("{{0}} is {0}", 1), "{0} is 1");
    EXPECT_EQ(Format("}}{{"), "}{");
    EXPECT_EQ(Format("{0,5}|{1,-3}|", "ab", 1), "   ab|1  |");
    EXPECT_EQ(Format("{0,3}", "한"), "  한");
    EXPECT_EQ(Format("{0,2}", "long"), "long");
    EXPECT_EQ(Format("{0 , -4:00}|", 7), "07  |");
}

TEST(TextFormat, MalformedFormatsRaise) {
    const char* bad[] = {"{0", "{1}", "{}", "}", "{a}", "{0,}", "{0:0{}", "{-1}", "{0,x}", "text {"};
    for (const char* f : bad) EXPECT_THROW(Format(f, 1), platform::FormatException) << f;
    EXPECT_THROW(Format("{0:D2}", 1.5), platform::FormatException);
    EXPECT_THROW(Format("{0:q}", platform::DateTime()), platform::FormatException);
}

}  // namespace
