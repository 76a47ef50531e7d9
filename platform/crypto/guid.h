#pragma once
// Random GUIDs (RFC 4122 version 4, from the secure random source) and their 36-character text
// form: lower-case hexadecimal in groups of 8, 4, 4, 4 and 12 joined by hyphens.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

class Guid {
public:
    // The all-zero GUID.
    Guid() = default;
    static Guid NewGuid();

    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
    std::string ToString() const;
    // The 16 bytes in text order (the first byte gives the first two digits).
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }

    bool operator==(const Guid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform
