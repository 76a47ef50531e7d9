#pragma once
// The base of every engine object (nodes and components) and the live handle that game code
// keeps instead of a pointer.
//
// An object lives until the engine destroys it. Destroy() only marks it; the engine destroys
// marked objects at the end of the frame (see engine.h). A raw pointer is safe for the rest of
// the current callback, because nothing is freed while a callback runs; anything kept across
// frames is a Handle, which answers whether its object still lives.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/errors.h"

namespace platform {

namespace detail {
// Shared between an object and its handles; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // False once the engine has destroyed the object (handles then read as empty).
    bool IsAlive() const { return life_->alive; }
    // True from Destroy() until the engine destroys the object at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    // True while the engine runs its destruction (OnDisable, OnDestroy): nothing new may be
    // attached to it and searches skip it.
    bool IsBeingDestroyed() const { return dying_; }

    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

private:
    friend struct EngineAccess;
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
    bool destroyPending_ = false;
    bool dying_ = false;
};

// Marks a node (with everything below it) or a component for destruction at the end of the
// current frame (or of the next frame, when called between frames). Null and repeated calls
// are ignored.
void Destroy(Object* object);

// A non-owning reference that knows whether its object still lives.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {  // NOLINT: implicit on purpose, handles are made from pointers everywhere
        if (object) {
            ptr_ = object;
            life_ = static_cast<const Object*>(object)->LifeToken();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    // The object, or null when there is none or it has been destroyed.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }

    // Access through a dead or empty handle raises instead of touching freed memory.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Two handles are equal when they name the same object (dead ones included).
    bool operator==(const Handle& o) const { return ptr_ == o.ptr_ && life_ == o.life_; }
    bool operator!=(const Handle& o) const { return !(*this == o); }
    bool operator==(std::nullptr_t) const { return !Alive(); }
    bool operator!=(std::nullptr_t) const { return Alive(); }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) throw InvalidOperationException("The object of this handle has been destroyed or was never set");
        return p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace platform
