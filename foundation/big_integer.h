#pragma once
// An arbitrary-precision signed integer with exact arithmetic: sum, difference, product,
// division truncating toward zero with the remainder taking the dividend's sign, power,
// comparison, conversion to and from double and decimal text, and the minimal little-endian
// two's-complement byte form.
//
// Division or remainder by zero raises platform::DivideByZeroException; a double that is NaN
// or infinite raises platform::OverflowException; malformed text raises
// platform::FormatException. Conversion to double rounds to the nearest double (a tie to
// even) and gives an infinity beyond the double range.
//
// Kept simple rather than fast (schoolbook product, bitwise long division): it serves the
// display and scaling helpers, not bulk arithmetic.
#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Korvo {

class BigInteger {
public:
    BigInteger() = default;
    template <std::integral I>
        requires(!std::is_same_v<std::remove_cv_t<I>, bool>)
    BigInteger(I value) {  // NOLINT(google-explicit-constructor): integers convert as numbers do
        if constexpr (std::is_signed_v<I>) {
            negative_ = value < 0;
            // The magnitude through unsigned arithmetic, so the most negative value is exact.
            SetMagnitude(negative_ ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
        } else {
            SetMagnitude(static_cast<unsigned long long>(value));
        }
        if (magnitude_.empty()) negative_ = false;
    }
    // The integral part of the double (cut toward zero).
    explicit BigInteger(double value);

    // Optional white space, an optional sign, then decimal digits.
    static BigInteger Parse(std::string_view text);
    // value raised to a non-negative power (ArgumentOutOfRangeException for a negative one).
    static BigInteger Pow(const BigInteger& value, int exponent);

    int Sign() const { return magnitude_.empty() ? 0 : (negative_ ? -1 : 1); }
    bool IsZero() const { return magnitude_.empty(); }
    BigInteger Abs() const;

    std::string ToString() const;
    double ToDouble() const;
    explicit operator double() const { return ToDouble(); }
    // Minimal little-endian two's complement: 0 -> {00}, 128 -> {80 00}, -1 -> {FF}.
    std::vector<std::uint8_t> ToByteArray() const;

    // Quotient truncated toward zero; remainder with the sign of the dividend.
    static BigInteger DivRem(const BigInteger& dividend, const BigInteger& divisor, BigInteger& remainder);

    BigInteger operator-() const;
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b);
    BigInteger& operator+=(const BigInteger& o) { return *this = *this + o; }
    BigInteger& operator-=(const BigInteger& o) { return *this = *this - o; }
    BigInteger& operator*=(const BigInteger& o) { return *this = *this * o; }
    BigInteger& operator/=(const BigInteger& o) { return *this = *this / o; }
    BigInteger& operator%=(const BigInteger& o) { return *this = *this % o; }

    friend bool operator==(const BigInteger& a, const BigInteger& b) {
        return a.negative_ == b.negative_ && a.magnitude_ == b.magnitude_;
    }
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

private:
    using Limbs = std::vector<std::uint32_t>;  // little-endian base 2^32, no leading zero limbs

    void SetMagnitude(unsigned long long value);
    static BigInteger Make(bool negative, Limbs magnitude);

    bool negative_ = false;  // never true for zero
    Limbs magnitude_;
};

}  // namespace Korvo
