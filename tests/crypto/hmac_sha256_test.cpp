#include "platform/crypto/hmac_sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/md5.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// RFC 4231, test cases 1, 2 and 6 (a key longer than the block).
TEST(HmacSha256, MatchesTheReferenceVectors) {
    struct Case {
        std::vector<std::uint8_t> key;
        std::string message;
        const char* mac;
    };
    const std::vector<Case> cases = {
        {std::vector<std::uint8_t>(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes("Jefe"), "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::vector<std::uint8_t>(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ToLowerHex(platform::HmacSha256(c.key, c.message)), c.mac);
}

TEST(HmacSha256, ConstantTimeEqualsNeedsEqualLengthAndBytes) {
    const std::vector<std::uint8_t> a = {1, 2, 3}, b = {1, 2, 3}, c = {1, 2, 4}, d = {1, 2};
    EXPECT_TRUE(platform::ConstantTimeEquals(a, b));
    EXPECT_FALSE(platform::ConstantTimeEquals(a, c));
    EXPECT_FALSE(platform::ConstantTimeEquals(a, d));
}

}  // namespace
