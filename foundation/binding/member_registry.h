#pragma once
// The fields and properties that ObjectExtension's lookups by name can find (C++ has no
// reflection, so a type lists what may be read by name):
//
//   Korvo::MemberRegistry::For<Player>()
//       .Field("name", &Player::name)                       // a data member
//       .Field("secret", &Player::secret, Korvo::MemberAccess::NonPublic)
//       .Property("Level", &Player::Level)                  // a const member function
//       .Property("Title", [](const Player& p) { return p.Title(); })
//       .StaticField("count", &Player::count);              // a static data member
//
// A registered type is found both in a box holding a C and in one holding a
// std::shared_ptr<C> (how nested objects are usually held; a null one reads as none), and is
// named C in the messages either way.
// Members are found by exact name in the box's exact type (members of a base class are not
// searched unless the derived type registers them too), and only when the lookup's flags take
// the member's kind (Instance or Static) and its access (Public or NonPublic).
//
// Lookups (ObjectExtension, foundation/object_extension.h):
//   GetField            the field's value; FieldNotFoundException "Couldn't find a field with
//                       the name of '{name}' inside of the object '{short type name}'"
//   GetProperty         the same for a property; PropertyNotFoundException "Couldn't find a
//                       property with the name of ..."
//   GetFieldOrProperty  the field, else the property; else PropertyOrFieldNotFoundException
//                       "Couldn't find a filed nor a property with the name of ..." (the wording
//                       callers match on is kept as it is)
//   GetNestedObject     GetFieldOrProperty for each "."-separated part of the path in turn; a
//                       missing member throws the exception of that step, naming the member
//                       and the type that lacks it.
// Registration is meant for start-up, on the main thread, like every lookup.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "foundation/object_extension.h"

namespace Korvo {

enum class MemberAccess { Public, NonPublic };

class MemberRegistry {
public:
    MemberRegistry() = delete;

    // The short name of the type a box holds, as the lookups' messages give it: a registered
    // type's own name (also for a std::shared_ptr to it).
    static std::string TypeNameOf(const BoxedValue& obj);

    // Reads the member of the object in the box (the box is ignored for a static member).
    using Getter = std::function<BoxedValue(const BoxedValue& obj)>;
    enum class Kind { Field, Property };

    template <class C>
    class Registration {
    public:
        template <class V>
        Registration& Field(std::string name, V C::*member, MemberAccess access = MemberAccess::Public) {
            AddInstance(Kind::Field, std::move(name), access, [member](const C& c) -> const V& { return c.*member; });
            return *this;
        }
        template <class F>
        Registration& Property(std::string name, F getter, MemberAccess access = MemberAccess::Public) {
            AddInstance(Kind::Property, std::move(name), access,
                        [getter](const C& c) { return std::invoke(getter, c); });
            return *this;
        }
        template <class V>
        Registration& StaticField(std::string name, const V* member, MemberAccess access = MemberAccess::Public) {
            MemberRegistry::Add(typeid(C), typeid(std::shared_ptr<C>), platform::TypeName<C>(), Kind::Field, std::move(name), true, access,
                                [member](const BoxedValue&) { return Boxed(*member); });
            return *this;
        }
        template <class F>
        Registration& StaticProperty(std::string name, F getter, MemberAccess access = MemberAccess::Public) {
            MemberRegistry::Add(typeid(C), typeid(std::shared_ptr<C>), platform::TypeName<C>(), Kind::Property, std::move(name), true, access,
                                [getter](const BoxedValue&) { return Boxed(std::invoke(getter)); });
            return *this;
        }

    private:
        template <class Read>
        void AddInstance(Kind kind, std::string name, MemberAccess access, Read read) {
            MemberRegistry::Add(typeid(C), typeid(std::shared_ptr<C>), platform::TypeName<C>(), kind, std::move(name), false, access,
                                [read](const BoxedValue& obj) -> BoxedValue {
                                    if (const C* c = obj.TryGet<C>()) return Boxed(read(*c));
                                    const auto& ptr = obj.Get<std::shared_ptr<C>>();
                                    if (!ptr) throw platform::ArgumentNullException("obj");
                                    return Boxed(read(*ptr));
                                });
        }
    };

    template <class C>
    static Registration<C> For() {
        return {};
    }

    // The getter of the member, or null when the type has no such member the flags take.
    static const Getter* Find(std::type_index type, Kind kind, std::string_view name, MemberFlags flags);
    // Forgets every registration of the type (tests).
    template <class C>
    static void Unregister() {
        Remove(typeid(C));
        Remove(typeid(std::shared_ptr<C>));
    }

    // A member's value as a box: a box stays itself, a null pointer or empty optional is none.
    template <class V>
    static BoxedValue Boxed(const V& value) {
        using U = std::decay_t<V>;
        if constexpr (std::is_same_v<U, BoxedValue>) {
            return value;
        } else if constexpr (std::is_pointer_v<U> || requires { typename U::element_type; }) {
            if (value == nullptr) return BoxedValue();
            return BoxedValue::Of(value);
        } else if constexpr (requires { value.has_value(); *value; }) {
            if (!value.has_value()) return BoxedValue();
            return BoxedValue::Of(*value);
        } else {
            return BoxedValue::Of(value);
        }
    }

private:
    static void Add(std::type_index type, std::type_index sharedType, const std::string& typeName, Kind kind,
                    std::string name, bool isStatic, MemberAccess access, Getter getter);
    static void Remove(std::type_index type);
};

}  // namespace Korvo
