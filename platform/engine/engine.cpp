#include "platform/engine/engine.h"
#include "platform/services/service_callbacks.h"

#include <algorithm>

#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace platform {
namespace detail {

World& W() {
    static World* world = [] {
        auto* w = new World();  // never destroyed: objects may still be reached at exit
        w->clock = std::make_shared<SystemMonotonicClock>();
        w->clockStart = w->lastFrameClock = w->clock->Now();
        return w;
    }();
    return *world;
}

std::string DescribeException(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
    return {};
}

void LogException(const std::string& where, std::exception_ptr error) {
    Log::Error("Exception in " + where + ": " + DescribeException(error));
}

}  // namespace detail

namespace {

using detail::W;

// Hooks are shared so that one removed while the hooks run is skipped safely.
std::vector<std::shared_ptr<detail::HookEntry>>& Hooks() {
    static auto* hooks = new std::vector<std::shared_ptr<detail::HookEntry>>();
    return *hooks;
}

void RunHooks(FrameHook point, FramePhase phase) {
    W().phase = phase;
    std::vector<std::shared_ptr<detail::HookEntry>> snapshot;
    for (auto& h : Hooks())
        if (h->point == point) snapshot.push_back(h);
    for (auto& h : snapshot) {
        if (h->id == 0) continue;  // removed meanwhile
        detail::CallbackScope scope;
        try {
            h->fn();
        } catch (...) {
            detail::LogException("frame hook '" + h->name + "'", std::current_exception());
        }
    }
}

void UpdatePhase() {
    auto& w = W();
    w.phase = FramePhase::Update;
    const std::size_t n = w.components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = w.components[i];
        if (c && EngineAccess::EnabledState(*c) && !EngineAccess::Started(*c)) {
            EngineAccess::Started(*c) = true;
            detail::Guarded(*c, "OnStart", [&] { EngineAccess::OnStart(*c); });
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = w.components[i];
        if (c && EngineAccess::EnabledState(*c) && EngineAccess::Started(*c))
            detail::Guarded(*c, "OnUpdate", [&] { EngineAccess::OnUpdate(*c); });
    }
}

void LateUpdatePhase() {
    auto& w = W();
    w.phase = FramePhase::LateUpdate;
    const std::size_t n = w.components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = w.components[i];
        if (c && EngineAccess::EnabledState(*c) && EngineAccess::Started(*c))
            detail::Guarded(*c, "OnLateUpdate", [&] { EngineAccess::OnLateUpdate(*c); });
    }
}

}  // namespace

void Engine::RunFrame() {
    auto& w = W();
    if (w.inFrame) throw InvalidOperationException("Engine::RunFrame: a frame is already running");
    if (w.callbackDepth > 0) throw InvalidOperationException("Engine::RunFrame: called from an engine callback");
    w.inFrame = true;
    struct FrameExit {
        detail::World& w;
        ~FrameExit() {
            w.inFrame = false;
            w.phase = FramePhase::None;
        }
    } exit{w};

    ++w.frameCount;
    const double now = w.clock->Now();
    double d = now - w.lastFrameClock;
    if (!(d > 0)) d = 0;
    w.lastFrameClock = now;
    w.unscaledDelta = static_cast<float>(d);
    w.delta = static_cast<float>(d * w.timeScale);
    w.elapsed += d * w.timeScale;
    w.unscaledElapsed += d;

    RunHooks(FrameHook::PollInput, FramePhase::PollInput);
    // Answers that the OS and the vendor stand-ins posted since the last frame are handed to
    // the game on the main thread, before any component runs.
    ServiceCallbacks::RunPending();
    RunHooks(FrameHook::Gestures, FramePhase::Gestures);
    UpdatePhase();
    w.phase = FramePhase::Routines;
    detail::RunRoutines(FramePhase::Routines);
    LateUpdatePhase();
    RunHooks(FrameHook::Tweens, FramePhase::Tweens);
    RunHooks(FrameHook::Draw, FramePhase::Draw);
    w.phase = FramePhase::EndOfFrame;
    detail::RunRoutines(FramePhase::EndOfFrame);
    w.phase = FramePhase::Destroy;
    detail::FlushDestroys();
    if (w.pendingLoad) {
        std::string name = std::move(*w.pendingLoad);
        w.pendingLoad.reset();
        try {
            detail::LoadSceneNow(name);
        } catch (...) {
            detail::LogException("loading scene '" + name + "'", std::current_exception());
        }
        detail::FlushDestroys();
    }
}

bool Engine::InFrame() { return W().inFrame; }

FramePhase Engine::Phase() { return W().phase; }

Engine::HookId Engine::AddHook(FrameHook point, std::function<void()> hook, std::string name) {
    if (!hook) throw ArgumentNullException("Engine::AddHook: the hook is empty");
    auto entry = std::make_shared<detail::HookEntry>();
    entry->id = W().nextHookId++;
    entry->point = point;
    entry->fn = std::move(hook);
    entry->name = std::move(name);
    Hooks().push_back(entry);
    return entry->id;
}

void Engine::RemoveHook(HookId id) {
    if (id == 0) return;
    auto& hooks = Hooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->id = 0;
            hooks.erase(it);
            return;
        }
    }
}

void Engine::Reset() {
    auto& w = W();
    if (w.inFrame || w.callbackDepth > 0)
        throw InvalidOperationException("Engine::Reset: not allowed inside a frame or an engine callback");
    w.pendingLoad.reset();
    for (int guard = 0; !w.roots.empty() && guard < 100000; ++guard) detail::DestroyNodeNow(w.roots.front().get());
    w.pendingDestroy.clear();
    detail::StopEveryRoutine();
    w.deferred.clear();
    ServiceCallbacks::Clear();  // answers meant for the objects just destroyed
    detail::CompactComponents();
    w.frameCount = 0;
    w.delta = w.unscaledDelta = 0;
    w.timeScale = 1;
    w.elapsed = w.unscaledElapsed = 0;
    w.clockStart = w.lastFrameClock = w.clock->Now();
    w.targetFrameRate = -1;
    w.activeScene.clear();
    w.paused = w.quitting = w.quitRequested = false;
}

}  // namespace platform
