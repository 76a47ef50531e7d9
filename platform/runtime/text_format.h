#pragma once
// Composite formatting of "{0}" texts, as the game's format strings expect:
//
//   Format("{0:00}:{1:00}", 5, 7)          -> "05:07"
//   Format("+{0:N0}", 12345)               -> "+12,345"
//   Format("{0}", 0.1f)                     -> "0.1"
//   Format("{0,5}|{1,-3}|", "ab", 1)       -> "   ab|1  |"
//
// A format item is {index[,alignment][:format]}; "{{" and "}}" stand for braces. The item's
// format goes to the argument's own formatter: number formats (number_text.h) for numbers,
// date-time patterns for DateTime, none for texts. Arguments: integers, float, double, bool
// ("True"/"False"), texts (an empty optional or a null pointer is ""), DateTime, TimeSpan, and
// any type with a `std::string ToString() const`. Enumerations must be converted by the caller
// (to their name or their number), so that neither is written by accident.
//
// A malformed format, an index without an argument or a format the argument cannot take
// raises FormatException.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/number_text.h"

namespace platform {

class FormatArg {
public:
    template <detail::PlainInteger T>
    FormatArg(T value)  // NOLINT(google-explicit-constructor)
        : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bits_(static_cast<int>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>)
            signed_ = value;
        else
            unsigned_ = value;
    }
    FormatArg(bool value) : kind_(Kind::Bool), signed_(value ? 1 : 0) {}  // NOLINT
    FormatArg(char value) : kind_(Kind::Text), text_(1, value) {}        // NOLINT
    FormatArg(float value) : kind_(Kind::Float), double_(value) {}       // NOLINT
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}     // NOLINT
    FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}  // NOLINT
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}          // NOLINT
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}        // NOLINT
    FormatArg(const std::optional<std::string>& value) : kind_(Kind::Text), text_(value.value_or("")) {}  // NOLINT
    FormatArg(DateTime value) : kind_(Kind::Date), date_(value) {}   // NOLINT
    FormatArg(TimeSpan value) : kind_(Kind::Span), span_(value) {}   // NOLINT
    template <class T>
        requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> && requires(const T& t) {
            { t.ToString() } -> std::convertible_to<std::string>;
        })
    FormatArg(const T& value) : kind_(Kind::Text), text_(value.ToString()) {}  // NOLINT
    template <class T>
        requires std::is_enum_v<T>
    FormatArg(T) = delete;

    // The argument's text for an item's format ("" for the default text).
    std::string Render(std::string_view format) const;

private:
    enum class Kind { Signed, Unsigned, Bool, Float, Double, Text, Date, Span };
    Kind kind_;
    int bits_ = 64;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string text_;
    DateTime date_;
    TimeSpan span_;
};

std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, std::span<const FormatArg>(list, sizeof...(Args)));
    }
}

}  // namespace platform
