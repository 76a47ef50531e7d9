#pragma once
// Rounding and checked numeric conversions.
//
// Rounding to an integer takes an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), as the game's standard rounding does. Conversions to an integer type check
// their input: NaN, infinities and values outside the target range raise OverflowException
// instead of being undefined behaviour. Integer division and remainder raise
// DivideByZeroException for a zero divisor and OverflowException for MIN / -1.
#include <cstdint>

namespace platform {

// Nearest integral value, an exact half to the even one. NaN and infinities pass through.
double RoundHalfEven(double value);
float RoundHalfEven(float value);

// Rounded to `digits` decimal places (0 to 15), an exact half of the last place to even, as
// far as the binary value allows. Raises ArgumentOutOfRangeException for other digit counts.
double RoundHalfEven(double value, int digits);

// Rounded half to even, then converted; OverflowException when NaN or out of range.
std::int32_t RoundToInt32(double value);
std::int64_t RoundToInt64(double value);

// Cut toward zero, then converted (a C-style cast, but checked).
std::int32_t TruncateToInt32(double value);
std::int64_t TruncateToInt64(double value);

// Floor / ceiling, then converted (checked).
std::int32_t FloorToInt32(double value);
std::int32_t CeilToInt32(double value);

// Integer division truncating toward zero and its remainder (sign of the dividend).
std::int32_t DivideInt32(std::int32_t dividend, std::int32_t divisor);
std::int64_t DivideInt64(std::int64_t dividend, std::int64_t divisor);
std::int32_t RemainderInt32(std::int32_t dividend, std::int32_t divisor);
std::int64_t RemainderInt64(std::int64_t dividend, std::int64_t divisor);

// Narrowing with a range check.
std::int32_t CheckedToInt32(std::int64_t value);

}  // namespace platform
