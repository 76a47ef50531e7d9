#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/lru_cache.h"
#include "foundation/string_extension.h"
#include "platform/runtime/errors.h"

namespace {

using Korvo::LRUCache;
using Korvo::StringExtension;
using platform::Vector3;

// --- the cache ---

TEST(LRUCache, ReadsRefreshButRewritesDoNot) {
    LRUCache<std::string, int> cache(2);
    cache.Add("a", 1);
    cache.Add("b", 2);
    EXPECT_EQ(cache.Get("a"), 1);  // a is now the most recently used
    cache.Add("c", 3);
    EXPECT_TRUE(cache.Has("a"));
    EXPECT_FALSE(cache.Has("b"));
    EXPECT_TRUE(cache.Has("c"));

    LRUCache<std::string, int> rewritten(2);
    rewritten.Add("a", 1);
    rewritten.Add("b", 2);
    EXPECT_EQ(rewritten.Add("a", 10), 10);  // a new value, same place
    EXPECT_TRUE(rewritten.Has("a"));        // Has does not refresh either
    rewritten.Add("c", 3);
    EXPECT_FALSE(rewritten.Has("a"));
    EXPECT_EQ(rewritten.Get("b"), 2);
    EXPECT_EQ(rewritten.Count(), 2);
}

TEST(LRUCache, MissesAndRemovalChangeNothingElse) {
    LRUCache<std::string, int> cache(2);
    cache.Add("a", 1);
    cache.Add("b", 2);
    EXPECT_EQ(cache.Get("zzz"), 0);
    EXPECT_EQ(cache.Count(), 2);
    cache.Remove("zzz");
    cache.Remove("a");
    EXPECT_FALSE(cache.Has("a"));
    cache.Add("c", 3);  // room was made by Remove: nothing is evicted
    EXPECT_TRUE(cache.Has("b"));
    EXPECT_TRUE(cache.Has("c"));
    cache.Add("d", 4);  // full again: only b, the least recently used, makes room
    EXPECT_FALSE(cache.Has("b"));
    EXPECT_TRUE(cache.Has("c"));
    EXPECT_TRUE(cache.Has("d"));
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_THROW((LRUCache<int, int>(0)), platform::ArgumentOutOfRangeException);
}

// --- slices ---

TEST(StringExtension, SlicesCountUtf16Units) {
    struct Case { const char* str; std::int32_t length; const char* left; const char* right; };
    const Case cases[] = {
        {"abcdef", -2, "ab", "ef"},
        {"abc", 5, "abc", "abc"},
        {"abc", 3, "abc", "abc"},
        {"abc", 0, "", ""},
        {"", 3, "", ""},
        // two-byte and three-byte letters are one unit each; an emoji is two
        {"\xC3\xA9\xE2\x82\xAC" "x", 2, "\xC3\xA9\xE2\x82\xAC", "\xE2\x82\xAC" "x"},
        {"\xF0\x9F\x98\x80" "ab", 2, "\xF0\x9F\x98\x80", "ab"},
        {"ab\xF0\x9F\x98\x80", 2, "ab", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtension::Left(c.str, c.length), c.left) << c.str << " " << c.length;
        EXPECT_EQ(StringExtension::Right(c.str, c.length), c.right) << c.str << " " << c.length;
    }
    EXPECT_THROW(StringExtension::Left("abc", std::numeric_limits<std::int32_t>::min()), platform::OverflowException);
}

TEST(StringExtension, EnsureNotStartWithRemovesOneCopy) {
    EXPECT_EQ(StringExtension::EnsureNotStartWith("//path", "/"), "/path");
    EXPECT_EQ(StringExtension::EnsureNotStartWith("path", "/"), "path");
    EXPECT_EQ(StringExtension::EnsureNotStartWith("abc", ""), "abc");
    EXPECT_EQ(StringExtension::EnsureNotStartWith("ab", "abc"), "ab");
}

// --- vector codes ---

TEST(StringExtension, VectorCodes) {
    EXPECT_EQ(StringExtension::ToVector3("2"), Vector3(0, 180, 0));
    EXPECT_EQ(StringExtension::ToVector3("3"), Vector3(0, 270, 0));
    EXPECT_EQ(StringExtension::ToVector3("0"), Vector3(0, 0, 0));
    EXPECT_EQ(StringExtension::ToVector3(""), Vector3(0, 0, 0));
    EXPECT_EQ(StringExtension::ToVector3("1.5,,2"), Vector3(1.5f, 0, 2));
    EXPECT_EQ(StringExtension::ToVector3("-1,2.25,3,99"), Vector3(-1, 2.25f, 3));  // later parts ignored
    EXPECT_THROW(StringExtension::ToVector3("5"), platform::IndexOutOfRangeException);
    EXPECT_THROW(StringExtension::ToVector3("4,5"), platform::IndexOutOfRangeException);
    // A text that does not parse is not remembered: it fails again.
    EXPECT_THROW(StringExtension::ToVector3("a,b,c"), platform::FormatException);
    EXPECT_THROW(StringExtension::ToVector3("a,b,c"), platform::FormatException);
    EXPECT_FALSE(StringExtension::vector3Lookup().Has("a,b,c"));

    EXPECT_EQ(StringExtension::ToVector3("", Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(StringExtension::ToVector3(",8", Vector3(1, 2, 3)), Vector3(1, 8, 3));
}

TEST(StringExtension, BothVectorFormsShareOneCache) {
    EXPECT_EQ(StringExtension::ToVector3("7", Vector3(1, 2, 3)), Vector3(7, 2, 3));
    EXPECT_EQ(StringExtension::ToVector3("7", Vector3(9, 9, 9)), Vector3(7, 2, 3));  // answered from the cache

    EXPECT_EQ(StringExtension::ToVector3("1", Vector3(0, 5, 5)), Vector3(1, 5, 5));
    EXPECT_EQ(StringExtension::ToVector3("1"), Vector3(1, 5, 5));  // not the quarter-turn code any more

    EXPECT_EQ(StringExtension::ToVector3("4,4,4"), Vector3(4, 4, 4));
    EXPECT_EQ(StringExtension::ToVector3("4,4,4", Vector3(0, 0, 0)), Vector3(4, 4, 4));
}

TEST(StringExtension, VectorCacheKeepsTheLastHundredTexts) {
    EXPECT_EQ(StringExtension::ToVector3("9", Vector3(1, 1, 1)), Vector3(9, 1, 1));
    for (int i = 0; i < 99; ++i) StringExtension::ToVector3(std::to_string(1000 + i) + ",0,0");
    EXPECT_EQ(StringExtension::ToVector3("9", Vector3(2, 2, 2)), Vector3(9, 1, 1));  // still cached, refreshed
    for (int i = 0; i < 100; ++i) StringExtension::ToVector3(std::to_string(2000 + i) + ",0,0");
    EXPECT_EQ(StringExtension::ToVector3("9", Vector3(2, 2, 2)), Vector3(9, 2, 2));  // evicted, parsed again
}

// --- number lists and colours ---

TEST(StringExtension, NumberLists) {
    EXPECT_EQ(StringExtension::ToIntArray("12,3"), (std::vector<std::int32_t>{12, 3}));
    EXPECT_EQ(StringExtension::ToIntArray("123"), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(StringExtension::ToIntArray("305"), (std::vector<std::int32_t>{3, 0, 5}));
    EXPECT_EQ(StringExtension::ToIntArray(""), (std::vector<std::int32_t>{}));
    EXPECT_EQ(StringExtension::ToIntArray("-4, 5"), (std::vector<std::int32_t>{-4, 5}));
    EXPECT_THROW(StringExtension::ToIntArray("1,x"), platform::FormatException);
    EXPECT_THROW(StringExtension::ToIntArray("1,"), platform::FormatException);
    EXPECT_THROW(StringExtension::ToIntArray("-4"), platform::FormatException);  // one digit per character
    EXPECT_THROW(StringExtension::ToIntArray("1,99999999999"), platform::OverflowException);

    EXPECT_EQ(StringExtension::ToFloatArray("1.5,-2,0.25"), (std::vector<float>{1.5f, -2.0f, 0.25f}));
    EXPECT_THROW(StringExtension::ToFloatArray(""), platform::FormatException);
    EXPECT_THROW(StringExtension::ToFloatArray("1,,2"), platform::FormatException);
}

TEST(StringExtension, Colours) {
    const auto half = StringExtension::ToColor("#FF000080");
    EXPECT_EQ(half.r, 1.0f);
    EXPECT_EQ(half.g, 0.0f);
    EXPECT_EQ(half.b, 0.0f);
    EXPECT_NEAR(half.a, 0.5f, 0.003f);
    EXPECT_EQ(StringExtension::ToColor("#00ff00"), platform::ui::Color(0, 1, 0, 1));
    EXPECT_EQ(StringExtension::ToColor("#0F0"), platform::ui::Color(0, 1, 0, 1));
    EXPECT_EQ(StringExtension::ToColor("#F008"), platform::ui::Color(1, 0, 0, 136.0f / 255.0f));
    EXPECT_EQ(StringExtension::ToColor("Red"), platform::ui::Color(1, 0, 0, 1));
    EXPECT_EQ(StringExtension::ToColor("navy"), platform::ui::Color(0, 0, 128.0f / 255.0f, 1));
    for (const char* bad : {"notacolour", "", "#", "#12345", "#GG0000", "FF0000", "#FF00000"})
        EXPECT_EQ(StringExtension::ToColor(bad), platform::ui::Color::Clear()) << bad;
}

}  // namespace
