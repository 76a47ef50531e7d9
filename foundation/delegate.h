#pragma once
// A callable with an identity: the form in which the event bus and the relays take handlers.
//
//   Korvo::Delegate<GameEventType> d(this, &GameManager::OnGameEvent_NoParam);
//   Korvo::Delegate<bool> d2([](bool ok) { ... });
//
// Two delegates are equal when they are bound to the same object and the same member function;
// a delegate made from any other callable equals only its own copies. Copies share the callable,
// so copying never allocates and a running call keeps its callable alive even when every
// stored copy is dropped meanwhile.
//
// When the bound object is an engine object (platform::Object), the delegate follows its life:
// once the engine has destroyed the object, IsAlive() is false and calling does nothing. Any
// other bound object must outlive its subscriptions (remove them before it goes).
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/engine/object.h"
#include "platform/runtime/errors.h"

namespace Korvo {

// Who a delegate is: a bound object and member function, or one particular callable.
class DelegateIdentity {
public:
    DelegateIdentity() = default;  // the identity of an empty delegate

    template <class C, class M>
    static DelegateIdentity ForMethod(const C* object, M method) {
        static_assert(sizeof(M) <= sizeof(method_), "member function pointer larger than expected");
        DelegateIdentity id;
        id.object_ = static_cast<const void*>(object);
        id.methodType_ = std::type_index(typeid(M));
        std::memcpy(id.method_.data(), &method, sizeof(M));
        return id;
    }

    static DelegateIdentity ForCallable();

    bool Empty() const { return object_ == nullptr && callable_ == 0; }
    std::size_t Hash() const;

    friend bool operator==(const DelegateIdentity& a, const DelegateIdentity& b) {
        return a.object_ == b.object_ && a.methodType_ == b.methodType_ && a.method_ == b.method_ &&
               a.callable_ == b.callable_;
    }

private:
    const void* object_ = nullptr;
    std::type_index methodType_ = std::type_index(typeid(void));
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::uint64_t callable_ = 0;
};

struct DelegateIdentityHash {
    std::size_t operator()(const DelegateIdentity& id) const { return id.Hash(); }
};

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Bound to an object and one of its member functions (of the object's class or a base).
    template <class O, class C>
        requires std::is_base_of_v<C, O>
    Delegate(O* object, void (C::*method)(Args...)) {
        if (object == nullptr) throw platform::ArgumentNullException("Delegate bound to a null object");
        if (method == nullptr) throw platform::ArgumentNullException("Delegate bound to a null method");
        C* target = object;
        identity_ = DelegateIdentity::ForMethod(static_cast<const C*>(target), method);
        call_ = std::make_shared<const Call>([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
        if constexpr (std::is_base_of_v<platform::Object, O>) life_ = static_cast<const platform::Object*>(object)->LifeToken();
    }

    // Any other callable; equal only to its own copies.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
                 std::is_invocable_v<std::remove_cvref_t<F>&, Args...>)
    Delegate(F&& callable)  // NOLINT: implicit, like assigning a lambda to an action
        : identity_(DelegateIdentity::ForCallable()), call_(std::make_shared<const Call>(std::forward<F>(callable))) {}

    // False for an empty delegate.
    explicit operator bool() const { return call_ != nullptr; }

    // False when empty or when its engine object has been destroyed.
    bool IsAlive() const { return call_ != nullptr && (!life_ || life_->alive); }

    // Calls the callable; does nothing when its engine object has been destroyed. Calling an
    // empty delegate raises platform::InvalidOperationException.
    void operator()(Args... args) const {
        if (!call_) throw platform::InvalidOperationException("Calling an empty delegate");
        if (life_ && !life_->alive) return;
        const std::shared_ptr<const Call> keep = call_;  // survives the caller dropping every copy
        (*keep)(std::forward<Args>(args)...);
    }

    const DelegateIdentity& Identity() const { return identity_; }

    friend bool operator==(const Delegate& a, const Delegate& b) { return a.identity_ == b.identity_; }

private:
    using Call = std::function<void(Args...)>;
    DelegateIdentity identity_;
    std::shared_ptr<const Call> call_;
    std::shared_ptr<platform::detail::Life> life_;
};

}  // namespace Korvo
