#pragma once
// The bus object behind the EventBus facade: one component, found or created on first use on a
// node "_EventBusInternal" that survives scene loads, holding every subscription.
//
// Subscriptions are kept per key (tag and event type T) in two tables: handlers without
// parameter (Delegate<T>) and handlers with parameter (Delegate<T, const EventParam&>). Within
// one key, handlers are called in the order they were first subscribed; re-subscribing a present
// handler keeps its place; an unsubscribe frees its place, and the next new handler under that
// key takes the most recently freed place, or goes to the end when none is free. Handlers are
// identified by their bound object and method exactly (Delegate equality), so two different
// handlers never share an entry.
//
// Dispatch(tag, action, param):
//   - the handlers without parameter of the key hear every post, with or without parameter;
//   - then, when the post carries a parameter, the handlers with parameter hear it;
//   - a post that no table of the key can take logs the warning
//     "[KORVO::EventBusInternal] Dispatch:: EventBus.Dispatch failed to send: (tag:..,
//     action:.., param:..)"; a key whose handlers were all unsubscribed still counts as a
//     receiver.
//
// Dispatch works on the handlers subscribed when it starts, so handlers may subscribe and
// unsubscribe (themselves or others), and post further events, while a dispatch runs:
//   - a handler subscribed during a dispatch is first called by the next post;
//   - a handler unsubscribed during a dispatch before its turn is not called by it: once
//     Unsubscribe (or Clear) has returned, the handler is never called again;
//   - a nested post runs all its handlers before the outer dispatch goes on.
// A handler whose engine object (component) has been destroyed is never called; the bus drops
// its entry when a dispatch meets it. A handler that raises ends the dispatch and the error
// reaches the poster; the subscriptions stay as they are.
//
// Every operation runs on the engine's main thread; the bus takes no lock.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_param.h"
#include "foundation/singleton_mb.h"
#include "shared/enum_names.h"

namespace Korvo::EventBusSystem {

// The table key: the tag (compared by value) and the event type as written at the call.
class DictionaryKey {
public:
    DictionaryKey(std::string tag, std::type_index type) : Tag(std::move(tag)), Type(type) {}

    const std::string Tag;
    const std::type_index Type;

    std::size_t Hash() const { return std::hash<std::string>{}(Tag) ^ Type.hash_code(); }
    friend bool operator==(const DictionaryKey& a, const DictionaryKey& b) {
        return a.Tag == b.Tag && a.Type == b.Type;
    }
};

struct DictionaryKeyHash {
    std::size_t operator()(const DictionaryKey& key) const { return key.Hash(); }
};

// Adapter around a handler without parameter: called with the event value as an untyped
// pointer, it hands the handler its own copy of the value as T.
class OnEventWrapper {
public:
    template <class T>
    explicit OnEventWrapper(Delegate<T> eventCallback)
        : identity_(eventCallback.Identity()), impl_(std::make_shared<const Impl<T>>(std::move(eventCallback))) {}

    void operator()(const void* action) const {
        const auto keep = impl_;  // the handler may replace this adapter while it runs
        keep->Call(action);
    }
    bool IsAlive() const { return impl_->IsAlive(); }
    const DelegateIdentity& Identity() const { return identity_; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call(const void* action) const = 0;
        virtual bool IsAlive() const = 0;
    };
    template <class T>
    struct Impl final : Base {
        explicit Impl(Delegate<T> d) : callback(std::move(d)) {}
        void Call(const void* action) const override { callback(*static_cast<const T*>(action)); }
        bool IsAlive() const override { return callback.IsAlive(); }
        Delegate<T> callback;
    };
    DelegateIdentity identity_;
    std::shared_ptr<const Base> impl_;
};

// Adapter around a handler with parameter; the parameter is passed on unchanged.
class OnEventWithParamWrapper {
public:
    template <class T>
    explicit OnEventWithParamWrapper(Delegate<T, const EventParam&> eventCallback)
        : identity_(eventCallback.Identity()), impl_(std::make_shared<const Impl<T>>(std::move(eventCallback))) {}

    void operator()(const void* action, const EventParam& param) const {
        const auto keep = impl_;
        keep->Call(action, param);
    }
    bool IsAlive() const { return impl_->IsAlive(); }
    const DelegateIdentity& Identity() const { return identity_; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call(const void* action, const EventParam& param) const = 0;
        virtual bool IsAlive() const = 0;
    };
    template <class T>
    struct Impl final : Base {
        explicit Impl(Delegate<T, const EventParam&> d) : callback(std::move(d)) {}
        void Call(const void* action, const EventParam& param) const override {
            callback(*static_cast<const T*>(action), param);
        }
        bool IsAlive() const override { return callback.IsAlive(); }
        Delegate<T, const EventParam&> callback;
    };
    DelegateIdentity identity_;
    std::shared_ptr<const Base> impl_;
};

namespace detail {

// The handlers of one key and shape, in call order, with the freed places reused last-freed
// first.
template <class Wrapper>
class HandlerMap {
public:
    struct Entry {
        explicit Entry(Wrapper w) : wrapper(std::move(w)) {}
        Wrapper wrapper;
        bool subscribed = true;
    };
    using Snapshot = std::vector<std::shared_ptr<Entry>>;

    void Add(Wrapper wrapper) {
        const auto found = index_.find(wrapper.Identity());
        if (found != index_.end()) {
            slots_[found->second]->wrapper = std::move(wrapper);  // same handler: keeps its place
            return;
        }
        std::size_t at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            at = slots_.size();
            slots_.emplace_back();
        }
        index_.emplace(wrapper.Identity(), at);
        slots_[at] = std::make_shared<Entry>(std::move(wrapper));
    }

    void Remove(const DelegateIdentity& id) {
        const auto found = index_.find(id);
        if (found == index_.end()) return;
        const std::size_t at = found->second;
        index_.erase(found);
        slots_[at]->subscribed = false;
        slots_[at].reset();
        free_.push_back(at);
    }

    // Removes the entry only when it is still the one subscribed for its handler.
    void RemoveEntry(const std::shared_ptr<Entry>& entry) {
        const auto found = index_.find(entry->wrapper.Identity());
        if (found != index_.end() && slots_[found->second] == entry) Remove(entry->wrapper.Identity());
    }

    Snapshot Take() const {
        Snapshot snapshot;
        snapshot.reserve(index_.size());
        for (const auto& slot : slots_)
            if (slot) snapshot.push_back(slot);
        return snapshot;
    }

    void DropAll() {
        for (auto& slot : slots_)
            if (slot) slot->subscribed = false;
    }

    std::size_t Count() const { return index_.size(); }

private:
    std::vector<std::shared_ptr<Entry>> slots_;  // null: a free place
    std::vector<std::size_t> free_;              // most recently freed last
    std::unordered_map<DelegateIdentity, std::size_t, DelegateIdentityHash> index_;
};

// What Dispatch takes as the event value: anything but a function, a member pointer or a
// callable object, which are handlers for Subscribe and would be posted as an event type of
// their own.
template <class T>
concept EventValue = !std::is_function_v<std::remove_pointer_t<T>> && !std::is_member_pointer_v<T> &&
                     !requires { &T::operator(); };

template <class T>
std::string ActionText(const T& action) {
    if constexpr (Korvo::NamedEnum<T>)
        return Korvo::EnumToString(action);
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(action));
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(action);
    else if constexpr (std::is_convertible_v<const T&, std::string>)
        return std::string(action);
    else
        return platform::TypeName<T>();
}

}  // namespace detail

class EventBusInternal : public Korvo::SingletonMB<EventBusInternal> {
public:
    // The tag of every untagged operation.
    static constexpr std::string_view DefaultTag = "default";

    EventBusInternal() = default;

    template <class T>
    void Subscribe(Delegate<T> eventCallback) {
        Subscribe<T>(DefaultTag, std::move(eventCallback));
    }
    template <class T>
    void Subscribe(std::string_view tag, Delegate<T> eventCallback) {
        eventObservers[Key<T>(tag)].Add(OnEventWrapper(std::move(eventCallback)));
    }
    template <class T>
    void Subscribe(Delegate<T, const EventParam&> eventCallback) {
        Subscribe<T>(DefaultTag, std::move(eventCallback));
    }
    template <class T>
    void Subscribe(std::string_view tag, Delegate<T, const EventParam&> eventCallback) {
        eventWithParamObservers[Key<T>(tag)].Add(OnEventWithParamWrapper(std::move(eventCallback)));
    }

    template <class T>
    void Unsubscribe(const Delegate<T>& eventCallback) {
        Unsubscribe<T>(DefaultTag, eventCallback);
    }
    template <class T>
    void Unsubscribe(std::string_view tag, const Delegate<T>& eventCallback) {
        const auto found = eventObservers.find(Key<T>(tag));
        if (found != eventObservers.end()) found->second.Remove(eventCallback.Identity());
    }
    template <class T>
    void Unsubscribe(const Delegate<T, const EventParam&>& eventCallback) {
        Unsubscribe<T>(DefaultTag, eventCallback);
    }
    template <class T>
    void Unsubscribe(std::string_view tag, const Delegate<T, const EventParam&>& eventCallback) {
        const auto found = eventWithParamObservers.find(Key<T>(tag));
        if (found != eventWithParamObservers.end()) found->second.Remove(eventCallback.Identity());
    }

    template <detail::EventValue T>
    void Dispatch(T action) {
        Dispatch<T>(DefaultTag, std::move(action), EventParam());
    }
    template <detail::EventValue T>
    void Dispatch(T action, const EventParam& param) {
        Dispatch<T>(DefaultTag, std::move(action), param);
    }
    template <detail::EventValue T>
    void Dispatch(std::string_view tag, T action, const EventParam& param) {
        const T& value = action;
        DispatchErased(Key<T>(tag), &value, param, [&value] { return detail::ActionText(value); });
    }

    // Drops every subscription of every key.
    void Clear();

    // Number of handlers subscribed under the key (both shapes); for diagnostics and tests.
    template <class T>
    std::size_t SubscriberCount(std::string_view tag = DefaultTag) const {
        std::size_t n = 0;
        const DictionaryKey key = Key<T>(tag);
        if (const auto it = eventObservers.find(key); it != eventObservers.end()) n += it->second.Count();
        if (const auto it = eventWithParamObservers.find(key); it != eventWithParamObservers.end())
            n += it->second.Count();
        return n;
    }

private:
    template <class T>
    static DictionaryKey Key(std::string_view tag) {
        return DictionaryKey(std::string(tag), std::type_index(typeid(T)));
    }

    void DispatchErased(const DictionaryKey& key, const void* action, const EventParam& param,
                        const std::function<std::string()>& actionText);

    std::unordered_map<DictionaryKey, detail::HandlerMap<OnEventWrapper>, DictionaryKeyHash> eventObservers;
    std::unordered_map<DictionaryKey, detail::HandlerMap<OnEventWithParamWrapper>, DictionaryKeyHash>
        eventWithParamObservers;
};

}  // namespace Korvo::EventBusSystem
