#include "platform/engine/gestures.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

struct Sub {
    Gestures::SubscriptionId id = 0;
    GestureKind kind = GestureKind::Frame;
    Gestures::Handler fn;
    bool removed = false;
};

struct Touch {
    bool active = false;
    Handle<Node> picked;
    Handle<Node> hover;
    Vector2 start;
    Vector2 position;
    Vector2 held;  // where the last TouchHeld was (the start until one was fired)
    bool drag = false;
};

struct GestureState {
    std::vector<std::shared_ptr<Sub>> subs;
    std::vector<std::shared_ptr<Sub>> snapshot;  // reused while dispatching (not re-entrant)
    int dispatchDepth = 0;
    Gestures::SubscriptionId nextId = 1;
    Touch touch;
    std::size_t targets = 0;  // enabled WorldPointerTargets
    bool installed = false;
};

GestureState& S() {
    static GestureState* s = new GestureState();
    return *s;
}

const char* KindName(GestureKind k) {
    switch (k) {
        case GestureKind::Frame: return "Frame";
        case GestureKind::TouchStart: return "TouchStart";
        case GestureKind::TouchHeld: return "TouchHeld";
        case GestureKind::DragStart: return "DragStart";
        case GestureKind::DragEnd: return "DragEnd";
        case GestureKind::TouchRelease: return "TouchRelease";
        case GestureKind::AnyRelease: return "AnyRelease";
    }
    return "?";
}

void LogEscaped(const std::string& where) {
    LogCurrentException(where);
}

Gesture Make(GestureKind kind, const Vector2& pos) {
    const Touch& t = S().touch;
    Gesture g;
    g.kind = kind;
    g.picked = t.picked.Get();
    g.screenPosition = pos;
    g.worldPosition = ScreenToWorld({pos.x, pos.y, 0.0f});
    g.startScreenPosition = t.start;
    g.dragStarted = t.drag;
    return g;
}

void Fire(GestureKind kind, const Vector2& pos) {
    auto& s = S();
    bool any = false;
    for (auto& sub : s.subs)
        if (sub->kind == kind) {
            any = true;
            break;
        }
    if (!any) return;
    const Gesture g = Make(kind, pos);
    // A handler may fire nothing re-entrantly (events only come from the pointer stage), but
    // keep a local snapshot when nested anyway.
    std::vector<std::shared_ptr<Sub>> local;
    std::vector<std::shared_ptr<Sub>>& snap = s.dispatchDepth == 0 ? s.snapshot : local;
    snap.clear();
    for (auto& sub : s.subs)
        if (sub->kind == kind) snap.push_back(sub);
    ++s.dispatchDepth;
    for (std::size_t i = 0; i < snap.size(); ++i) {
        Sub* sub = snap[i].get();
        if (sub->removed) continue;
        try {
            sub->fn(g);
        } catch (...) {
            LogEscaped(std::string("gesture handler (") + KindName(kind) + ")");
        }
    }
    --s.dispatchDepth;
    snap.clear();
}

enum class TargetCall { Down, Enter, Exit, Up, Click };

void CallTargets(Node* node, TargetCall call, GestureKind kind, const Vector2& pos) {
    if (!node || S().targets == 0) return;
    const Gesture g = Make(kind, pos);
    for (WorldPointerTarget* t : node->GetComponents<WorldPointerTarget>()) {
        Handle<WorldPointerTarget> h(t);
        if (!h || !t->IsActiveAndEnabled()) continue;
        try {
            switch (call) {
                case TargetCall::Down: t->OnPointerDown(g); break;
                case TargetCall::Enter: t->OnPointerEnter(g); break;
                case TargetCall::Exit: t->OnPointerExit(g); break;
                case TargetCall::Up: t->OnPointerUp(g); break;
                case TargetCall::Click: t->OnPointerClick(g); break;
            }
        } catch (...) {
            LogEscaped("WorldPointerTarget");
        }
    }
}

void UpdateHover(const Vector2& pos, GestureKind kind) {
    auto& t = S().touch;
    if (S().targets == 0) return;
    Node* now = Gestures::Pick(pos);
    Node* before = t.hover.Get();
    if (now == before) return;
    t.hover = now;
    CallTargets(before, TargetCall::Exit, kind, pos);
    CallTargets(now, TargetCall::Enter, kind, pos);
}

void Run() {
    auto& s = S();
    Touch& t = s.touch;
    if (t.active) Fire(GestureKind::Frame, Input::PointerPosition());
    const std::vector<PointerEvent>& events = Input::PointerEvents();
    // Events are read by index: nothing in the handlers can add pointer events to this frame.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent ev = events[i];
        switch (ev.type) {
            case PointerEventType::Down: {
                if (t.active) break;
                t = Touch{};
                t.active = true;
                t.start = t.position = t.held = ev.position;
                t.picked = Gestures::Pick(ev.position);
                t.hover = t.picked;
                Fire(GestureKind::TouchStart, ev.position);
                CallTargets(t.picked.Get(), TargetCall::Down, GestureKind::TouchStart, ev.position);
                CallTargets(t.picked.Get(), TargetCall::Enter, GestureKind::TouchStart, ev.position);
                break;
            }
            case PointerEventType::Move: {
                if (!t.active) break;
                t.position = ev.position;
                const float dist = Vector2::Distance(ev.position, t.start);
                if (!t.drag && dist > 0.0f && dist >= Input::DragThresholdPixels()) {
                    t.drag = true;
                    Fire(GestureKind::DragStart, ev.position);
                }
                UpdateHover(ev.position, GestureKind::TouchHeld);
                break;
            }
            case PointerEventType::Up: {
                if (!t.active) break;
                t.position = ev.position;
                // The finger moved since the last TouchHeld (in a long frame the press, the moves
                // and the lift may all come at once): it is held there once more before it lifts,
                // so that what follows the finger gets there before the drag ends.
                if (ev.position != t.held) Fire(GestureKind::TouchHeld, ev.position);
                if (t.drag) Fire(GestureKind::DragEnd, ev.position);
                Fire(GestureKind::TouchRelease, ev.position);
                Fire(GestureKind::AnyRelease, ev.position);
                Node* pressed = t.picked.Get();
                CallTargets(pressed, TargetCall::Up, GestureKind::TouchRelease, ev.position);
                if (pressed && s.targets > 0 && Gestures::Pick(ev.position) == pressed)
                    CallTargets(pressed, TargetCall::Click, GestureKind::TouchRelease, ev.position);
                CallTargets(t.hover.Get(), TargetCall::Exit, GestureKind::TouchRelease, ev.position);
                t = Touch{};
                break;
            }
        }
    }
    if (t.active) {
        t.held = t.position;
        Fire(GestureKind::TouchHeld, t.position);
    }
}

void ResetState() { S().touch = Touch{}; }

void EnsureInstalled() {
    auto& s = S();
    if (s.installed) return;
    s.installed = true;
    detail::SetPointerStage(detail::PointerStage::Board, &Run, &ResetState);
}

}  // namespace

Gestures::SubscriptionId Gestures::Subscribe(GestureKind kind, Handler handler) {
    if (!handler) throw ArgumentNullException("Gestures::Subscribe: the handler is empty");
    EnsureInstalled();
    auto& s = S();
    auto sub = std::make_shared<Sub>();
    sub->id = s.nextId++;
    sub->kind = kind;
    sub->fn = std::move(handler);
    s.subs.push_back(sub);
    return sub->id;
}

bool Gestures::Unsubscribe(SubscriptionId id) {
    auto& subs = S().subs;
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            subs.erase(it);
            return true;
        }
    }
    return false;
}

std::size_t Gestures::SubscriptionCount(GestureKind kind) {
    std::size_t n = 0;
    for (auto& sub : S().subs)
        if (sub->kind == kind) ++n;
    return n;
}

Node* Gestures::Pick(const Vector2& screen) {
    const Vector3 w = ScreenToWorld({screen.x, screen.y, 0.0f});
    return BoxCollider2D::PickTopmost({w.x, w.y});
}

bool Gestures::TouchActive() { return S().touch.active; }
Node* Gestures::CurrentPicked() { return S().touch.active ? S().touch.picked.Get() : nullptr; }
bool Gestures::DragActive() { return S().touch.active && S().touch.drag; }
void Gestures::Reset() { ResetState(); }

void WorldPointerTarget::OnEnable() {
    EnsureInstalled();
    ++S().targets;
}

void WorldPointerTarget::OnDisable() {
    if (S().targets > 0) --S().targets;
}

}  // namespace platform
