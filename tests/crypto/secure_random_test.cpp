#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/crypto/guid.h"
#include "platform/crypto/secure_random.h"

namespace {

TEST(SecureRandom, NonZeroBytesAreNeverZeroAndCoverTheRange) {
    const auto bytes = platform::SecureRandom::NonZeroBytes(50000);
    ASSERT_EQ(bytes.size(), 50000u);
    std::array<int, 256> seen{};
    for (auto b : bytes) ++seen[b];
    EXPECT_EQ(seen[0], 0);
    // 50000 draws over 255 values: every value appears (the chance of a miss is about 1e-80).
    for (int v = 1; v < 256; ++v) EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << v;
}

TEST(SecureRandom, DrawsDifferAndEmptyRequestsWork) {
    EXPECT_NE(platform::SecureRandom::Bytes(16), platform::SecureRandom::Bytes(16));
    EXPECT_TRUE(platform::SecureRandom::Bytes(0).empty());
    EXPECT_TRUE(platform::SecureRandom::NonZeroBytes(0).empty());
}

TEST(Guid, TextFormIsLowerCaseVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = platform::Guid::NewGuid().ToString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(text[k], '-') << text;
            } else {
                const char c = text[k];
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << text;
            }
        }
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(platform::Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
