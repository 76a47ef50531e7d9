#pragma once
// The parameter object of an event post: absent, or one dynamically typed value (an integer, a
// real, a truth value, an enumeration value, a text or a shared reference to an object).
//
//   EventBus::Dispatch(GameEventType::ChangeScene, SceneType::Game);
//   EventBus::Dispatch(GameEventType::ShowHint, EventParam::Object(solution));
//
//   void OnGameEvent(GameEventType e, const EventParam& param) {
//       if (e == GameEventType::ChangeScene) Enter(param.As<SceneType>());
//   }
//
// Handlers convert it back with As<V>() (or AsObject<V>() for objects); a conversion the value
// cannot take raises platform::InvalidCastException. Integers and enumeration values convert
// into each other (an enumeration value reads as its number and a number as any enumeration),
// within the target's range; a real reads as float or double; a text only as a text; a truth
// value only as bool; an object only as its own type.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/engine/type_name.h"
#include "platform/runtime/errors.h"
#include "shared/enum_names.h"

namespace Korvo::EventBusSystem {

class EventParam {
public:
    enum class Kind { None, Bool, Integer, Float, Double, Enum, Text, Object };

    EventParam() = default;
    EventParam(std::nullptr_t) {}
    EventParam(bool value) : kind_(Kind::Bool), bool_(value) {}
    // A function or member pointer is no parameter; without this it would convert to bool and
    // post `true` (typically a handler's name written where the value belongs).
    template <class F>
        requires(std::is_function_v<std::remove_pointer_t<F>> || std::is_member_pointer_v<F>)
    EventParam(F) = delete;
    EventParam(float value) : kind_(Kind::Float), real_(value) {}
    EventParam(double value) : kind_(Kind::Double), real_(value) {}

    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
                 !std::is_same_v<I, char8_t> && !std::is_same_v<I, char16_t> && !std::is_same_v<I, char32_t> &&
                 !std::is_same_v<I, wchar_t>)
    EventParam(I value) : kind_(Kind::Integer) {
        if (!std::in_range<std::int64_t>(value)) throw platform::OverflowException("event parameter out of range");
        integer_ = static_cast<std::int64_t>(value);
    }

    template <class E>
        requires std::is_enum_v<E>
    EventParam(E value)
        : kind_(Kind::Enum),
          integer_(static_cast<std::int64_t>(value)),
          type_(&typeid(E)),
          enumText_(&EnumText<E>) {}

    // A null pointer makes an absent parameter.
    EventParam(const char* text) {
        if (text != nullptr) *this = EventParam(std::string(text));
    }
    EventParam(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    EventParam(std::string_view text) : EventParam(std::string(text)) {}

    // A shared reference to an object; a null pointer makes an absent parameter.
    template <class V>
    EventParam(std::shared_ptr<V> object) {
        if (object) {
            kind_ = Kind::Object;
            type_ = &typeid(std::remove_cv_t<V>);
            object_ = std::shared_ptr<const void>(std::move(object));
            text_ = platform::TypeName<std::remove_cv_t<V>>();
        }
    }

    // A shared copy of the value, for handlers to read with AsObject<V>().
    template <class V>
    static EventParam Object(V value) {
        return EventParam(std::make_shared<const V>(std::move(value)));
    }

    bool HasValue() const { return kind_ != Kind::None; }
    Kind GetKind() const { return kind_; }

    template <class V>
    V As() const {
        if constexpr (std::is_same_v<V, bool>) {
            if (kind_ != Kind::Bool) Mismatch("bool");
            return bool_;
        } else if constexpr (std::is_enum_v<V>) {
            using U = std::underlying_type_t<V>;
            if ((kind_ != Kind::Enum && kind_ != Kind::Integer) || !std::in_range<U>(integer_))
                Mismatch(platform::TypeName<V>());
            return static_cast<V>(static_cast<U>(integer_));
        } else if constexpr (std::is_integral_v<V>) {
            if ((kind_ != Kind::Enum && kind_ != Kind::Integer) || !std::in_range<V>(integer_))
                Mismatch(platform::TypeName<V>());
            return static_cast<V>(integer_);
        } else if constexpr (std::is_floating_point_v<V>) {
            if (kind_ != Kind::Float && kind_ != Kind::Double) Mismatch(platform::TypeName<V>());
            return static_cast<V>(real_);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (kind_ != Kind::Text) Mismatch("text");
            return text_;
        } else {
            static_assert(std::is_same_v<V, void>, "read objects with AsObject<V>()");
        }
    }

    template <class V>
    std::shared_ptr<const V> AsObject() const {
        if (kind_ != Kind::Object || std::type_index(*type_) != std::type_index(typeid(V))) Mismatch(platform::TypeName<V>());
        return std::static_pointer_cast<const V>(object_);
    }

    // The value as text: an integer in decimal, a real in its shortest form, True/False, an
    // enumeration member's name, a text as it is, an object's type name; "" when absent.
    std::string ToString() const;

private:
    template <class E>
    static std::string EnumText(std::int64_t number) {
        if constexpr (Korvo::NamedEnum<E>)
            return Korvo::EnumToString(static_cast<E>(number));
        else
            return std::to_string(number);
    }

    [[noreturn]] void Mismatch(const std::string& wanted) const;

    Kind kind_ = Kind::None;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;  // the text, or an object's type name
    const std::type_info* type_ = &typeid(void);  // of an enumeration value or object
    std::string (*enumText_)(std::int64_t) = nullptr;
    std::shared_ptr<const void> object_;
};

}  // namespace Korvo::EventBusSystem
