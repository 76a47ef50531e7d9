#include "platform/crypto/rijndael.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <string>

#include "platform/crypto/crypto_errors.h"

namespace platform {

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        const bool carry = (a & 0x80) != 0;
        a = static_cast<std::uint8_t>(a << 1);
        if (carry) a ^= 0x1b;
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t Inverse(std::uint8_t a) {
    if (a == 0) return 0;
    // a^254 is the multiplicative inverse in GF(2^8).
    std::uint8_t result = 1;
    std::uint8_t base = a;
    for (int e = 254; e != 0; e >>= 1) {
        if (e & 1) result = Mul(result, base);
        base = Mul(base, base);
    }
    return result;
}

constexpr std::uint8_t Rotl(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};
};

// The S-box: the multiplicative inverse followed by the affine map b ^ rotl(b,1..4) ^ 0x63.
constexpr Tables MakeTables() {
    Tables t;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t b = Inverse(static_cast<std::uint8_t>(i));
        const auto s = static_cast<std::uint8_t>(b ^ Rotl(b, 1) ^ Rotl(b, 2) ^ Rotl(b, 3) ^ Rotl(b, 4) ^ 0x63);
        t.sbox[static_cast<std::size_t>(i)] = s;
        t.inverse[s] = static_cast<std::uint8_t>(i);
    }
    return t;
}

constexpr Tables kTables = MakeTables();
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed && kTables.sbox[0xff] == 0x16);

bool ValidSize(std::size_t bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }

// Row r of the state moves left by this many columns (row 0 stays).
std::size_t ShiftOffset(std::size_t blockWords, std::size_t row) {
    if (row == 0) return 0;
    if (blockWords == 8) return row == 1 ? 1 : row + 1;  // 1, 3, 4
    return row;                                            // 1, 2, 3
}

}  // namespace

Rijndael::Rijndael(std::span<const std::uint8_t> key, std::size_t blockSize) {
    if (!ValidSize(key.size()))
        throw CryptographicException("Rijndael: a key of " + std::to_string(key.size()) +
                                     " bytes is not a valid size (16, 24 or 32)");
    if (!ValidSize(blockSize))
        throw CryptographicException("Rijndael: a block of " + std::to_string(blockSize) +
                                     " bytes is not a valid size (16, 24 or 32)");
    blockWords_ = blockSize / 4;
    const std::size_t keyWords = key.size() / 4;
    rounds_ = static_cast<int>(std::max(blockWords_, keyWords) + 6);

    // Key expansion: words w[i] of 4 bytes, blockWords * (rounds + 1) of them.
    const std::size_t totalWords = blockWords_ * static_cast<std::size_t>(rounds_ + 1);
    roundKeys_.assign(totalWords * 4, 0);
    std::copy(key.begin(), key.end(), roundKeys_.begin());
    std::uint8_t rcon = 1;
    for (std::size_t i = keyWords; i < totalWords; ++i) {
        std::uint8_t temp[4];
        std::copy_n(&roundKeys_[(i - 1) * 4], 4, temp);
        if (i % keyWords == 0) {
            // RotWord, SubWord, then the round constant.
            const std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(kTables.sbox[temp[1]] ^ rcon);
            temp[1] = kTables.sbox[temp[2]];
            temp[2] = kTables.sbox[temp[3]];
            temp[3] = kTables.sbox[first];
            rcon = Mul(rcon, 2);
        } else if (keyWords > 6 && i % keyWords == 4) {
            for (auto& b : temp) b = kTables.sbox[b];
        }
        for (std::size_t k = 0; k < 4; ++k)
            roundKeys_[i * 4 + k] = static_cast<std::uint8_t>(roundKeys_[(i - keyWords) * 4 + k] ^ temp[k]);
    }
}

Rijndael::~Rijndael() {
    if (!roundKeys_.empty()) OPENSSL_cleanse(roundKeys_.data(), roundKeys_.size());
}

// The state is kept as the block's bytes: byte 4c + r is row r of column c.
void Rijndael::EncryptBlock(std::span<std::uint8_t> block) const {
    const std::size_t size = BlockSize();
    if (block.size() != size)
        throw CryptographicException("Rijndael: a block must be " + std::to_string(size) + " bytes");
    const std::size_t nb = blockWords_;
    std::uint8_t tmp[32];
    auto addRoundKey = [&](int round) {
        const std::uint8_t* rk = &roundKeys_[static_cast<std::size_t>(round) * size];
        for (std::size_t i = 0; i < size; ++i) block[i] ^= rk[i];
    };
    addRoundKey(0);
    for (int round = 1; round <= rounds_; ++round) {
        // SubBytes and ShiftRows together.
        for (std::size_t c = 0; c < nb; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                tmp[4 * c + r] = kTables.sbox[block[4 * ((c + ShiftOffset(nb, r)) % nb) + r]];
        std::copy_n(tmp, size, block.begin());
        if (round != rounds_) {
            for (std::size_t c = 0; c < nb; ++c) {
                std::uint8_t* col = &block[4 * c];
                const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<std::uint8_t>(Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3);
                col[1] = static_cast<std::uint8_t>(a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3);
                col[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3));
                col[3] = static_cast<std::uint8_t>(Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2));
            }
        }
        addRoundKey(round);
    }
    OPENSSL_cleanse(tmp, sizeof tmp);
}

void Rijndael::DecryptBlock(std::span<std::uint8_t> block) const {
    const std::size_t size = BlockSize();
    if (block.size() != size)
        throw CryptographicException("Rijndael: a block must be " + std::to_string(size) + " bytes");
    const std::size_t nb = blockWords_;
    std::uint8_t tmp[32];
    auto addRoundKey = [&](int round) {
        const std::uint8_t* rk = &roundKeys_[static_cast<std::size_t>(round) * size];
        for (std::size_t i = 0; i < size; ++i) block[i] ^= rk[i];
    };
    addRoundKey(rounds_);
    for (int round = rounds_ - 1; round >= 0; --round) {
        // InvShiftRows and InvSubBytes together.
        for (std::size_t c = 0; c < nb; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                tmp[4 * ((c + ShiftOffset(nb, r)) % nb) + r] = kTables.inverse[block[4 * c + r]];
        std::copy_n(tmp, size, block.begin());
        addRoundKey(round);
        if (round != 0) {
            for (std::size_t c = 0; c < nb; ++c) {
                std::uint8_t* col = &block[4 * c];
                const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<std::uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
                col[1] = static_cast<std::uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
                col[2] = static_cast<std::uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
                col[3] = static_cast<std::uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
            }
        }
    }
    OPENSSL_cleanse(tmp, sizeof tmp);
}

std::vector<std::uint8_t> Rijndael::EncryptEcbZeroPadding(std::span<const std::uint8_t> plain) const {
    const std::size_t size = BlockSize();
    std::vector<std::uint8_t> out((plain.size() + size - 1) / size * size, 0);
    std::copy(plain.begin(), plain.end(), out.begin());
    for (std::size_t offset = 0; offset < out.size(); offset += size)
        EncryptBlock(std::span(out).subspan(offset, size));
    return out;
}

std::vector<std::uint8_t> Rijndael::DecryptEcb(std::span<const std::uint8_t> cipher) const {
    const std::size_t size = BlockSize();
    if (cipher.size() % size != 0)
        throw CryptographicException("Rijndael: the cipher text of " + std::to_string(cipher.size()) +
                                     " bytes is not a whole number of " + std::to_string(size) + "-byte blocks");
    std::vector<std::uint8_t> out(cipher.begin(), cipher.end());
    for (std::size_t offset = 0; offset < out.size(); offset += size)
        DecryptBlock(std::span(out).subspan(offset, size));
    return out;
}

}  // namespace platform
