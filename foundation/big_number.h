#pragma once
// An arbitrary-precision decimal number: a big-integer mantissa times ten to a big-integer
// exponent, plus an "undefined" state that plays the part of not-a-number.
//
// Every defined number is kept in one normal form: the mantissa has no trailing decimal zero
// and zero is (0, 0), so 1500 is (15, 2) and -0.25 is (-25, -2). Sum, difference and product
// are exact; the quotient keeps about DIGITS_RESOLUTION significant digits, cut, not rounded.
// Undefined is absorbing: arithmetic with it gives undefined, and every comparison with it is
// false (!= included), so an undefined number is not equal to itself.
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/big_integer.h"

namespace Korvo {

class BigNumber final {
public:
    // The number of significant digits a quotient is scaled to; set once before first use.
    static inline int DIGITS_RESOLUTION = 20;

    BigNumber() = default;
    BigNumber(BigInteger numBase, BigInteger numExp, bool isUndefinded);
    // Decimal text: an optional leading "-", digits with at most one ".", and an optional
    // "e"/"E" exponent that reads as a 32-bit integer. Malformed text raises
    // platform::ArgumentException ("Not Valid String for BigInteger Class").
    explicit BigNumber(std::string_view number);
    // The double's exact binary value, or (useDoubleToString) the value of its default text
    // form; infinities and NaN give an undefined number.
    BigNumber(double value, bool useDoubleToString);

    // Brings the number into normal form; leaves an undefined number alone.
    void Simplify();
    void CopyFrom(const BigNumber& value);
    bool IsUndefined() const { return isUndefinded_; }
    // Whether the exact and the text conversion of value give equal numbers.
    static bool IsToStringCorrect(double value);

    const BigInteger& Base() const { return numBase_; }
    const BigInteger& Exp() const { return numExp_; }

    // Plain decimal text without exponent or leading zero: 1500, 123.45, -.25, .005, 0,
    // "undefined".
    std::string ToString() const;
    bool Equals(const BigNumber* other) const { return other != nullptr && *this == *other; }
    std::size_t GetHashCode() const;

    friend BigNumber operator+(const BigNumber& lhs, const BigNumber& rhs);
    friend BigNumber operator-(const BigNumber& lhs, const BigNumber& rhs);
    friend BigNumber operator*(const BigNumber& lhs, const BigNumber& rhs);
    friend BigNumber operator/(const BigNumber& lhs, const BigNumber& rhs);

    friend bool operator==(const BigNumber& lhs, const BigNumber& rhs);
    friend bool operator!=(const BigNumber& lhs, const BigNumber& rhs);
    friend bool operator>(const BigNumber& lhs, const BigNumber& rhs);
    friend bool operator>=(const BigNumber& lhs, const BigNumber& rhs);
    friend bool operator<(const BigNumber& lhs, const BigNumber& rhs);
    friend bool operator<=(const BigNumber& lhs, const BigNumber& rhs);

private:
    static BigNumber Undefined() { return BigNumber(0, 0, true); }

    BigInteger numBase_;
    BigInteger numExp_;
    bool isUndefinded_ = false;
};

}  // namespace Korvo
