#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "crypto/crypto_test_util.h"
#include "platform/crypto/crypto_errors.h"
#include "platform/crypto/rijndael.h"
#include "platform/crypto/secure_random.h"

using crypto_test::Hex;
using platform::CryptographicException;
using platform::Rijndael;

namespace {

// Brian Gladman's example vectors for the Rijndael family: one key and plain text, cut to the
// key and block sizes.
TEST(Rijndael, GladmanVectorsForEveryBlockAndKeySize) {
    const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");
    const auto plain = Hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    struct Case {
        std::size_t keySize, blockSize;
        const char* cipher;
    };
    const Case cases[] = {
        {16, 16, "3925841d02dc09fbdc118597196a0b32"},
        {16, 24, "b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a"},
        {24, 24, "725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf"},
        {32, 24, "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
        {16, 32, "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
        {24, 32, "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
        {32, 32, "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const auto& c : cases) {
        const Rijndael cipher{std::span(key).first(c.keySize), c.blockSize};
        std::vector<std::uint8_t> block(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(c.blockSize));
        cipher.EncryptBlock(block);
        EXPECT_EQ(block, Hex(c.cipher)) << c.keySize << "/" << c.blockSize;
        cipher.DecryptBlock(block);
        EXPECT_EQ(block, std::vector<std::uint8_t>(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(c.blockSize)));
    }
}

// The variable-key vector of the original submission: key 80 00 .. 00, block 00 .. 00.
TEST(Rijndael, VariableKeyVectorWith256BitKeyAndBlock) {
    auto key = std::vector<std::uint8_t>(32, 0);
    key[0] = 0x80;
    std::vector<std::uint8_t> block(32, 0);
    Rijndael(key, 32).EncryptBlock(block);
    EXPECT_EQ(block, Hex("e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"));
}

// With a 16-byte block the cipher is AES: compare with OpenSSL on random keys and blocks.
TEST(Rijndael, SixteenByteBlockAgreesWithOpenSslAes) {
    for (std::size_t keySize : {16u, 24u, 32u}) {
        const EVP_CIPHER* evp = keySize == 16 ? EVP_aes_128_ecb() : keySize == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        for (int trial = 0; trial < 20; ++trial) {
            const auto key = platform::SecureRandom::Bytes(keySize);
            const auto plain = platform::SecureRandom::Bytes(64);
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            ASSERT_EQ(EVP_EncryptInit_ex(ctx, evp, nullptr, key.data(), nullptr), 1);
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            std::vector<std::uint8_t> expected(64);
            int n = 0;
            ASSERT_EQ(EVP_EncryptUpdate(ctx, expected.data(), &n, plain.data(), 64), 1);
            EVP_CIPHER_CTX_free(ctx);
            const Rijndael ours(key, 16);
            EXPECT_EQ(ours.EncryptEcbZeroPadding(plain), expected);
            EXPECT_EQ(ours.DecryptEcb(expected), plain);
        }
    }
}

TEST(Rijndael, EcbZeroPaddingFillsOnlyAPartialLastBlock) {
    const Rijndael cipher(Hex("000102030405060708090a0b0c0d0e0f"), 32);
    for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 64u, 65u}) {
        std::vector<std::uint8_t> plain(n, 0x61);
        const auto encrypted = cipher.EncryptEcbZeroPadding(plain);
        EXPECT_EQ(encrypted.size(), (n + 31) / 32 * 32) << n;
        plain.resize(encrypted.size(), 0);
        EXPECT_EQ(cipher.DecryptEcb(encrypted), plain) << n;
    }
    // ECB: equal blocks give equal cipher blocks.
    const auto twice = cipher.EncryptEcbZeroPadding(std::vector<std::uint8_t>(64, 7));
    EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + 32, twice.begin() + 32));
}

TEST(Rijndael, WrongSizesAreRefused) {
    const std::vector<std::uint8_t> key(16, 1);
    for (std::size_t bad : {0u, 8u, 20u, 33u}) {
        EXPECT_THROW(Rijndael(std::vector<std::uint8_t>(bad, 1), 32), CryptographicException) << bad;
        EXPECT_THROW(Rijndael(key, bad), CryptographicException) << bad;
    }
    const Rijndael cipher(key, 32);
    std::vector<std::uint8_t> shortBlock(16);
    EXPECT_THROW(cipher.EncryptBlock(shortBlock), CryptographicException);
    EXPECT_THROW(cipher.DecryptBlock(shortBlock), CryptographicException);
    EXPECT_THROW(cipher.DecryptEcb(std::vector<std::uint8_t>(33)), CryptographicException);
    EXPECT_TRUE(cipher.DecryptEcb({}).empty());
}

}  // namespace
