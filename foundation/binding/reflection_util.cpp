/*
 * Converts a boxed value to bool, text, double or a 64-bit integer. The bool and number
 * conversions first deal with text, reject a box without a numeric code, then read the number
 * through one of three widening helpers, chosen by whether the code is floating, unsigned or
 * signed. Integer results are range-checked before the cast, so a number that does not fit throws
 * OverflowException instead of wrapping.
 */
#include "foundation/binding/reflection_util.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "foundation/numeric_extension.h"
#include "platform/runtime/number_text.h"

namespace Korvo {

namespace {

// The casts matter: isspace is undefined for a negative char. The result is a view into the
// caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Marked noreturn so that ToText may end in this call without returning a value.
[[noreturn]] void CannotConvert(const BoxedValue& raw, std::string_view to) {
    throw platform::InvalidCastException("Invalid cast from '" + platform::DemangledTypeName(raw.Type()) + "' to '" +
                                         std::string(to) + "'.");
}

bool IsFloating(NumericTypeCode code) { return code == NumericTypeCode::Single || code == NumericTypeCode::Double; }
bool IsUnsigned(NumericTypeCode code) {
    return code == NumericTypeCode::Byte || code == NumericTypeCode::UInt16 || code == NumericTypeCode::UInt32 ||
           code == NumericTypeCode::UInt64;
}

double FloatingOf(const BoxedValue& raw) {
    return raw.Code() == NumericTypeCode::Single ? static_cast<double>(raw.Unbox<NumericTypeCode::Single>())
                                                 : raw.Unbox<NumericTypeCode::Double>();
}

std::uint64_t UnsignedOf(const BoxedValue& raw) {
    switch (raw.Code()) {
        case NumericTypeCode::Byte: return raw.Unbox<NumericTypeCode::Byte>();
        case NumericTypeCode::UInt16: return raw.Unbox<NumericTypeCode::UInt16>();
        case NumericTypeCode::UInt32: return raw.Unbox<NumericTypeCode::UInt32>();
        default: return raw.Unbox<NumericTypeCode::UInt64>();
    }
}

// Callers rule out None, floating and unsigned codes first; whatever is not a narrower signed type
// is then read as Int64.
std::int64_t SignedOf(const BoxedValue& raw) {
    switch (raw.Code()) {
        case NumericTypeCode::SByte: return raw.Unbox<NumericTypeCode::SByte>();
        case NumericTypeCode::Int16: return raw.Unbox<NumericTypeCode::Int16>();
        case NumericTypeCode::Int32: return raw.Unbox<NumericTypeCode::Int32>();
        default: return raw.Unbox<NumericTypeCode::Int64>();
    }
}

// A floating value rounded half to even, checked against [lo, hi] before any cast.
double RoundedWithin(double v, double lo, double hi) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. NaN and infinities fail isfinite;
    // casting them, or a double out of range, to an integer would be undefined behaviour.
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || r < lo || r > hi) throw platform::OverflowException("Value was either too large or too small");
    return r;
}

}  // namespace

bool ReflectionUtil::ToBool(const BoxedValue& raw) {
    if (const auto* text = raw.TryGet<std::string>()) {
        const std::string_view t = Trimmed(*text);
        if (EqualsIgnoringCase(t, "true")) return true;
        if (EqualsIgnoringCase(t, "false")) return false;
        throw platform::FormatException("String '" + *text + "' was not recognized as a valid Boolean.");
    }
    if (raw.Code() == NumericTypeCode::None) CannotConvert(raw, "bool");
    // Nothing is rounded here: 0.4 is true, and so is NaN, since it compares unequal to zero.
    if (IsFloating(raw.Code())) return FloatingOf(raw) != 0.0;
    if (IsUnsigned(raw.Code())) return UnsignedOf(raw) != 0;
    return SignedOf(raw) != 0;
}

std::string ReflectionUtil::ToText(const BoxedValue& raw) {
    if (const auto* big = raw.TryGet<BigInteger>()) return NumericExtension::FormatNumber(*big);
    if (raw.TryGet<bool>() || raw.Code() != NumericTypeCode::None) return raw.ToString();
    CannotConvert(raw, "string");
}

double ReflectionUtil::ToDouble(const BoxedValue& raw) {
    if (const auto* text = raw.TryGet<std::string>()) return platform::ParseDouble(Trimmed(*text));
    if (const auto* flag = raw.TryGet<bool>()) return *flag ? 1.0 : 0.0;
    if (raw.Code() == NumericTypeCode::None) CannotConvert(raw, "a floating-point number");
    if (IsFloating(raw.Code())) return FloatingOf(raw);
    // Above 2^53 not every integer has an exact double, so large 64-bit values may come out
    // rounded.
    if (IsUnsigned(raw.Code())) return static_cast<double>(UnsignedOf(raw));
    return static_cast<double>(SignedOf(raw));
}

std::int64_t ReflectionUtil::ToInt64(const BoxedValue& raw) {
    if (const auto* text = raw.TryGet<std::string>()) return platform::ParseInt64(Trimmed(*text));
    // Text and bool are tested before the code, so the None check below cannot reject them.
    if (const auto* flag = raw.TryGet<bool>()) return *flag ? 1 : 0;
    if (raw.Code() == NumericTypeCode::None) CannotConvert(raw, "an integer");
    // The upper bound is 2^63 - 1024, the largest double below 2^63; the int64 maximum itself
    // would round up to 2^63, which does not fit.
    if (IsFloating(raw.Code()))
        return static_cast<std::int64_t>(RoundedWithin(FloatingOf(raw), -9223372036854775808.0, 9223372036854774784.0));
    if (IsUnsigned(raw.Code())) {
        const std::uint64_t u = UnsignedOf(raw);
        // 9223372036854775808 is one past the int64 maximum and throws here; a plain cast would
        // turn it negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw platform::OverflowException("Value was either too large or too small");
        return static_cast<std::int64_t>(u);
    }
    return SignedOf(raw);
}

std::uint64_t ReflectionUtil::ToUInt64(const BoxedValue& raw) {
    if (const auto* text = raw.TryGet<std::string>()) return platform::ParseUInt64(Trimmed(*text));
    if (const auto* flag = raw.TryGet<bool>()) return *flag ? 1 : 0;
    if (raw.Code() == NumericTypeCode::None) CannotConvert(raw, "an unsigned integer");
    // The upper bound is 2^64 - 2048, the largest double below 2^64. The check follows the
    // rounding, so -0.4 becomes negative zero and gives 0, while -0.6 becomes -1 and throws.
    if (IsFloating(raw.Code()))
        return static_cast<std::uint64_t>(RoundedWithin(FloatingOf(raw), 0.0, 18446744073709549568.0));
    if (IsUnsigned(raw.Code())) return UnsignedOf(raw);
    const std::int64_t s = SignedOf(raw);
    // A cast would wrap -1 to 18446744073709551615, so negative values are refused.
    if (s < 0) throw platform::OverflowException("Value was either too large or too small");
    return static_cast<std::uint64_t>(s);
}

}  // namespace Korvo
