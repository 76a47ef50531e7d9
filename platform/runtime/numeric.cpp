#include "platform/runtime/numeric.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

template <class F>
F RoundHalfEvenImpl(F value) {
    if (!std::isfinite(value)) return value;
    F whole = std::trunc(value);
    F fraction = value - whole;  // exact for binary floating point
    if (std::fabs(fraction) == F(0.5)) {
        // An exact half: keep the even neighbour.
        if (std::fmod(whole, F(2)) != F(0)) whole += (value > 0 ? F(1) : F(-1));
        return whole;
    }
    return std::round(value);
}

// Converts an integral double to T when it lies inside T's range.
template <class T>
T CheckedIntegral(double integral, const char* what) {
    // 2^63 and 2^31 are exact doubles; the range test is done against them.
    constexpr double upper = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    constexpr double lower = static_cast<double>(std::numeric_limits<T>::min());
    if (std::isnan(integral) || integral >= upper || integral < lower)
        throw OverflowException(std::string("Value was either too large or too small for ") + what + ".");
    return static_cast<T>(integral);
}

}  // namespace

double RoundHalfEven(double value) { return RoundHalfEvenImpl(value); }
float RoundHalfEven(float value) { return RoundHalfEvenImpl(value); }

double RoundHalfEven(double value, int digits) {
    if (digits < 0 || digits > 15)
        throw ArgumentOutOfRangeException("Rounding digits must be between 0 and 15, inclusive.");
    if (!std::isfinite(value) || digits == 0) return RoundHalfEven(value);
    if (std::fabs(value) >= 1e16) return value;  // no fractional digits left to round
    double power = 1.0;
    for (int i = 0; i < digits; ++i) power *= 10.0;
    double scaled = RoundHalfEven(value * power);
    return scaled / power;
}

std::int32_t RoundToInt32(double value) { return CheckedIntegral<std::int32_t>(RoundHalfEven(value), "an Int32"); }
std::int64_t RoundToInt64(double value) { return CheckedIntegral<std::int64_t>(RoundHalfEven(value), "an Int64"); }
std::int32_t TruncateToInt32(double value) { return CheckedIntegral<std::int32_t>(std::trunc(value), "an Int32"); }
std::int64_t TruncateToInt64(double value) { return CheckedIntegral<std::int64_t>(std::trunc(value), "an Int64"); }
std::int32_t FloorToInt32(double value) { return CheckedIntegral<std::int32_t>(std::floor(value), "an Int32"); }
std::int32_t CeilToInt32(double value) { return CheckedIntegral<std::int32_t>(std::ceil(value), "an Int32"); }

namespace {

template <class T>
void CheckDivision(T dividend, T divisor) {
    if (divisor == 0) throw DivideByZeroException("Attempted to divide by zero.");
    if (divisor == -1 && dividend == std::numeric_limits<T>::min())
        throw OverflowException("Arithmetic operation resulted in an overflow.");
}

}  // namespace

std::int32_t DivideInt32(std::int32_t dividend, std::int32_t divisor) {
    CheckDivision(dividend, divisor);
    return dividend / divisor;
}

std::int64_t DivideInt64(std::int64_t dividend, std::int64_t divisor) {
    CheckDivision(dividend, divisor);
    return dividend / divisor;
}

std::int32_t RemainderInt32(std::int32_t dividend, std::int32_t divisor) {
    CheckDivision(dividend, divisor);
    return dividend % divisor;
}

std::int64_t RemainderInt64(std::int64_t dividend, std::int64_t divisor) {
    CheckDivision(dividend, divisor);
    return dividend % divisor;
}

std::int32_t CheckedToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<std::int32_t>(value);
}

}  // namespace platform
