#include "platform/engine/animation_events.h"

#include "platform/engine/animation_clip.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

namespace platform {

bool AnimationEventReceiver::ReceiveAnimationEvent(std::string_view name, const std::any& parameter) {
    // A handler may add handlers; walk a snapshot.
    std::vector<std::function<void(const std::any&)>> matching;
    for (const auto& [n, h] : handlers_)
        if (n == name) matching.push_back(h);
    for (const auto& h : matching) h(parameter);
    return !matching.empty();
}

bool AnimationEventReceiver::HasAnimationEventHandler(std::string_view name) const {
    for (const auto& entry : handlers_)
        if (entry.first == name) return true;
    return false;
}

void AnimationEventReceiver::AddAnimationEventHandler(std::string name, std::function<void()> handler) {
    if (!handler) return;
    handlers_.emplace_back(std::move(name), [h = std::move(handler)](const std::any&) { h(); });
}

void AnimationEventReceiver::AddAnimationEventHandler(std::string name, std::function<void(const std::any&)> handler) {
    if (!handler) return;
    handlers_.emplace_back(std::move(name), std::move(handler));
}

int SendAnimationEvent(Node& node, const AnimationEvent& event) {
    // Handles, so a handler that destroys or adds components leaves the walk safe.
    std::vector<Handle<Component>> targets;
    for (Component* c : node.Components()) targets.emplace_back(c);
    int called = 0;
    for (const Handle<Component>& h : targets) {
        Component* c = h.Get();
        if (!c || c->IsBeingDestroyed()) continue;
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
        if (!receiver || !receiver->HasAnimationEventHandler(event.functionName)) continue;
        ++called;
        detail::Guarded(*c, event.functionName.c_str(),
                        [&] { receiver->ReceiveAnimationEvent(event.functionName, event.objectParameter); });
    }
    if (called == 0)
        Log::Warning("Animation event '" + event.functionName + "' on node '" + node.Name() + "' has no handler");
    return called;
}

}  // namespace platform
