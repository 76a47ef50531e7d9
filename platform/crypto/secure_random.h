#pragma once
// The cryptographically secure random source (OpenSSL's RAND_bytes). A failure of the source
// raises platform::CryptographicException; it never hands out predictable bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class SecureRandom {
public:
    static void Fill(std::span<std::uint8_t> out);
    // Every byte in 1..255.
    static void FillNonZero(std::span<std::uint8_t> out);
    static std::vector<std::uint8_t> Bytes(std::size_t count);
    static std::vector<std::uint8_t> NonZeroBytes(std::size_t count);
};

}  // namespace platform
