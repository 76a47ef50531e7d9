#pragma once
// The engine core: nodes, components, routines, tasks, scenes, time and the frame loop.
// Including this header gives the whole core.
//
// ---------------------------------------------------------------------------------------------
// Driving frames (headless, as the tests do)
//
//   platform::TestEngine engine;               // fresh engine on a fake clock, console log off
//   platform::SceneManager::Register("Main", [] {
//       auto* root = platform::Node::Create("Root");
//       root->AddComponent<MyComponent>()->speed = 2;  // OnCreate runs after the builder returns
//   });
//   platform::SceneManager::Load("Main");      // between frames: loads at once
//   engine.Step(1.0 / 60);                     // advance the clock, then run one frame
//   engine.Steps(30);                          // 30 more frames of 1/60 s
//
// Everything happens on the calling thread. Between frames the test may create nodes, add
// components, start routines and inspect anything; destruction is always deferred to the end
// of a frame, so Destroy(x) between frames takes effect in the next Step.
//
// One frame (Engine::RunFrame) runs, in this order:
//   1. the clock is read: frame count +1, unscaled delta, scaled delta = unscaled x time scale
//   2. PollInput hooks          (the input layer fills its state), then the answers posted to
//      platform::ServiceCallbacks since the last frame
//   3. Gestures hooks           (touch gestures)
//   4. update: OnStart of newly enabled components, then OnUpdate of every enabled one
//   5. routines: those whose wait is over (seconds, real seconds, frames, conditions, other
//      routines) are resumed
//   6. late update: OnLateUpdate
//   7. Tweens hooks
//   8. Draw hooks
//   9. end-of-frame routines (WaitForEndOfFrame)
//  10. deferred destroys (OnDisable, OnDestroy, routines stopped, memory freed), then a scene
//      load requested during the frame
// Components and routines are called in the order they were created / started; hooks in the
// order they were added. An exception escaping any of these is logged as an error with its
// text and the frame goes on.
//
// The real application calls Engine::RunFrame() in its loop with the system clock (the SDL back
// end paces it by Time::TargetFrameRate()).
// ---------------------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/task_runner.h"

namespace platform {

enum class FramePhase { None, PollInput, Gestures, Update, Routines, LateUpdate, Tweens, Draw, EndOfFrame, Destroy };

// The places in the frame where other modules plug in.
enum class FrameHook { PollInput, Gestures, Tweens, Draw };

class Engine {
public:
    using HookId = std::uint64_t;

    // Runs one whole frame. Raises InvalidOperationException when called from inside a frame.
    static void RunFrame();
    static bool InFrame();
    static FramePhase Phase();

    // Adds a callback run once per frame at that point, after the hooks added before it.
    // A hook removed while the hooks run is not called again.
    static HookId AddHook(FrameHook point, std::function<void()> hook, std::string name = {});
    static void RemoveHook(HookId id);

    // Destroys every node (OnDisable / OnDestroy run), stops every routine and task, forgets
    // pending destroys and loads and the active scene, and restarts time (frame 0, time scale
    // 1, real time 0 on the current clock). Hooks, scene registrations and the clock stay.
    // Not allowed inside a frame or a callback.
    static void Reset();
};

// Removes its hook when it goes out of scope.
class ScopedHook {
public:
    ScopedHook() = default;
    ScopedHook(FrameHook point, std::function<void()> hook, std::string name = {})
        : id_(Engine::AddHook(point, std::move(hook), std::move(name))) {}
    ~ScopedHook() { Release(); }
    ScopedHook(ScopedHook&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ScopedHook& operator=(ScopedHook&& o) noexcept {
        if (this != &o) {
            Release();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    void Release() {
        if (id_) Engine::RemoveHook(id_);
        id_ = 0;
    }

private:
    Engine::HookId id_ = 0;
};

}  // namespace platform
