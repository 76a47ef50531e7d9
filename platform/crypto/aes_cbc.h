#pragma once
// AES (Rijndael with a 128-bit block) in CBC mode with PKCS#7 padding, through OpenSSL's EVP
// interface. The key size follows the key: 16, 24 or 32 bytes give AES-128, -192 or -256. The
// vector is 16 bytes. Any other size, cipher text that is not whole 16-byte blocks, and padding
// that does not check out (wrong key or vector, damaged text) raise
// platform::CryptographicException.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class AesCbc {
public:
    static constexpr std::size_t kBlockSize = 16;

    AesCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = default;
    AesCbc& operator=(const AesCbc&) = default;
    AesCbc(AesCbc&&) noexcept = default;
    AesCbc& operator=(AesCbc&&) noexcept = default;

    std::size_t KeySize() const { return key_.size(); }
    const std::vector<std::uint8_t>& Key() const { return key_; }
    const std::vector<std::uint8_t>& IV() const { return iv_; }

    // One whole pass; PKCS#7 always adds 1 to 16 bytes.
    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain) const;
    std::vector<std::uint8_t> Encrypt(std::string_view plain) const;
    // Verifies and removes the padding.
    std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> cipher) const;

private:
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> iv_;
};

}  // namespace platform
