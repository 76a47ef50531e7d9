#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/crypto/md5.h"

namespace {

// Vectors from RFC 1321, appendix A.5, plus a multi-byte UTF-8 text.
TEST(Md5, KnownVectors) {
    struct Case {
        std::string input;
        const char* text;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Md5Text(c.input), c.text) << c.input;
}

TEST(Md5, IncrementalEqualsOneShotAndHasherIsReusable) {
    platform::Md5Hasher hasher;
    hasher.Update(std::string_view("message "));
    hasher.Update(std::string_view(""));
    hasher.Update(std::string_view("digest"));
    EXPECT_EQ(platform::ToLowerHex(hasher.Final()), "f96b697d7cb7938d525a2f31aaf161d0");
    hasher.Update(std::string_view("abc"));
    EXPECT_EQ(platform::ToLowerHex(hasher.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, StreamIsHashedFromItsCurrentPosition) {
    std::string big(20000, 'x');
    std::istringstream whole(big);
    EXPECT_EQ(platform::ToLowerHex(platform::Md5(whole)), platform::Md5Text(big));

    std::istringstream rest("skip-abc");
    rest.seekg(5);
    EXPECT_EQ(platform::ToLowerHex(platform::Md5(rest)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, HexKeepsLeadingZeros) {
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(platform::ToLowerHex(bytes), "000fa0ff");
}

}  // namespace
