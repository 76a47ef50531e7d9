#include <gtest/gtest.h>

#include "crypto/crypto_test_util.h"
#include "platform/crypto/base64.h"
#include "platform/runtime/errors.h"

namespace {

// RFC 4648 section 10.
TEST(Base64, Rfc4648VectorsRoundTrip) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(platform::Base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(platform::Base64DecodeToString(encoded), plain);
    }
}

TEST(Base64, EveryByteValueAndTheUpperAlphabet) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::string text = platform::Base64Encode(all);
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(platform::Base64Decode(text), all);
    EXPECT_EQ(platform::Base64Encode(crypto_test::Hex("fbff")), "+/8=");
    EXPECT_EQ(platform::Base64Decode("+/8="), crypto_test::Hex("fbff"));
}

TEST(Base64, DamagedTextIsAFormatError) {
    const char* damaged[] = {
        "Zg",        // length not a multiple of 4
        "Zm9",       // length not a multiple of 4
        "Zm9v\n",    // line break
        "Zm 9",      // white space
        "Zm9-",      // web-safe character in standard Base64
        "Zm,=",      // comma
        "Z===",      // three padding characters
        "====",      // padding only
        "Zg==Zg==",  // padding inside
        "Z=g=",      // padding inside
        "Zm\x80v",   // byte outside ASCII
    };
    for (const char* text : damaged)
        EXPECT_THROW(platform::Base64Decode(text), platform::FormatException) << text;
    EXPECT_THROW(platform::Base64Decode(std::string_view("Zm\0v", 4)), platform::FormatException);
}

}  // namespace
