#pragma once
// Standard Base64 (RFC 4648 section 4): the alphabet with "+" and "/", "=" padding, no line
// breaks. Decoding is strict: a length that is not a multiple of 4, a character outside the
// alphabet (white space included) or misplaced padding raises platform::FormatException, as the
// original platform's decoder does.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

std::vector<std::uint8_t> Base64Decode(std::string_view text);
// The decoded bytes as a string of bytes (no UTF-8 check).
std::string Base64DecodeToString(std::string_view text);

}  // namespace platform
