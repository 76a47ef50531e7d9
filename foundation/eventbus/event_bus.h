#pragma once
// The event bus: the one channel through which the subsystems announce changes to each other.
//
//   EventBus::Subscribe<GameEventType>({this, &GameManager::OnGameEvent_NoParam});
//   EventBus::Subscribe<GameEventType>({this, &GameManager::OnGameEvent});
//   EventBus::Dispatch(GameEventType::ClearLevel);
//   EventBus::Dispatch(GameEventType::ChangeScene, SceneType::Game);
//   EventBus::Unsubscribe<GameEventType>({this, &GameManager::OnGameEvent});
//
// with handlers
//   void OnGameEvent_NoParam(GameEventType e);                          // every post
//   void OnGameEvent(GameEventType e, const EventParam& param);         // posts with a parameter
//
// Each operation forwards to EventBusInternal::instance() (which creates the bus on first use);
// the untagged forms use the tag "default". Dispatch is synchronous: when it returns, every
// handler that was to be called has returned. See event_bus_internal.h for the order of calls
// and what handlers may do while a dispatch runs.
#include <string_view>
#include <utility>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus_internal.h"
#include "foundation/eventbus/event_param.h"

namespace Korvo::EventBusSystem {

class EventBus {
public:
    template <class T>
    static void Subscribe(Delegate<T> eventCallback) {
        Bus().template Subscribe<T>(std::move(eventCallback));
    }
    template <class T>
    static void Subscribe(std::string_view tag, Delegate<T> eventCallback) {
        Bus().template Subscribe<T>(tag, std::move(eventCallback));
    }
    template <class T>
    static void Subscribe(Delegate<T, const EventParam&> eventCallback) {
        Bus().template Subscribe<T>(std::move(eventCallback));
    }
    template <class T>
    static void Subscribe(std::string_view tag, Delegate<T, const EventParam&> eventCallback) {
        Bus().template Subscribe<T>(tag, std::move(eventCallback));
    }

    template <class T>
    static void Unsubscribe(const Delegate<T>& eventCallback) {
        Bus().template Unsubscribe<T>(eventCallback);
    }
    template <class T>
    static void Unsubscribe(std::string_view tag, const Delegate<T>& eventCallback) {
        Bus().template Unsubscribe<T>(tag, eventCallback);
    }
    template <class T>
    static void Unsubscribe(const Delegate<T, const EventParam&>& eventCallback) {
        Bus().template Unsubscribe<T>(eventCallback);
    }
    template <class T>
    static void Unsubscribe(std::string_view tag, const Delegate<T, const EventParam&>& eventCallback) {
        Bus().template Unsubscribe<T>(tag, eventCallback);
    }

    // The event value is never a handler, and neither is the parameter: such a call does not
    // compile (see detail::EventValue and EventParam).
    template <detail::EventValue T>
    static void Dispatch(T action) {
        Bus().template Dispatch<T>(std::move(action));
    }
    template <detail::EventValue T>
    static void Dispatch(T action, const EventParam& param) {
        Bus().template Dispatch<T>(std::move(action), param);
    }
    template <detail::EventValue T>
    static void Dispatch(std::string_view tag, T action, const EventParam& param) {
        Bus().template Dispatch<T>(tag, std::move(action), param);
    }

    static void Clear() { Bus().Clear(); }

private:
    static EventBusInternal& Bus() { return *EventBusInternal::instance(); }
};

}  // namespace Korvo::EventBusSystem
