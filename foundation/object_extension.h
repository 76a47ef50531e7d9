#pragma once
// Type tests on values and types of the in-house library, and the boxed value they test.
//
// The numeric types are the ten numeric primitives: signed and unsigned 8-, 16-, 32- and
// 64-bit integers, float and double. An enumeration answers by its underlying integer type.
// bool, the character types, texts and big integers are not numeric. (The platform's 128-bit
// decimal has no counterpart here.)
//
// A BoxedValue holds one value of any copyable type by shared reference, like an object
// reference: copies of a box are the very same object (ReferenceEquals), while two boxes made
// from equal values are two objects.
//
// Members by name: C++ has no reflection, so GetField, GetProperty, GetFieldOrProperty and
// GetNestedObject read the fields and properties that a type has registered with
// Korvo::MemberRegistry (foundation/binding/member_registry.h, which also says what the
// lookups answer). A type that registers nothing has no members to find.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

#include "foundation/collection_extensions.h"
#include "platform/engine/type_name.h"
#include "platform/runtime/errors.h"

namespace Korvo {

// Run-time codes of the numeric types, in the platform's type-code order.
enum class NumericTypeCode { None = 0, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double };

namespace object_detail {

template <class T>
constexpr NumericTypeCode CodeOf() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return CodeOf<std::underlying_type_t<U>>();
    } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char> || std::is_same_v<U, wchar_t> ||
                         std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        return NumericTypeCode::None;
    } else if constexpr (std::is_integral_v<U>) {
        constexpr bool s = std::is_signed_v<U>;
        if constexpr (sizeof(U) == 1) return s ? NumericTypeCode::SByte : NumericTypeCode::Byte;
        else if constexpr (sizeof(U) == 2) return s ? NumericTypeCode::Int16 : NumericTypeCode::UInt16;
        else if constexpr (sizeof(U) == 4) return s ? NumericTypeCode::Int32 : NumericTypeCode::UInt32;
        else if constexpr (sizeof(U) == 8) return s ? NumericTypeCode::Int64 : NumericTypeCode::UInt64;
        else return NumericTypeCode::None;
    } else if constexpr (std::is_same_v<U, float>) {
        return NumericTypeCode::Single;
    } else if constexpr (std::is_same_v<U, double>) {
        return NumericTypeCode::Double;
    } else {
        return NumericTypeCode::None;
    }
}

// A numeric value in the canonical C++ type of its code.
using Number = std::variant<std::monostate, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                            std::uint32_t, std::int64_t, std::uint64_t, float, double>;

template <class T>
Number ToNumber(const T& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>) {
        return ToNumber(static_cast<std::underlying_type_t<U>>(value));
    } else {
        constexpr NumericTypeCode code = CodeOf<U>();
        if constexpr (code == NumericTypeCode::None) {
            return std::monostate{};
        } else {
            using Canonical = std::variant_alternative_t<static_cast<std::size_t>(code), Number>;
            return static_cast<Canonical>(value);
        }
    }
}

}  // namespace object_detail

class BoxedValue {
public:
    // No object.
    BoxedValue() = default;

    // A new box holding a copy of value.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, BoxedValue> && std::copy_constructible<std::decay_t<T>>)
    static BoxedValue Of(T&& value) {
        BoxedValue box;
        box.holder_ = std::make_shared<const Typed<std::decay_t<T>>>(std::forward<T>(value));
        return box;
    }

    bool HasValue() const { return holder_ != nullptr; }
    // The held value's type; typeid(void) for no object.
    const std::type_info& Type() const { return holder_ ? holder_->Type() : typeid(void); }
    NumericTypeCode Code() const { return holder_ ? holder_->code : NumericTypeCode::None; }

    // The held value, when it is exactly a T; InvalidCastException otherwise.
    template <class T>
    const T& Get() const {
        if (holder_ && holder_->Type() == typeid(T)) return static_cast<const Typed<T>&>(*holder_).value;
        throw platform::InvalidCastException("Unable to cast " + TypeText() + " to " + platform::TypeName<T>() + ".");
    }
    template <class T>
    const T* TryGet() const {
        if (holder_ && holder_->Type() == typeid(T)) return &static_cast<const Typed<T>&>(*holder_).value;
        return nullptr;
    }

    // The held number read as exactly the numeric type of that code (an enumeration reads as
    // its underlying type); InvalidCastException for another type or no object.
    template <NumericTypeCode C>
    auto Unbox() const {
        using Canonical = std::variant_alternative_t<static_cast<std::size_t>(C), object_detail::Number>;
        if (!holder_ || holder_->code != C)
            throw platform::InvalidCastException("Unable to cast " + TypeText() + " to " +
                                                 platform::TypeName<Canonical>() + ".");
        return std::get<Canonical>(holder_->number);
    }

    // The very same object.
    bool ReferenceEquals(const BoxedValue& other) const { return holder_ != nullptr && holder_ == other.holder_; }
    // Equal by the value's own equality: same type and == (types without == compare as objects);
    // two empty boxes are equal.
    bool ValueEquals(const BoxedValue& other) const {
        if (!holder_ || !other.holder_) return holder_ == other.holder_;
        return holder_ == other.holder_ || (holder_->Type() == other.holder_->Type() && holder_->Equals(*other.holder_));
    }

    // The value's text form ("" for no object) and hash code (0 for no object).
    std::string ToString() const { return holder_ ? holder_->Text() : std::string(); }
    std::size_t GetHashCode() const { return holder_ ? holder_->Hash() : 0; }

private:
    struct Holder {
        explicit Holder(NumericTypeCode c, object_detail::Number n) : code(c), number(n) {}
        virtual ~Holder() = default;
        virtual const std::type_info& Type() const = 0;
        virtual std::string Text() const = 0;
        virtual std::size_t Hash() const = 0;
        virtual bool Equals(const Holder& other) const = 0;  // other has the same type
        NumericTypeCode code;
        object_detail::Number number;
    };

    template <class T>
    struct Typed final : Holder {
        template <class A>
        explicit Typed(A&& v)
            : Holder(object_detail::CodeOf<T>(), object_detail::ToNumber(v)), value(std::forward<A>(v)) {}
        const std::type_info& Type() const override { return typeid(T); }
        std::string Text() const override {
            if constexpr (TextFormable<T>) return TextForm(value);
            else return platform::TypeName<T>();
        }
        std::size_t Hash() const override {
            if constexpr (requires(const T& t) { { std::hash<T>{}(t) } -> std::convertible_to<std::size_t>; })
                return std::hash<T>{}(value);
            else if constexpr (requires(const T& t) { { t.GetHashCode() } -> std::convertible_to<std::size_t>; })
                return value.GetHashCode();
            else
                return std::hash<const void*>{}(this);
        }
        bool Equals(const Holder& other) const override {
            if constexpr (std::equality_comparable<T>) return value == static_cast<const Typed&>(other).value;
            else return this == &other;
        }
        T value;
    };

    std::string TypeText() const { return holder_ ? platform::DemangledTypeName(holder_->Type()) : "null"; }

    std::shared_ptr<const Holder> holder_;
};

// Which members a lookup may find (the values of the original platform's binding flags).
enum class MemberFlags : int { Instance = 4, Static = 8, Public = 16, NonPublic = 32 };
constexpr MemberFlags operator|(MemberFlags a, MemberFlags b) {
    return static_cast<MemberFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(MemberFlags flags, MemberFlags flag) { return (static_cast<int>(flags) & static_cast<int>(flag)) != 0; }
// The default of every lookup: instance members, public and non-public.
inline constexpr MemberFlags kDefaultMemberFlags = MemberFlags::Instance | MemberFlags::Public | MemberFlags::NonPublic;

class FieldNotFoundException : public std::runtime_error {
public:
    explicit FieldNotFoundException(const std::string& what) : std::runtime_error(what) {}
};
class PropertyNotFoundException : public std::runtime_error {
public:
    explicit PropertyNotFoundException(const std::string& what) : std::runtime_error(what) {}
};
class PropertyOrFieldNotFoundException : public std::runtime_error {
public:
    explicit PropertyOrFieldNotFoundException(const std::string& what) : std::runtime_error(what) {}
};

class ObjectExtension {
public:
    ObjectExtension() = delete;

    // The untyped lookups (the value as a box, none when the member holds none). obj must be
    // there (ArgumentNullException).
    static BoxedValue GetField(const BoxedValue& obj, std::string_view name, MemberFlags flags = kDefaultMemberFlags);
    static BoxedValue GetProperty(const BoxedValue& obj, std::string_view name, MemberFlags flags = kDefaultMemberFlags);
    static BoxedValue GetFieldOrProperty(const BoxedValue& obj, std::string_view name,
                                         MemberFlags flags = kDefaultMemberFlags);
    static BoxedValue GetNestedObject(const BoxedValue& obj, std::string_view path);

    // The same as T: T{} for none; InvalidCastException for a value that is not a T.
    template <class T>
    static T GetField(const BoxedValue& obj, std::string_view name, MemberFlags flags = kDefaultMemberFlags) {
        return As<T>(GetField(obj, name, flags));
    }
    template <class T>
    static T GetProperty(const BoxedValue& obj, std::string_view name, MemberFlags flags = kDefaultMemberFlags) {
        return As<T>(GetProperty(obj, name, flags));
    }
    template <class T>
    static T GetFieldOrProperty(const BoxedValue& obj, std::string_view name, MemberFlags flags = kDefaultMemberFlags) {
        return As<T>(GetFieldOrProperty(obj, name, flags));
    }
    template <class T>
    static T GetNestedObject(const BoxedValue& obj, std::string_view path) {
        return As<T>(GetNestedObject(obj, path));
    }

    template <class T>
    static T As(const BoxedValue& value) {
        if constexpr (std::is_same_v<T, BoxedValue>) {
            return value;
        } else {
            if (!value.HasValue()) return T{};
            return value.Get<T>();
        }
    }

    template <class T>
    static constexpr bool IsNumbericType() {
        return object_detail::CodeOf<T>() != NumericTypeCode::None;
    }
    // The value form; the value must be there (ArgumentNullException for no object).
    static bool IsNumbericType(const BoxedValue& obj);
    // The type form for a run-time type (an enumeration type cannot be told from its
    // type_info; ask the template form for enumerations).
    static bool IsNumbericType(const std::type_info& type);
};

}  // namespace Korvo
