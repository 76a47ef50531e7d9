#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/utf16.h"

namespace {

TEST(Utf16, LengthCountsCodeUnits) {
    EXPECT_EQ(platform::Utf16Length(""), 0u);
    EXPECT_EQ(platform::Utf16Length("abc"), 3u);
    EXPECT_EQ(platform::Utf16Length("한국어"), 3u);
    EXPECT_EQ(platform::Utf16Length("é"), 1u);
    EXPECT_EQ(platform::Utf16Length("\xF0\x9F\x98\x80"), 2u);  // U+1F600 is a surrogate pair
    EXPECT_EQ(platform::Utf16Length("\xFF"), 1u);              // invalid byte
    EXPECT_EQ(platform::Utf16Length("a\xE2\x82"), 3u);         // truncated sequence: one per byte
    EXPECT_EQ(platform::Utf16Length("\xED\xA0\x80"), 3u);      // an encoded surrogate is invalid
}

TEST(Utf16, SubstringByUnitIndex) {
    const std::string text = "a\xF0\x9F\x98\x80" "b한";
    EXPECT_EQ(platform::Utf16Substring(text, 1, 2), "\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf16Substring(text, 3), "b한");
    EXPECT_EQ(platform::Utf16Substring(text, 5), "");
    EXPECT_EQ(platform::Utf16Substring(text, 2, 1), "\xEF\xBF\xBD");  // lone low surrogate
    EXPECT_EQ(platform::Utf16Substring("User#abc", 0, 3), "Use");
    EXPECT_THROW(platform::Utf16Substring(text, 6), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(platform::Utf16Substring(text, 4, 2), platform::ArgumentOutOfRangeException);
    EXPECT_EQ(platform::Utf16At(text, 4), u'한');
    EXPECT_THROW(platform::Utf16At(text, 5), platform::IndexOutOfRangeException);
}

TEST(Utf16, ConversionsRoundTrip) {
    const std::string text = "Korvo 한국 \xF0\x9F\x98\x80 é";
    EXPECT_EQ(platform::FromUtf16(platform::ToUtf16(text)), text);
    EXPECT_EQ(platform::ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
    EXPECT_EQ(platform::FromUtf16(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
