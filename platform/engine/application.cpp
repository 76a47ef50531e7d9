#include "platform/engine/application.h"

#include "platform/engine/engine_internal.h"

namespace platform {
namespace {

using detail::W;

template <class F>
void Broadcast(const char* callback, F&& call) {
    auto& w = W();
    const std::size_t n = w.components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = w.components[i];
        if (c && EngineAccess::EnabledState(*c)) detail::Guarded(*c, callback, [&] { call(*c); });
    }
}

}  // namespace

void Application::Quit() { W().quitRequested = true; }
bool Application::QuitRequested() { return W().quitRequested; }

void Application::NotifyPause(bool paused) {
    if (W().paused == paused) return;
    W().paused = paused;
    Broadcast("OnApplicationPause", [&](Component& c) { EngineAccess::OnApplicationPause(c, paused); });
}

bool Application::IsPaused() { return W().paused; }

void Application::NotifyQuit() {
    if (W().quitting) return;
    W().quitting = true;
    Broadcast("OnApplicationQuit", [](Component& c) { EngineAccess::OnApplicationQuit(c); });
}

bool Application::IsQuitting() { return W().quitting; }

}  // namespace platform
