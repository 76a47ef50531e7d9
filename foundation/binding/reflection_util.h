#pragma once
// Value conversion of the data binding: an untyped value (BoxedValue) converted to a type.
//
//   ConvertValue<T>(raw)       none: T{} for a number or bool, none for any other type;
//                              otherwise TryConvertValue's result when it succeeds, else raw
//                              unchanged.
//   TryConvertValue<T>(raw, out)  a big integer asked for as text becomes
//                              NumericExtension::FormatNumber of it; anything else goes through
//                              the general conversion below. True with the value, or false with
//                              none; never throws.
//   GetValue<T>(raw)           ConvertValue as a T; InvalidCastException "Can't cast value
//                              '{raw}' to type '{T}'" when the result is not a T. A none result
//                              asked for as text reads "".
//
// The general conversion (classic "C" number format):
//   - a value that already is a T is taken as it is;
//   - number to number: integers exactly, range-checked; a float or double to an integer is
//     rounded to the nearest (a half to the even), NaN and out-of-range values fail;
//   - bool to number: 1 or 0; number to bool: not zero;
//   - text to number: the decimal text with optional surrounding white space (an integer type
//     takes no fraction); text to bool: "true" or "false", any case, optional white space;
//   - number or bool to text: its text form ("True"/"False" for bools);
//   - everything else (big integers but to text, other types) fails.
#include <string>
#include <type_traits>

#include "foundation/big_integer.h"
#include "foundation/object_extension.h"
#include "platform/engine/type_name.h"
#include "platform/runtime/errors.h"

namespace Korvo {

class ReflectionUtil {
public:
    ReflectionUtil() = delete;

    // Types with a zero value (the others are "reference" types whose none stays none).
    template <class T>
    static constexpr bool HasZeroValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, BigInteger>;

    template <class T>
    static BoxedValue ConvertValue(const BoxedValue& rawValue) {
        if (!rawValue.HasValue()) {
            if constexpr (HasZeroValue<T>) return BoxedValue::Of(T{});
            else return BoxedValue();
        }
        BoxedValue converted;
        return TryConvertValue<T>(rawValue, converted) ? converted : rawValue;
    }

    template <class T>
    static bool TryConvertValue(const BoxedValue& rawValue, BoxedValue& convertedValue) {
        convertedValue = BoxedValue();
        if (rawValue.TryGet<T>()) {
            convertedValue = rawValue;
            return true;
        }
        try {
            if constexpr (std::is_same_v<T, bool>) {
                convertedValue = BoxedValue::Of(ToBool(rawValue));
            } else if constexpr (std::is_same_v<T, std::string>) {
                convertedValue = BoxedValue::Of(ToText(rawValue));
            } else if constexpr (std::is_floating_point_v<T>) {
                convertedValue = BoxedValue::Of(static_cast<T>(ToDouble(rawValue)));
            } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
                convertedValue = BoxedValue::Of(CheckedSigned<T>(ToInt64(rawValue)));
            } else if constexpr (std::is_integral_v<T>) {
                convertedValue = BoxedValue::Of(CheckedUnsigned<T>(ToUInt64(rawValue)));
            } else {
                return false;
            }
            return true;
        } catch (const std::exception&) {
            convertedValue = BoxedValue();
            return false;
        }
    }

    template <class T>
    static T GetValue(const BoxedValue& rawValue) {
        const BoxedValue result = ConvertValue<T>(rawValue);
        if constexpr (!HasZeroValue<T> && std::is_default_constructible_v<T>) {
            if (!result.HasValue()) return T{};
        }
        if (const T* value = result.TryGet<T>()) return *value;
        throw platform::InvalidCastException("Can't cast value '" + rawValue.ToString() + "' to type '" +
                                             platform::TypeName<T>() + "'");
    }

private:
    // Each raises (FormatException, OverflowException, InvalidCastException) when it cannot.
    static bool ToBool(const BoxedValue& raw);
    static std::string ToText(const BoxedValue& raw);
    static double ToDouble(const BoxedValue& raw);
    static std::int64_t ToInt64(const BoxedValue& raw);
    static std::uint64_t ToUInt64(const BoxedValue& raw);

    template <class T>
    static T CheckedSigned(std::int64_t v) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            throw platform::OverflowException("Value was either too large or too small for " + platform::TypeName<T>());
        return static_cast<T>(v);
    }
    template <class T>
    static T CheckedUnsigned(std::uint64_t v) {
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            throw platform::OverflowException("Value was either too large or too small for " + platform::TypeName<T>());
        return static_cast<T>(v);
    }
};

}  // namespace Korvo
