#pragma once
// MD5 digests (RFC 1321) through OpenSSL's EVP interface, and the "MD5 text" form: the 16 digest
// bytes as 32 lower-case hexadecimal digits in digest order.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using Md5Digest = std::array<std::uint8_t, 16>;

// An incremental hasher. Final() returns the digest and makes the hasher ready for a new input.
class Md5Hasher {
public:
    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(Md5Hasher&&) noexcept;
    Md5Hasher& operator=(Md5Hasher&&) noexcept;
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view bytes);
    Md5Digest Final();

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};

Md5Digest Md5(std::span<const std::uint8_t> bytes);
Md5Digest Md5(std::string_view bytes);
// Digest of the stream's bytes from its current position to its end. A read error (not the end
// of the stream) raises platform::IOException.
Md5Digest Md5(std::istream& stream);

// The 32-digit lower-case MD5 text of the bytes (for text: of its UTF-8 bytes).
std::string Md5Text(std::string_view bytes);
std::string Md5Text(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal, two digits per byte, high digit first.
std::string ToLowerHex(std::span<const std::uint8_t> bytes);

}  // namespace platform
