#include <gtest/gtest.h>

#include "crypto/crypto_test_util.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/crypto_errors.h"

using crypto_test::Bytes;
using crypto_test::Hex;
using platform::AesCbc;
using platform::CryptographicException;

namespace {

// NIST SP 800-38A F.2.1 / F.2.5 (CBC, first block), with PKCS#7 adding one padding block.
TEST(AesCbc, Sp800_38aVectors) {
    const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    const auto plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    struct Case {
        const char* key;
        const char* firstBlock;
    };
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
    };
    for (const auto& c : cases) {
        const AesCbc aes(Hex(c.key), iv);
        const auto cipher = aes.Encrypt(plain);
        ASSERT_EQ(cipher.size(), 32u) << c.key;
        EXPECT_EQ(std::vector<std::uint8_t>(cipher.begin(), cipher.begin() + 16), Hex(c.firstBlock)) << c.key;
        EXPECT_EQ(aes.Decrypt(cipher), plain) << c.key;
    }
}

TEST(AesCbc, PaddingAlwaysAddsOneToSixteenBytes) {
    const AesCbc aes(Bytes("0123456789abcdef0123456789abcdef"), Bytes("fedcba9876543210"));
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        const std::vector<std::uint8_t> plain(n, 0x41);
        const auto cipher = aes.Encrypt(plain);
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(aes.Decrypt(cipher), plain) << n;
    }
}

TEST(AesCbc, WrongSizesAreRefused) {
    const auto iv = Bytes("fedcba9876543210");
    for (std::size_t keySize : {0u, 1u, 15u, 17u, 31u, 33u, 64u})
        EXPECT_THROW(AesCbc(std::vector<std::uint8_t>(keySize, 1), iv), CryptographicException) << keySize;
    for (std::size_t ivSize : {0u, 8u, 15u, 17u, 32u})
        EXPECT_THROW(AesCbc(std::vector<std::uint8_t>(32, 1), std::vector<std::uint8_t>(ivSize, 1)),
                     CryptographicException)
            << ivSize;
}

TEST(AesCbc, WrongKeyOrDamagedTextIsAnErrorNotGarbage) {
    const auto key = Bytes("0123456789abcdef0123456789abcdef");
    const auto iv = Bytes("fedcba9876543210");
    const AesCbc aes(key, iv);
    const auto cipher = aes.Encrypt(std::string_view("a secret value of some length"));

    // Not whole blocks, or nothing at all.
    EXPECT_THROW(aes.Decrypt({}), CryptographicException);
    EXPECT_THROW(aes.Decrypt(std::span(cipher).first(cipher.size() - 1)), CryptographicException);
    EXPECT_THROW(aes.Decrypt(std::span(cipher).first(15)), CryptographicException);

    // A wrong key almost always breaks the padding; over many keys, the rare lucky padding must
    // still never be reported as the original text.
    int refused = 0;
    for (int i = 0; i < 64; ++i) {
        auto other = key;
        other[static_cast<std::size_t>(i % 32)] ^= static_cast<std::uint8_t>(1 + i);
        try {
            EXPECT_NE(AesCbc(other, iv).Decrypt(cipher), Bytes("a secret value of some length"));
        } catch (const CryptographicException&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 48);

    // A damaged last block breaks the padding the same way.
    auto damaged = cipher;
    damaged.back() ^= 0x5a;
    try {
        EXPECT_NE(aes.Decrypt(damaged), Bytes("a secret value of some length"));
    } catch (const CryptographicException&) {
    }
}

}  // namespace
