#include "foundation/numeric_extension.h"

#include <cfloat>
#include <cmath>
#include <string_view>

#include "platform/runtime/number_text.h"
#include "platform/runtime/numeric.h"

namespace Korvo {

namespace {

// Digit groups of three on decimal text, a leading "-" kept.
std::string Grouped(std::string_view digits) {
    std::string sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = "-";
        digits.remove_prefix(1);
    }
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return sign + out;
}

enum class Order { Less, Greater, Neither };

template <NumericTypeCode C>
Order CompareAs(const BoxedValue& left, const BoxedValue& right) {
    const auto a = left.Unbox<C>();
    const auto b = right.Unbox<C>();
    if (a < b) return Order::Less;
    if (a > b) return Order::Greater;
    return Order::Neither;
}

Order Compare(NumericTypeCode code, const BoxedValue& left, const BoxedValue& right) {
    switch (code) {
        case NumericTypeCode::SByte: return CompareAs<NumericTypeCode::SByte>(left, right);
        case NumericTypeCode::Byte: return CompareAs<NumericTypeCode::Byte>(left, right);
        case NumericTypeCode::Int16: return CompareAs<NumericTypeCode::Int16>(left, right);
        case NumericTypeCode::UInt16: return CompareAs<NumericTypeCode::UInt16>(left, right);
        case NumericTypeCode::Int32: return CompareAs<NumericTypeCode::Int32>(left, right);
        case NumericTypeCode::UInt32: return CompareAs<NumericTypeCode::UInt32>(left, right);
        case NumericTypeCode::Int64: return CompareAs<NumericTypeCode::Int64>(left, right);
        case NumericTypeCode::UInt64: return CompareAs<NumericTypeCode::UInt64>(left, right);
        case NumericTypeCode::Single: return CompareAs<NumericTypeCode::Single>(left, right);
        case NumericTypeCode::Double: return CompareAs<NumericTypeCode::Double>(left, right);
        case NumericTypeCode::None: break;
    }
    throw platform::InvalidCastException("The wrapped value is not numeric.");
}

}  // namespace

// --- NumericExtension ---

const std::array<std::string, 83>& NumericExtension::exponents() {
    static const std::array<std::string, 83> table = [] {
        std::array<std::string, 83> t{"", "K", "M", "B", "T"};
        std::size_t i = 5;
        for (char first = 'a'; first <= 'c'; ++first)
            for (char second = 'a'; second <= 'z'; ++second) t[i++] = std::string{first, second};
        return t;
    }();
    return table;
}

const BigInteger& NumericExtension::bnDoublePrecision() {
    static const BigInteger value = BigInteger::Pow(10, doubleMaxScale);
    return value;
}

const BigInteger& NumericExtension::bnDoubleMaxValue() {
    static const BigInteger value(DBL_MAX);
    return value;
}

const BigInteger& NumericExtension::bnDoubleMinValue() {
    static const BigInteger value = -bnDoubleMaxValue();
    return value;
}

bool NumericExtension::SafeEquals(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }

bool NumericExtension::Tolerance(float n, float other, float tolerance) { return std::fabs(n - other) <= tolerance; }

bool NumericExtension::Between(std::int32_t n, std::int32_t min, std::int32_t max) { return min <= n && n <= max; }

bool NumericExtension::Between(float n, float min, float max) { return min <= n && n <= max; }

float NumericExtension::MapRange(float n, float min1, float max1, float min2, float max2) {
    return (n - min1) / (max1 - min1) * (max2 - min2) + min2;
}

std::int32_t NumericExtension::MapRange(std::int32_t n, std::int32_t min1, std::int32_t max1, std::int32_t min2,
                                        std::int32_t max2) {
    // The two integer differences are taken exactly (64-bit), then everything is done in floats.
    const float offset = static_cast<float>(static_cast<std::int64_t>(n) - min1);
    const float span2 = static_cast<float>(static_cast<std::int64_t>(max2) - min2);
    const float v = offset / (static_cast<float>(max1) - static_cast<float>(min1)) * span2 + static_cast<float>(min2);
    return platform::RoundToInt32(static_cast<double>(v));
}

std::string NumericExtension::FormatNumber(std::int32_t n) { return platform::ToText(n, "N0"); }

std::string NumericExtension::FormatNumber(const BigInteger& n) {
    if (n < BigInteger(1000000)) return Grouped(n.ToString());

    // Decimal exponent of n in scientific form with four significant digits, halves rounded up.
    const std::string digits = n.ToString();
    std::int32_t e = static_cast<std::int32_t>(digits.size()) - 1;
    if (digits[4] >= '5' && digits.compare(0, 4, "9999") == 0) ++e;  // the rounding carries

    const std::int32_t g = RoundTo(e, 3);
    const double q = DivideAndReturnDouble(n, BigInteger::Pow(10, g));
    std::string text = platform::ToText(q, "F3");
    for (char& c : text)
        if (c == '.') c = ',';
    return text + GetExponent(e);
}

std::int32_t NumericExtension::RoundTo(std::int32_t n, std::int32_t to) { return to * platform::DivideInt32(n, to); }

const std::string& NumericExtension::GetExponent(std::int32_t exp) {
    const std::int32_t index = exp / 3;
    const auto& table = exponents();
    if (index < 0 || index >= static_cast<std::int32_t>(table.size()))
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return table[static_cast<std::size_t>(index)];
}

bool NumericExtension::SafeCastToDouble(const BigInteger& value) {
    return bnDoubleMinValue() <= value && value <= bnDoubleMaxValue();
}

double NumericExtension::DivideAndReturnDouble(const BigInteger& x, const BigInteger& y) {
    if (SafeCastToDouble(x) && SafeCastToDouble(y)) return x.ToDouble() / y.ToDouble();

    const bool negative = (x.Sign() < 0 && y.Sign() > 0) || (x.Sign() > 0 && y.Sign() < 0);
    BigInteger q = (x * bnDoublePrecision()) / y;  // the quotient scaled by 10^308
    if (q.IsZero()) return negative ? -0.0 : 0.0;

    // Take q as soon as it fits a double; each reduction before that is one power of ten less
    // to divide back out.
    const BigInteger ten(10);
    bool taken = false;
    double a = 0.0;
    for (std::int32_t round = 0; round < doubleMaxScale; ++round) {
        if (!taken) {
            if (SafeCastToDouble(q)) {
                a = q.ToDouble();
                taken = true;
            } else {
                q = q / ten;
            }
        }
        a /= 10.0;
    }
    if (taken) return a;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

std::int32_t NumericExtension::BitCount(const BigInteger& T) {
    const std::vector<std::uint8_t> bytes = T.ToByteArray();
    std::int32_t highest = 0;
    for (std::uint8_t last = bytes.back(); last != 0; last >>= 1) ++highest;
    const std::int32_t count = 8 * (static_cast<std::int32_t>(bytes.size()) - 1) + highest;
    return count == 0 ? 1 : count;
}

BigInteger NumericExtension::ModInverse(const BigInteger& T, const BigInteger& mod) {
    BigInteger x0 = 0, x1 = 1, b = mod, t = T;
    const BigInteger zero;
    while (t > zero) {
        BigInteger r;
        const BigInteger q = BigInteger::DivRem(b, t, r);
        BigInteger next = x0 - q * x1;
        x0 = std::move(x1);
        x1 = std::move(next);
        b = std::move(t);
        t = std::move(r);
    }
    BigInteger r = x0 % mod;
    if (r < zero) r = (r + mod) % mod;
    return r;
}

// --- NumericType<> ---

NumericType<BoxedValue>::NumericType(BoxedValue obj) : value_(std::move(obj)), type_(&typeid(void)), code_() {
    if (!value_.HasValue()) throw platform::ArgumentNullException("obj");
    if (!ObjectExtension::IsNumbericType(value_))
        throw NumericTypeExpectedException("The type of object in the NumericType constructor must be numeric.");
    type_ = &value_.Type();
    code_ = value_.Code();
}

void NumericType<BoxedValue>::SetValue(BoxedValue newValue) {
    if (!newValue.HasValue()) throw platform::ArgumentNullException("newValue");
    value_ = std::move(newValue);
}

bool NumericType<BoxedValue>::Equals(const BoxedValue& obj) const {
    if (!obj.HasValue()) return false;
    if (const NumericType* other = obj.TryGet<NumericType>()) return Equals(*other);
    return value_.ReferenceEquals(obj);
}

bool operator<(const NumericType<BoxedValue>& a, const NumericType<BoxedValue>& b) {
    return Compare(a.code_, a.value_, b.value_) == Order::Less;
}

bool operator>(const NumericType<BoxedValue>& a, const NumericType<BoxedValue>& b) {
    return Compare(a.code_, a.value_, b.value_) == Order::Greater;
}

}  // namespace Korvo
