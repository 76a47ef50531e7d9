#include "foundation/big_number.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"

namespace Korvo {

namespace {

constexpr const char* kBadText = "Not Valid String for BigInteger Class";

// An exponent step as an int; a step beyond the 32-bit range is outside what the type supports.
int ToStepCount(const BigInteger& value) {
    if (value > BigInteger(std::numeric_limits<int>::max()) || value < BigInteger(std::numeric_limits<int>::min())) {
        throw platform::OverflowException("BigNumber exponent difference beyond the 32-bit range");
    }
    return static_cast<int>(std::stoll(value.ToString()));
}

// value times 10^steps (steps >= 0), in one multiplication rather than one per step.
BigInteger ShiftTen(const BigInteger& value, const BigInteger& steps) {
    if (steps.IsZero()) return value;
    return value * BigInteger::Pow(10, ToStepCount(steps));
}

std::size_t DigitCount(const BigInteger& value) { return value.Abs().ToString().size(); }

// Both mantissas scaled to the smaller of the two exponents, which is returned as well.
struct Aligned {
    BigInteger lhs;
    BigInteger rhs;
    BigInteger exp;
};

Aligned Align(const BigInteger& lBase, const BigInteger& lExp, const BigInteger& rBase, const BigInteger& rExp) {
    if (lExp > rExp) return {ShiftTen(lBase, lExp - rExp), rBase, rExp};
    return {lBase, ShiftTen(rBase, rExp - lExp), lExp};
}

}  // namespace

BigNumber::BigNumber(BigInteger numBase, BigInteger numExp, bool isUndefinded)
    : numBase_(std::move(numBase)), numExp_(std::move(numExp)), isUndefinded_(isUndefinded) {
    Simplify();
}

BigNumber::BigNumber(std::string_view number) {
    std::string text(number);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (text.empty() || text.find(' ') != std::string::npos) throw platform::ArgumentException(kBadText);

    BigInteger mantissa;
    BigInteger exponent;
    bool pointSeen = false;
    std::size_t i = 0;
    int sign = 1;
    if (text[0] == '-') {
        sign = -1;
        i = 1;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'e') {
            const std::string_view rest = std::string_view(text).substr(i + 1);
            std::int32_t value = 0;
            if (!rest.empty() && platform::TryParseInt32(rest, value)) {
                exponent += value;
                break;
            }
            throw platform::ArgumentException(kBadText);
        }
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            if (pointSeen) exponent -= 1;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            throw platform::ArgumentException(kBadText);
        }
    }
    numBase_ = sign < 0 ? -mantissa : mantissa;
    numExp_ = exponent;
    Simplify();
}

BigNumber::BigNumber(double value, bool useDoubleToString) {
    if (!std::isfinite(value)) {
        isUndefinded_ = true;
        return;
    }
    if (useDoubleToString) {
        CopyFrom(BigNumber(platform::ToText(value)));
        return;
    }
    if (value == 0.0) return;

    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    int d = 0;
    if (fraction != 0) {
        const int stripped = std::countr_zero(fraction);
        fraction >>= stripped;
        d = 52 - stripped;
    }
    // Integer significand m and binary exponent E with |value| = m * 2^E.
    const std::uint64_t m = biased > 0 ? (fraction | (std::uint64_t{1} << d)) : 2 * fraction;
    const int e = biased - 1023 - d;
    if (e > 0) {
        numBase_ = BigInteger(m) * BigInteger::Pow(2, e);
    } else {
        // 2^E = 5^-E * 10^E, so the decimal expansion is exact.
        numBase_ = BigInteger(m) * BigInteger::Pow(5, -e);
        numExp_ = e;
    }
    if (value < 0) numBase_ = -numBase_;
    Simplify();
}

void BigNumber::Simplify() {
    if (isUndefinded_) return;
    if (numBase_.IsZero()) {
        numExp_ = 0;
        return;
    }
    const BigInteger ten(10);
    for (;;) {
        BigInteger remainder;
        BigInteger quotient = BigInteger::DivRem(numBase_, ten, remainder);
        if (!remainder.IsZero()) break;
        numBase_ = std::move(quotient);
        numExp_ += 1;
    }
}

void BigNumber::CopyFrom(const BigNumber& value) {
    numBase_ = value.numBase_;
    numExp_ = value.numExp_;
    isUndefinded_ = value.isUndefinded_;
}

bool BigNumber::IsToStringCorrect(double value) { return BigNumber(value, false) == BigNumber(value, true); }

std::string BigNumber::ToString() const {
    if (isUndefinded_) return "undefined";
    BigNumber n(*this);
    n.Simplify();
    const std::string digits = n.numBase_.Abs().ToString();
    std::string out = n.numBase_.Sign() < 0 ? "-" : "";
    const int exp = ToStepCount(n.numExp_);
    const auto count = static_cast<long long>(digits.size());
    if (exp >= 0) {
        out += digits;
        out.append(static_cast<std::size_t>(exp), '0');
    } else if (-static_cast<long long>(exp) <= count) {
        const auto split = static_cast<std::size_t>(count + exp);
        out += digits.substr(0, split);
        out += '.';
        out += digits.substr(split);
    } else {
        out += '.';
        out.append(static_cast<std::size_t>(-static_cast<long long>(exp) - count), '0');
        out += digits;
    }
    return out;
}

std::size_t BigNumber::GetHashCode() const {
    const std::hash<std::string> hash;
    return hash(numBase_.ToString()) + hash(numExp_.ToString()) + (isUndefinded_ ? 1 : 0);
}

BigNumber operator+(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return BigNumber::Undefined();
    Aligned a = Align(lhs.numBase_, lhs.numExp_, rhs.numBase_, rhs.numExp_);
    return BigNumber(a.lhs + a.rhs, std::move(a.exp), false);
}

BigNumber operator-(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return BigNumber::Undefined();
    Aligned a = Align(lhs.numBase_, lhs.numExp_, rhs.numBase_, rhs.numExp_);
    return BigNumber(a.lhs - a.rhs, std::move(a.exp), false);
}

BigNumber operator*(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return BigNumber::Undefined();
    return BigNumber(lhs.numBase_ * rhs.numBase_, lhs.numExp_ + rhs.numExp_, false);
}

BigNumber operator/(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_ || rhs.numBase_.IsZero()) return BigNumber::Undefined();
    BigInteger l = lhs.numBase_;
    const BigInteger& r = rhs.numBase_;
    const long long e = static_cast<long long>(DigitCount(l)) - static_cast<long long>(DigitCount(r));
    BigInteger x = lhs.numExp_;
    const long long resolution = BigNumber::DIGITS_RESOLUTION;
    if (e < resolution) {
        long long steps = resolution - e;
        // Once the dividend has the divisor's digit count, a smaller magnitude takes one more
        // digit so the quotient still gets its full count of significant digits.
        if (e <= 0 && (l * BigInteger::Pow(10, static_cast<int>(-e))).Abs() < r.Abs()) ++steps;
        l *= BigInteger::Pow(10, static_cast<int>(steps));
        x -= BigInteger(steps);
    }
    return BigNumber(l / r, x - rhs.numExp_, false);
}

bool operator==(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    BigNumber a(lhs);
    BigNumber b(rhs);
    a.Simplify();
    b.Simplify();
    return a.numExp_ == b.numExp_ && a.numBase_ == b.numBase_;
}

bool operator!=(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    return !(lhs == rhs);
}

bool operator>(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    const Aligned a = Align(lhs.numBase_, lhs.numExp_, rhs.numBase_, rhs.numExp_);
    return a.lhs > a.rhs;
}

bool operator>=(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    return lhs > rhs || lhs == rhs;
}

bool operator<(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    return !(lhs >= rhs);
}

bool operator<=(const BigNumber& lhs, const BigNumber& rhs) {
    if (lhs.isUndefinded_ || rhs.isUndefinded_) return false;
    return !(lhs > rhs);
}

}  // namespace Korvo
