#pragma once
// Component singletons: a manager derives from one of these bases and is reached through
// T::instance().
//
//   class AdsManager : public SingletonMB<AdsManager> { ... };
//   AdsManager::instance()->ShowRewarded(...);
//
// Reading instance():
//   1. a live held instance is returned at once (one liveness test);
//   2. otherwise the first component of type T on an active node is held; when the scene
//      holds more than one active T, an error is logged and that first one is returned
//      (nothing is created, the others stay alive);
//   3. otherwise a node "_" + the type name is created, a T added to it and held; the node
//      survives scene loads (except for Korvo::SingletonMB2).
// An adopted component is not kept across loads: it dies with its scene, and the next read
// searches again. The held instance is a handle, so a destroyed one simply reads as absent.
//
// Node names: SingletonMB<T> uses T's full name with "." between scopes ("_AdsManager" for a
// class of the global namespace); the Korvo bases use the part after the last scope
// ("_EventBusInternal" for Korvo::EventBusSystem::EventBusInternal).
//
// Threads: instance() is for the main thread (the scene is touched there only). The Korvo
// bases additionally serialise creation on a per-type recursive lock; the first step reads the
// held handle outside the lock, which is sound only because every reader is on the main thread.
//
// Tests: Engine::Reset destroys every node, which empties these singletons;
// ResetInstanceForTests() forgets the held instance without destroying it.
#include <mutex>
#include <string>

#include "foundation/singleton_reset.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/type_name.h"

namespace Korvo::detail {

inline constexpr const char* kSingletonErrorText =
    "Something went really wrong  - there should never be more than 1 singleton! Reopening the scene might fix it.";

// The shared search-or-create steps of the component singleton bases.
template <class T>
T* ReadComponentSingleton(platform::Handle<T>& held, const char* tag, const std::string& nodeName, bool keep) {
    if (T* live = held.Get()) return live;
    held = platform::FindComponent<T>();
    if (platform::FindComponents<T>().size() > 1) {
        platform::Log::Error(std::string(tag) + kSingletonErrorText);
        return held.Get();
    }
    if (!held) {
        platform::Node* node = platform::Node::Create(nodeName);
        T* component = nullptr;
        try {
            component = node->AddComponent<T>();
        } catch (...) {
            platform::Destroy(node);  // nothing half made stays behind
            held.Reset();
            throw;
        }
        if (keep) node->SetKeptAcrossLoads(true);
        held = component;
    }
    return held.Get();
}

// "Korvo::EventBusSystem::EventBusInternal" -> "Korvo.EventBusSystem.EventBusInternal".
inline std::string DottedTypeName(std::string name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

template <class T>
void RegisterResetOnce(void (*reset)()) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterSingletonReset(reset);
    }
}

}  // namespace Korvo::detail

// The game's manager base (global namespace).
template <class T>
class SingletonMB : public platform::Component {
public:
    static T* instance() {
        if (T* live = _instance.Get()) return live;
        Korvo::detail::RegisterResetOnce<SingletonMB<T>>(&ResetInstanceForTests);
        return Korvo::detail::ReadComponentSingleton<T>(
            _instance, "[SingletonMB] ", "_" + Korvo::detail::DottedTypeName(platform::TypeName<T>()), true);
    }
    // True when an instance is held and still lives; never searches, never creates.
    static bool IsExistInstance() { return _instance.Alive(); }
    static void ResetInstanceForTests() { _instance.Reset(); }

protected:
    SingletonMB() = default;

private:
    static inline platform::Handle<T> _instance;
};

namespace Korvo {

// The in-house library's manager base.
template <class T>
class SingletonMB : public platform::Component {
public:
    static T* instance() {
        if (T* live = _instance.Get()) return live;
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        detail::RegisterResetOnce<SingletonMB<T>>(&ResetInstanceForTests);
        return detail::ReadComponentSingleton<T>(_instance, "[SingletonMB] ",
                                                 "_" + platform::ShortTypeName(platform::TypeName<T>()), true);
    }
    static bool IsExistInstance() { return _instance.Alive(); }
    static void ResetInstanceForTests() { _instance.Reset(); }

protected:
    SingletonMB() = default;

private:
    static inline std::recursive_mutex syncRoot;
    static inline platform::Handle<T> _instance;
};

// As Korvo::SingletonMB, but the node it creates dies with the scene.
template <class T>
class SingletonMB2 : public platform::Component {
public:
    static T* instance() {
        if (T* live = _instance.Get()) return live;
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        detail::RegisterResetOnce<SingletonMB2<T>>(&ResetInstanceForTests);
        return detail::ReadComponentSingleton<T>(_instance, "[SingletonMB2] ",
                                                 "_" + platform::ShortTypeName(platform::TypeName<T>()), false);
    }
    static bool IsExistInstance() { return _instance.Alive(); }
    static void ResetInstanceForTests() { _instance.Reset(); }

protected:
    SingletonMB2() = default;

private:
    static inline std::recursive_mutex syncRoot;
    static inline platform::Handle<T> _instance;
};

}  // namespace Korvo
