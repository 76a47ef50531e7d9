#include "foundation/big_integer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/errors.h"

namespace Korvo {

namespace {

using Limbs = std::vector<std::uint32_t>;

void Trim(Limbs& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

int CompareMagnitude(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs AddMagnitude(const Limbs& a, const Limbs& b) {
    const Limbs& longer = a.size() >= b.size() ? a : b;
    const Limbs& shorter = a.size() >= b.size() ? b : a;
    Limbs out(longer.size() + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        std::uint64_t sum = carry + longer[i] + (i < shorter.size() ? shorter[i] : 0u);
        out[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    out[longer.size()] = static_cast<std::uint32_t>(carry);
    Trim(out);
    return out;
}

// a - b for |a| >= |b|, in place.
void SubtractInPlace(Limbs& a, const Limbs& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t diff = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0u);
        borrow = diff < 0 ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(diff + (borrow << 32));
    }
    Trim(a);
}

Limbs MultiplyMagnitude(const Limbs& a, const Limbs& b) {
    if (a.empty() || b.empty()) return {};
    Limbs out(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            std::uint64_t cur = static_cast<std::uint64_t>(a[i]) * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
        out[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    Trim(out);
    return out;
}

// Divides in place by a small divisor and returns the remainder.
std::uint32_t DivideSmallInPlace(Limbs& a, std::uint32_t divisor) {
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        std::uint64_t cur = (rem << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    Trim(a);
    return static_cast<std::uint32_t>(rem);
}

std::size_t BitLength(const Limbs& a) {
    if (a.empty()) return 0;
    std::size_t bits = (a.size() - 1) * 32;
    for (std::uint32_t top = a.back(); top != 0; top >>= 1) ++bits;
    return bits;
}

bool TestBit(const Limbs& a, std::size_t bit) { return (a[bit / 32] >> (bit % 32)) & 1u; }

// r = r * 2 + bit, in place.
void ShiftInBit(Limbs& r, bool bit) {
    std::uint32_t carry = bit ? 1u : 0u;
    for (auto& limb : r) {
        std::uint32_t next = limb >> 31;
        limb = (limb << 1) | carry;
        carry = next;
    }
    if (carry) r.push_back(carry);
}

// Magnitude division: quotient and remainder. The divisor is not zero.
void DivideMagnitude(const Limbs& a, const Limbs& b, Limbs& quotient, Limbs& remainder) {
    if (CompareMagnitude(a, b) < 0) {
        quotient.clear();
        remainder = a;
        return;
    }
    if (b.size() == 1) {
        quotient = a;
        std::uint32_t rem = DivideSmallInPlace(quotient, b[0]);
        remainder = rem ? Limbs{rem} : Limbs{};
        return;
    }
    // Long division one bit at a time.
    const std::size_t bits = BitLength(a);
    quotient.assign(a.size(), 0);
    remainder.clear();
    for (std::size_t i = bits; i-- > 0;) {
        ShiftInBit(remainder, TestBit(a, i));
        if (CompareMagnitude(remainder, b) >= 0) {
            SubtractInPlace(remainder, b);
            quotient[i / 32] |= 1u << (i % 32);
        }
    }
    Trim(quotient);
}

Limbs ShiftLeft(const Limbs& a, std::size_t bits) {
    if (a.empty()) return {};
    Limbs out(bits / 32, 0);
    const unsigned shift = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t limb : a) {
        out.push_back(shift ? (limb << shift) | carry : limb);
        carry = shift ? limb >> (32 - shift) : 0;
    }
    if (carry) out.push_back(carry);
    return out;
}

Limbs ShiftRight(const Limbs& a, std::size_t bits) {
    const std::size_t limbs = bits / 32;
    if (limbs >= a.size()) return {};
    const unsigned shift = bits % 32;
    Limbs out(a.size() - limbs, 0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint64_t cur = a[i + limbs];
        if (shift && i + limbs + 1 < a.size()) cur |= static_cast<std::uint64_t>(a[i + limbs + 1]) << 32;
        out[i] = static_cast<std::uint32_t>(cur >> shift);
    }
    Trim(out);
    return out;
}

}  // namespace

void BigInteger::SetMagnitude(unsigned long long value) {
    magnitude_.clear();
    while (value != 0) {
        magnitude_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

BigInteger BigInteger::Make(bool negative, Limbs magnitude) {
    BigInteger out;
    Trim(magnitude);
    out.negative_ = negative && !magnitude.empty();
    out.magnitude_ = std::move(magnitude);
    return out;
}

BigInteger::BigInteger(double value) {
    if (!std::isfinite(value)) throw platform::OverflowException("Value was either too large or too small for a BigInteger.");
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // |value| = fraction * 2^exponent
    const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));  // exact: 53 bits
    Limbs m;
    for (unsigned long long v = mantissa; v != 0; v >>= 32) m.push_back(static_cast<std::uint32_t>(v));
    const int shift = exponent - 53;
    m = shift >= 0 ? ShiftLeft(m, static_cast<std::size_t>(shift)) : ShiftRight(m, static_cast<std::size_t>(-shift));
    *this = Make(value < 0, std::move(m));
}

BigInteger BigInteger::Parse(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) throw platform::FormatException("The value could not be parsed.");
    Limbs m;
    for (char c : text) {
        if (c < '0' || c > '9') throw platform::FormatException("The value could not be parsed.");
        // m = m * 10 + digit
        std::uint64_t carry = static_cast<std::uint64_t>(c - '0');
        for (auto& limb : m) {
            std::uint64_t cur = static_cast<std::uint64_t>(limb) * 10 + carry;
            limb = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
        if (carry) m.push_back(static_cast<std::uint32_t>(carry));
    }
    return Make(negative, std::move(m));
}

BigInteger BigInteger::Pow(const BigInteger& value, int exponent) {
    if (exponent < 0) throw platform::ArgumentOutOfRangeException("The exponent must not be negative.");
    BigInteger result = 1;
    BigInteger base = value;
    for (unsigned e = static_cast<unsigned>(exponent); e != 0; e >>= 1) {
        if (e & 1u) result = result * base;
        if (e > 1) base = base * base;
    }
    return result;
}

BigInteger BigInteger::Abs() const { return Make(false, magnitude_); }

std::string BigInteger::ToString() const {
    if (magnitude_.empty()) return "0";
    Limbs m = magnitude_;
    std::string digits;
    while (!m.empty()) {
        std::uint32_t chunk = DivideSmallInPlace(m, 1000000000u);
        for (int i = 0; i < 9; ++i) {
            digits.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
            if (m.empty() && chunk == 0) break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (negative_) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

double BigInteger::ToDouble() const {
    const std::size_t bits = BitLength(magnitude_);
    double magnitude = 0.0;
    if (bits <= 64) {
        unsigned long long v = 0;
        for (std::size_t i = magnitude_.size(); i-- > 0;) v = (v << 32) | magnitude_[i];
        magnitude = static_cast<double>(v);  // rounds to nearest, ties to even
    } else if (bits > 1100) {
        magnitude = HUGE_VAL;
    } else {
        // The top 64 bits, with a sticky bit for anything below them: the conversion of those
        // 64 bits then rounds exactly as the whole value would.
        const std::size_t drop = bits - 64;
        const Limbs top = ShiftRight(magnitude_, drop);
        unsigned long long v = (static_cast<unsigned long long>(top.size() > 1 ? top[1] : 0) << 32) | top[0];
        bool sticky = false;
        for (std::size_t i = 0; i < drop && !sticky; ++i) sticky = TestBit(magnitude_, i);
        if (sticky) v |= 1ull;
        magnitude = std::ldexp(static_cast<double>(v), static_cast<int>(drop));
    }
    return negative_ ? -magnitude : magnitude;
}

std::vector<std::uint8_t> BigInteger::ToByteArray() const {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t limb : magnitude_)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(limb >> (8 * i)));
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    bytes.push_back(0);  // room for the sign
    if (negative_) {
        unsigned carry = 1;
        for (auto& b : bytes) {
            unsigned v = static_cast<std::uint8_t>(~b) + carry;
            b = static_cast<std::uint8_t>(v);
            carry = v >> 8;
        }
        while (bytes.size() > 1 && bytes.back() == 0xFF && (bytes[bytes.size() - 2] & 0x80)) bytes.pop_back();
    } else {
        while (bytes.size() > 1 && bytes.back() == 0 && !(bytes[bytes.size() - 2] & 0x80)) bytes.pop_back();
    }
    return bytes;
}

BigInteger BigInteger::DivRem(const BigInteger& dividend, const BigInteger& divisor, BigInteger& remainder) {
    if (divisor.IsZero()) throw platform::DivideByZeroException("Attempted to divide by zero.");
    Limbs q, r;
    DivideMagnitude(dividend.magnitude_, divisor.magnitude_, q, r);
    remainder = Make(dividend.negative_, std::move(r));
    return Make(dividend.negative_ != divisor.negative_, std::move(q));
}

BigInteger BigInteger::operator-() const { return Make(!negative_, magnitude_); }

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    if (a.negative_ == b.negative_) return BigInteger::Make(a.negative_, AddMagnitude(a.magnitude_, b.magnitude_));
    const int cmp = CompareMagnitude(a.magnitude_, b.magnitude_);
    if (cmp == 0) return BigInteger();
    BigInteger::Limbs larger = cmp > 0 ? a.magnitude_ : b.magnitude_;
    SubtractInPlace(larger, cmp > 0 ? b.magnitude_ : a.magnitude_);
    return BigInteger::Make(cmp > 0 ? a.negative_ : b.negative_, std::move(larger));
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) { return a + (-b); }

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    return BigInteger::Make(a.negative_ != b.negative_, MultiplyMagnitude(a.magnitude_, b.magnitude_));
}

BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    BigInteger remainder;
    return BigInteger::DivRem(a, b, remainder);
}

BigInteger operator%(const BigInteger& a, const BigInteger& b) {
    BigInteger remainder;
    BigInteger::DivRem(a, b, remainder);
    return remainder;
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    int cmp = CompareMagnitude(a.magnitude_, b.magnitude_);
    if (a.negative_) cmp = -cmp;
    return cmp < 0 ? std::strong_ordering::less : (cmp > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace Korvo
