#pragma once
// Number <-> member-name tables for the game's enumerations.
//
// An enumeration is declared once with an X-macro list and KORVO_DEFINE_ENUM, which yields the
// `enum class` (32-bit signed) and its table. The helpers below then give the member name as
// text (exact spelling, case included), parse a name back, test whether a number is a member and
// list all members in declaration order. A number that is not a member is written as its decimal
// digits, the way the original platform formats an undefined enumeration value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/core.h>

namespace Korvo {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Specialised by KORVO_DEFINE_ENUM: `typeName` and `entries` (declaration order).
template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::entries;
    EnumTraits<E>::typeName;
};

// The number of a member (or of any value of the enumeration).
template <NamedEnum E>
constexpr std::int32_t ToInt(E value) {
    return static_cast<std::int32_t>(value);
}

// All members in declaration order.
template <NamedEnum E>
constexpr const auto& EnumEntries() {
    return EnumTraits<E>::entries;
}

// The enumeration's own name, e.g. "ModeType".
template <NamedEnum E>
constexpr std::string_view EnumTypeName() {
    return EnumTraits<E>::typeName;
}

template <NamedEnum E>
constexpr bool EnumIsDefined(E value) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.value == value) return true;
    }
    return false;
}

template <NamedEnum E>
constexpr bool EnumIsDefinedNumber(std::int32_t number) {
    return EnumIsDefined(static_cast<E>(number));
}

// The member name, or an empty view when the value is not a member.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

// The member name, or the decimal number when the value is not a member.
template <NamedEnum E>
std::string EnumToString(E value) {
    const std::string_view name = EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(ToInt(value));
}

// The member spelled exactly `name` (case-sensitive), if any.
template <NamedEnum E>
constexpr std::optional<E> EnumTryParse(std::string_view name) {
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// Lets GoogleTest, streams and fmt print members by name.
template <NamedEnum E>
std::ostream& operator<<(std::ostream& out, E value) {
    return out << EnumToString(value);
}

}  // namespace Korvo

template <Korvo::NamedEnum E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(E value, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(std::string_view(Korvo::EnumToString(value)), ctx);
    }
};

#define KORVO_ENUM_MEMBER_(member, number) member = (number),
#define KORVO_ENUM_ENTRY_(member, number) EnumEntry<EnumType>{EnumType::member, #member},

// Declares `enum class Name : std::int32_t` from LIST(X) and its name table. Use inside
// namespace Korvo.
#define KORVO_DEFINE_ENUM(Name, LIST)                                       \
    enum class Name : std::int32_t { LIST(KORVO_ENUM_MEMBER_) };           \
    template <>                                                             \
    struct EnumTraits<Name> {                                               \
        using EnumType = Name;                                              \
        static constexpr std::string_view typeName = #Name;                 \
        static constexpr auto entries =                                     \
            std::to_array<EnumEntry<Name>>({LIST(KORVO_ENUM_ENTRY_)});      \
    };
