#pragma once
// Locale-free number text in the invariant-culture forms, never those of the
// device locale ("." decimal point, "," group separator, groups of three).
//
// Default text (ToText(value)):
//   integers  decimal, "-" before negatives
//   doubles   the shortest text that reads back to the same double; plain digits unless
//             the magnitude is below 1E-04 or needs more than 17 integer digits, then
//             "d.dddE+XX" (capital E, sign, at least two digits): 0.1, 0.0001, 1E-05, 1E+20, -0
//   floats    the same for the float, with 9 in place of 17: 3.4028235E+38
//   non-finite "NaN", "Infinity", "-Infinity"
//   bool      "True" / "False"
//
// Formatted text (ToText(value, format)), standard formats (letter + optional precision):
//   D[n]  integers only: at least n digits                        D3: 7 -> "007"
//   X[n]  integers only: hex (two's complement for negatives)     X2: 10 -> "0A"
//   F[n]  fixed point, n decimals (default 2)                     F3: 1.5 -> "1.500"
//   N[n]  fixed point with digit groups (default 2)               N0: 12345 -> "12,345"
//   E[n]  scientific, n decimals (default 6), 3-digit exponent    E2: 1234 -> "1.23E+003"
//   G[n]  general: n significant digits, or the default text      G3: 1234.5 -> "1.23E+03"
//   P[n]  percent, n decimals (default 2)                         P0: 0.5 -> "50 %"
//   R     doubles/floats: the default (round-trip) text
// F, N, E, G with a precision and P round the exact binary value to the nearest, an exact tie to
// even. Anything else is a custom format: "0" digit or zero, "#" digit if any, "." decimal point,
// "," groups (between placeholders) or divides by 1000 (before the point), "%" times 100,
// "E+0"/"E-0"/"e0" exponents, 'quoted' / "quoted" / \escaped literals, ";" sections
// (positive;negative;zero). Custom formats first take doubles to 15 significant digits (floats
// to 7), then round half away from zero: "00" of -5 -> "-05", "0.000" of 1.0005 -> "1.001".
// A result that rounds to zero never carries a minus sign ("F2" of -0.001 -> "0.00").
//
// Parsing accepts leading and trailing white space. Integers: optional sign and decimal digits;
// FormatException when the text is not a number, OverflowException when it does not fit.
// Floating point: optional sign, digits with "," group separators, ".", fraction, exponent
// with e/E, or "Infinity" / "-Infinity" / "NaN" (any case); too large reads as infinity.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

namespace detail {

template <class T>
concept PlainInteger = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                       !std::same_as<std::remove_cv_t<T>, char> && !std::same_as<std::remove_cv_t<T>, wchar_t> &&
                       !std::same_as<std::remove_cv_t<T>, char8_t> && !std::same_as<std::remove_cv_t<T>, char16_t> &&
                       !std::same_as<std::remove_cv_t<T>, char32_t>;

std::string FormatSigned(std::int64_t value, int bits, std::string_view format);
std::string FormatUnsigned(std::uint64_t value, int bits, std::string_view format);

}  // namespace detail

std::string ToText(double value);
std::string ToText(float value);
std::string ToText(bool value);
std::string ToText(double value, std::string_view format);
std::string ToText(float value, std::string_view format);

template <detail::PlainInteger T>
std::string ToText(T value, std::string_view format = {}) {
    constexpr int bits = static_cast<int>(sizeof(T) * 8);
    if constexpr (std::is_signed_v<T>)
        return detail::FormatSigned(static_cast<std::int64_t>(value), bits, format);
    else
        return detail::FormatUnsigned(static_cast<std::uint64_t>(value), bits, format);
}

std::int32_t ParseInt32(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
std::uint64_t ParseUInt64(std::string_view text);
bool TryParseInt32(std::string_view text, std::int32_t& result);
bool TryParseInt64(std::string_view text, std::int64_t& result);

double ParseDouble(std::string_view text);
float ParseFloat(std::string_view text);
bool TryParseDouble(std::string_view text, double& result);
bool TryParseFloat(std::string_view text, float& result);

}  // namespace platform
