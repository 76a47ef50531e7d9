#pragma once
// The Rijndael block cipher in its full family: blocks and keys of 16, 24 or 32 bytes
// (AES is the 16-byte-block member). OpenSSL offers only the 16-byte block, so this is our own
// implementation from the algorithm's definition; it serves the older text cipher, which uses a
// 32-byte block in ECB mode with zero padding. Not constant-time: use AesCbc for anything new.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Rijndael {
public:
    // Sizes in bytes, each 16, 24 or 32; another size raises platform::CryptographicException.
    Rijndael(std::span<const std::uint8_t> key, std::size_t blockSize);
    ~Rijndael();
    Rijndael(const Rijndael&) = default;
    Rijndael& operator=(const Rijndael&) = default;

    std::size_t BlockSize() const { return blockWords_ * 4; }
    int Rounds() const { return rounds_; }

    // One block of BlockSize() bytes, in place.
    void EncryptBlock(std::span<std::uint8_t> block) const;
    void DecryptBlock(std::span<std::uint8_t> block) const;

    // ECB with zero padding: only a last partial block is filled with zero bytes, so input of a
    // whole number of blocks (or none) gets no extra block.
    std::vector<std::uint8_t> EncryptEcbZeroPadding(std::span<const std::uint8_t> plain) const;
    // ECB; the zero bytes of the padding are kept. Input that is not whole blocks raises
    // platform::CryptographicException.
    std::vector<std::uint8_t> DecryptEcb(std::span<const std::uint8_t> cipher) const;

private:
    std::size_t blockWords_ = 4;
    int rounds_ = 10;
    // Round keys as bytes, (rounds + 1) * block size of them, column by column.
    std::vector<std::uint8_t> roundKeys_;
};

}  // namespace platform
