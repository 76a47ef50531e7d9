#pragma once
// Event-bus subscriptions tied to the life of a scene node:
//
//   Korvo::EventBusSystem::EventBusExtension::BindUntilDisable<GameEventType>(this, {this, &Hud::OnGameEvent});
//   Korvo::EventBusSystem::EventBusExtension::BindUntilDestroy<GameEventType>(this, "ui", onEvent);
//
// A binding subscribes the handler at once (also on an inactive node) through a subscriber
// component on the caller's node, one of each kind per node, added when missing:
//   EventBusDisableSubscriber  subscribes its bindings when enabled, removes them when disabled
//                              (the node deactivated or destroyed included), any number of times;
//   EventBusDestroySubscriber  removes its bindings once, when it is destroyed.
// A component keeps every binding made through it: a second binding adds its handler rather than
// forgetting the first, so no handler is ever left subscribed after its node is gone; binding
// the same handler under the same tag again keeps one. A component freed without the engine's
// calls (a node destroyed before it was ever active) removes its bindings too.
// Removing never creates the bus: when the bus no longer exists (at shutdown) nothing happens.
// The untagged forms use the tag "default". Main thread only; errors of the bus reach the
// caller unchanged.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus_internal.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"

namespace Korvo::EventBusSystem {

class EventBusSubscriberBase : public platform::Component {
public:
    ~EventBusSubscriberBase() override;

    // Adds the binding of the handler under tag (or keeps the one already there) and subscribes
    // it at once.
    template <class T>
    void SetSubscribeCaller(std::string_view tag, Delegate<T> onEvent) {
        AddBinding(Binding{std::string(tag), typeid(T), false, onEvent.Identity(),
                           [tag = std::string(tag), onEvent](bool subscribe) {
                               if (subscribe) EventBusInternal::instance()->Subscribe<T>(tag, onEvent);
                               else if (EventBusInternal::IsExistInstance())
                                   EventBusInternal::instance()->Unsubscribe<T>(tag, onEvent);
                           }});
    }
    template <class T>
    void SetSubscribeCaller(std::string_view tag, Delegate<T, const EventParam&> onEvent) {
        AddBinding(Binding{std::string(tag), typeid(T), true, onEvent.Identity(),
                           [tag = std::string(tag), onEvent](bool subscribe) {
                               if (subscribe) EventBusInternal::instance()->Subscribe<T>(tag, onEvent);
                               else if (EventBusInternal::IsExistInstance())
                                   EventBusInternal::instance()->Unsubscribe<T>(tag, onEvent);
                           }});
    }

    std::size_t BindingCount() const { return bindings_.size(); }

protected:
    // Calls every binding with true (subscribe) or false (remove).
    void CallAll(bool subscribe);

private:
    struct Binding {
        std::string tag;
        std::type_index type;
        bool withParam;
        DelegateIdentity handler;
        std::function<void(bool)> subscribeCaller;
    };
    void AddBinding(Binding binding);

    std::vector<Binding> bindings_;
};

class EventBusDisableSubscriber final : public EventBusSubscriberBase {
protected:
    void OnEnable() override { CallAll(true); }
    void OnDisable() override { CallAll(false); }
};

class EventBusDestroySubscriber final : public EventBusSubscriberBase {
protected:
    void OnCreate() override { CallAll(true); }
    void OnDestroy() override { CallAll(false); }
};

class EventBusExtension {
public:
    EventBusExtension() = delete;

    template <class T>
    static void BindUntilDisable(platform::Component* caller, Delegate<T> onEvent) {
        GetOrAddComponent<EventBusDisableSubscriber, T>(caller, EventBusInternal::DefaultTag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDisable(platform::Component* caller, std::string_view tag, Delegate<T> onEvent) {
        GetOrAddComponent<EventBusDisableSubscriber, T>(caller, tag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDisable(platform::Component* caller, Delegate<T, const EventParam&> onEvent) {
        GetOrAddComponent<EventBusDisableSubscriber, T>(caller, EventBusInternal::DefaultTag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDisable(platform::Component* caller, std::string_view tag, Delegate<T, const EventParam&> onEvent) {
        GetOrAddComponent<EventBusDisableSubscriber, T>(caller, tag, std::move(onEvent));
    }

    template <class T>
    static void BindUntilDestroy(platform::Component* caller, Delegate<T> onEvent) {
        GetOrAddComponent<EventBusDestroySubscriber, T>(caller, EventBusInternal::DefaultTag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDestroy(platform::Component* caller, std::string_view tag, Delegate<T> onEvent) {
        GetOrAddComponent<EventBusDestroySubscriber, T>(caller, tag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDestroy(platform::Component* caller, Delegate<T, const EventParam&> onEvent) {
        GetOrAddComponent<EventBusDestroySubscriber, T>(caller, EventBusInternal::DefaultTag, std::move(onEvent));
    }
    template <class T>
    static void BindUntilDestroy(platform::Component* caller, std::string_view tag, Delegate<T, const EventParam&> onEvent) {
        GetOrAddComponent<EventBusDestroySubscriber, T>(caller, tag, std::move(onEvent));
    }

    // The subscriber of that kind on the caller's node (added when there is none), bound to the
    // handler under tag. The caller must be attached to a node (ArgumentNullException).
    template <class Kind, class T, class Handler>
    static void GetOrAddComponent(platform::Component* caller, std::string_view tag, Handler onEvent) {
        if (caller == nullptr || caller->node() == nullptr)
            throw platform::ArgumentNullException("EventBusExtension: the caller has no node");
        Kind* subscriber = caller->node()->GetComponent<Kind>();
        if (subscriber == nullptr) subscriber = caller->node()->AddComponent<Kind>();
        subscriber->template SetSubscribeCaller<T>(tag, std::move(onEvent));
    }
};

}  // namespace Korvo::EventBusSystem
