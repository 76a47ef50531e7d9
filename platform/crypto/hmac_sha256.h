#pragma once
// HMAC-SHA256 (RFC 2104) through OpenSSL, and a comparison of digests that takes the same time
// whatever the bytes, for checking a received authentication code.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

using Sha256Mac = std::array<std::uint8_t, 32>;

Sha256Mac HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
Sha256Mac HmacSha256(std::span<const std::uint8_t> key, std::string_view message);

// Equal length and equal bytes, compared in constant time.
bool ConstantTimeEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace platform
