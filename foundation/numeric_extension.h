#pragma once
// Small numeric operations of the in-house library: inclusive range tests, tolerance
// comparison, linear mapping between ranges, grouped and short display texts of numbers,
// overflow-safe division of big integers, bit length and modular inverse; and the numeric
// wrappers that compare a boxed number by its own numeric type.
//
// Number texts are culture-free: "," groups digits in threes, "." is the decimal point. The
// short form of a big integer ("1,235M") always shows "," before its three decimals.
//
// Errors: RoundTo by 0 raises platform::DivideByZeroException; an integer MapRange whose result
// is NaN or outside the int range raises platform::OverflowException; GetExponent beyond the
// suffix table (from about 10^249 in FormatNumber) raises platform::IndexOutOfRangeException;
// a big-integer division by zero beyond the double range raises DivideByZeroException.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/big_integer.h"
#include "foundation/object_extension.h"

namespace Korvo {

// Raised by the numeric wrappers when handed a value or a type that is not numeric.
class NumericTypeExpectedException : public std::runtime_error {
public:
    NumericTypeExpectedException() : std::runtime_error("A numeric type was expected.") {}
    explicit NumericTypeExpectedException(const std::string& message) : std::runtime_error(message) {}
    NumericTypeExpectedException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    const std::exception_ptr& InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

class NumericExtension {
public:
    NumericExtension() = delete;

    static constexpr std::int32_t doubleMaxScale = 308;
    // The magnitude suffixes: entry i stands for 10^(3i): "", "K", "M", "B", "T", "aa" ... "cz".
    static const std::array<std::string, 83>& exponents();
    static const BigInteger& bnDoublePrecision();  // 10^308
    static const BigInteger& bnDoubleMaxValue();   // the largest finite double, exactly
    static const BigInteger& bnDoubleMinValue();   // its negative

    // |a - b| <= threshold
    static bool SafeEquals(float a, float b, float threshold);
    static bool Tolerance(float n, float other, float tolerance);
    // min <= n <= max
    static bool Between(std::int32_t n, std::int32_t min, std::int32_t max);
    static bool Between(float n, float min, float max);
    // (n - min1) / (max1 - min1) * (max2 - min2) + min2, not clamped.
    static float MapRange(float n, float min1, float max1, float min2, float max2);
    // The same in floats, rounded to the nearest int (a half to even).
    static std::int32_t MapRange(std::int32_t n, std::int32_t min1, std::int32_t max1, std::int32_t min2,
                                 std::int32_t max2);

    // n with digit groups: 1234567 -> "1,234,567".
    static std::string FormatNumber(std::int32_t n);
    // Below 1,000,000 the grouped form; above, four significant digits with a suffix:
    // 1,234,567 -> "1,235M", 999,999,600 -> "1,000B".
    static std::string FormatNumber(const BigInteger& n);
    // Integers that an int cannot hold go to the big-integer form, never narrowed.
    template <std::integral I>
        requires(!std::is_same_v<I, bool> && !std::is_same_v<I, std::int32_t> && !std::in_range<std::int32_t>(
                     std::numeric_limits<I>::max()))
    static std::string FormatNumber(I n) {
        return FormatNumber(BigInteger(n));
    }

    // The multiple of `to` next to n on the side of zero: RoundTo(7, 3) = 6, RoundTo(-7, 3) = -6.
    static std::int32_t RoundTo(std::int32_t n, std::int32_t to);
    // The suffix for the power of ten exp: exponents()[exp / 3].
    static const std::string& GetExponent(std::int32_t exp);

    // x / y as a double, also where x or y lies beyond the double range.
    static double DivideAndReturnDouble(const BigInteger& x, const BigInteger& y);
    static bool SafeCastToDouble(const BigInteger& value);
    // Bit length from the minimal two's-complement bytes: 0 -> 1, 255 -> 8, -1 -> 8.
    static std::int32_t BitCount(const BigInteger& T);
    // The inverse of T modulo mod (extended Euclid); coprimality is not checked, T <= 0 gives 0.
    static BigInteger ModInverse(const BigInteger& T, const BigInteger& mod);
};

// The numeric wrappers. NumericType<> wraps a boxed value of any numeric type; NumericType<T>
// wraps a T. Both compare by the numeric type fixed at construction: the right operand (and
// the left one after SetValue) must hold that same numeric type, else the comparison raises
// platform::InvalidCastException. NaN is neither below nor above anything, so == holds for it.
template <class T = BoxedValue>
class NumericType;

template <>
class NumericType<BoxedValue> {
public:
    // Raises NumericTypeExpectedException for a value that is not numeric, ArgumentNullException
    // for no object.
    explicit NumericType(BoxedValue obj);
    template <class V>
        requires(!std::is_same_v<std::decay_t<V>, BoxedValue>)
    explicit NumericType(V&& value) : NumericType(BoxedValue::Of(std::forward<V>(value))) {}

    const BoxedValue& GetValue() const { return value_; }
    // Replaces the value; the numeric type stays. ArgumentNullException for no object.
    void SetValue(BoxedValue newValue);
    const std::type_info& Type() const { return *type_; }
    NumericTypeCode TypeCode() const { return code_; }

    std::size_t GetHashCode() const { return value_.GetHashCode(); }
    std::string ToString() const { return value_.ToString(); }

    bool Equals(const NumericType& other) const { return *this == other; }
    bool Equals(const NumericType* other) const { return other != nullptr && *this == *other; }
    // A boxed wrapper: Equals with it; anything else: whether it is the very object held.
    bool Equals(const BoxedValue& obj) const;

    friend bool operator<(const NumericType& a, const NumericType& b);
    friend bool operator>(const NumericType& a, const NumericType& b);
    friend bool operator==(const NumericType& a, const NumericType& b) { return !(a < b) && !(a > b); }
    friend bool operator!=(const NumericType& a, const NumericType& b) { return !(a == b); }
    friend bool operator<=(const NumericType& a, const NumericType& b) { return a == b || a < b; }
    friend bool operator>=(const NumericType& a, const NumericType& b) { return a == b || a > b; }

private:
    BoxedValue value_;
    const std::type_info* type_;
    NumericTypeCode code_;
};

template <class T>
class NumericType {
public:
    // Raises NumericTypeExpectedException when T is not numeric.
    explicit NumericType(T obj) : value_(std::move(obj)) {
        if (!ObjectExtension::IsNumbericType<T>())
            throw NumericTypeExpectedException("The type inputted into the NumericType generic must be a numeric type.");
    }

    const T& GetValue() const { return value_; }
    BoxedValue GetValueAsObject() const { return BoxedValue::Of(value_); }
    void SetValue(T newValue) { value_ = std::move(newValue); }
    const std::type_info& Type() const { return typeid(T); }

    std::size_t GetHashCode() const { return GetValueAsObject().GetHashCode(); }
    std::string ToString() const { return GetValueAsObject().ToString(); }

    bool Equals(const NumericType& other) const { return *this == other; }
    bool Equals(const NumericType* other) const { return other != nullptr && *this == *other; }
    // A boxed wrapper of the same class: Equals with it; anything else: false.
    bool Equals(const BoxedValue& obj) const {
        const NumericType* other = obj.TryGet<NumericType>();
        return other != nullptr && Equals(*other);
    }

    friend bool operator<(const NumericType& a, const NumericType& b) { return Key(a.value_) < Key(b.value_); }
    friend bool operator>(const NumericType& a, const NumericType& b) { return Key(a.value_) > Key(b.value_); }
    friend bool operator==(const NumericType& a, const NumericType& b) { return !(a < b) && !(a > b); }
    friend bool operator!=(const NumericType& a, const NumericType& b) { return !(a == b); }
    friend bool operator<=(const NumericType& a, const NumericType& b) { return a == b || a < b; }
    friend bool operator>=(const NumericType& a, const NumericType& b) { return a == b || a > b; }

private:
    // The value in the numeric type it compares as (an enumeration as its underlying type).
    static auto Key(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(v);
        } else if constexpr (ObjectExtension::IsNumbericType<T>()) {
            return v;
        } else {
            // Never reached: the constructor refuses non-numeric types.
            throw platform::InvalidCastException("The type inputted into the NumericType generic must be a numeric type.");
            return 0;
        }
    }

    T value_;
};

}  // namespace Korvo
