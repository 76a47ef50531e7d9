#pragma once
// Shared state and helpers of the engine core's own .cpp files. Not for game code.
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/type_name.h"

namespace platform {

// The one door to the private parts of engine objects.
struct EngineAccess {
    static bool& Pending(Object& o) { return o.destroyPending_; }
    static bool& Dying(Object& o) { return o.dying_; }
    static void Kill(Object& o) { o.life_->alive = false; }

    static Node*& NodeOf(Component& c) { return c.node_; }
    static bool& EnabledState(Component& c) { return c.enabledState_; }
    static bool& Created(Component& c) { return c.created_; }
    static bool& Started(Component& c) { return c.started_; }
    static std::size_t& RoutineCount(Component& c) { return c.routineCount_; }
    static std::size_t& RegistryIndex(Component& c) { return c.registryIndex_; }
    static bool EnabledFlag(const Component& c) { return c.enabled_; }

    static void OnCreate(Component& c) { c.OnCreate(); }
    static void OnEnable(Component& c) { c.OnEnable(); }
    static void OnDisable(Component& c) { c.OnDisable(); }
    static void OnStart(Component& c) { c.OnStart(); }
    static void OnUpdate(Component& c) { c.OnUpdate(); }
    static void OnLateUpdate(Component& c) { c.OnLateUpdate(); }
    static void OnDestroy(Component& c) { c.OnDestroy(); }
    static void OnApplicationPause(Component& c, bool paused) { c.OnApplicationPause(paused); }
    static void OnApplicationQuit(Component& c) { c.OnApplicationQuit(); }

    static std::vector<std::unique_ptr<Node>>& Children(Node& n) { return n.children_; }
    static std::vector<std::unique_ptr<Component>>& Components(Node& n) { return n.components_; }
    static Node* NewNode(std::string name) { return new Node(std::move(name)); }
};

namespace detail {

struct RoutineState {
    std::coroutine_handle<> frame;  // a Routine::promise_type frame
    std::weak_ptr<RoutineState> self;
    Component* owner = nullptr;
    std::shared_ptr<Life> ownerLife;
    const std::type_info* ownerType = nullptr;
    std::string name;
    RoutineStatus status = RoutineStatus::Running;
    bool resuming = false;       // its code (or its wait condition) is running now
    bool stopRequested = false;  // stop once the current step has suspended
    bool nested = false;
    WaitSpec wait;
    std::int64_t startFrame = 0;   // frame count when the wait began
    std::int64_t resumeFrame = 0;  // frame waits and end-of-frame waits
    double deadline = 0;           // timed waits
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::shared_ptr<RoutineState> child;
    std::weak_ptr<RoutineState> parent;
    std::exception_ptr childError;
};

struct HookEntry {
    Engine::HookId id = 0;
    FrameHook point = FrameHook::PollInput;
    std::function<void()> fn;
    std::string name;
};

struct World {
    // objects
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<Component*> components;  // in creation order; null where destroyed
    std::size_t deadComponents = 0;
    std::vector<Handle<Object>> pendingDestroy;
    int deferDepth = 0;
    std::vector<Handle<Component>> deferred;

    // routines
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::deque<std::weak_ptr<RoutineState>> ready;

    // frame
    bool inFrame = false;
    FramePhase phase = FramePhase::None;
    int callbackDepth = 0;
    Engine::HookId nextHookId = 1;

    // time
    std::shared_ptr<MonotonicClock> clock;
    double clockStart = 0;
    double lastFrameClock = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    double elapsed = 0;
    double unscaledElapsed = 0;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;

    // scenes
    std::map<std::string, SceneManager::Builder, std::less<>> scenes;
    std::string activeScene;
    std::optional<std::string> pendingLoad;

    // application
    bool paused = false;
    bool quitting = false;
    bool quitRequested = false;
};

World& W();

// Counts a running callback (immediate actions wait while one runs).
struct CallbackScope {
    CallbackScope() { ++W().callbackDepth; }
    ~CallbackScope() { --W().callbackDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

// True between frames with no engine callback running: loads may act at once.
inline bool CanActImmediately() { return !W().inFrame && W().callbackDepth == 0; }

std::string DescribeException(std::exception_ptr error);
void LogException(const std::string& where, std::exception_ptr error);

// Runs one component callback, logging whatever escapes it.
template <class F>
void Guarded(Component& c, const char* callback, F&& f) {
    CallbackScope scope;
    try {
        f();
    } catch (...) {
        LogException(DemangledTypeName(typeid(c)) + "." + callback, std::current_exception());
    }
}

// Brings a component's created / enabled state in line with its flags and its node.
void Reconcile(Component* c);
void ReconcileSubtree(Node* n);

// Destroys now, with callbacks (node: its whole subtree).
void DestroyNodeNow(Node* n);
void DestroyComponentNow(Component* c);
void FlushDestroys();
void CompactComponents();

void RunRoutines(FramePhase phase);
void StopEveryRoutine();
void StopRoutineState(const std::shared_ptr<RoutineState>& s);

void LoadSceneNow(const std::string& name);

}  // namespace detail
}  // namespace platform
