#pragma once
// Text lengths and positions counted the way the game counts them: in UTF-16 code units, on
// UTF-8 texts. A character outside the Basic Multilingual Plane counts 2; a byte that is not
// valid UTF-8 counts 1 and reads as U+FFFD.
//
// Substring raises ArgumentOutOfRangeException when start or length fall outside the text.
// A cut through the middle of a surrogate pair leaves U+FFFD in place of the lone half.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::size_t Utf16Length(std::string_view utf8);

// The text from UTF-16 index `start`, `length` units long (or to the end).
std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length);
std::string Utf16Substring(std::string_view utf8, std::size_t start);

// The UTF-16 unit at an index (IndexOutOfRangeException past the end).
char16_t Utf16At(std::string_view utf8, std::size_t index);

std::u16string ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view utf16);

}  // namespace platform
