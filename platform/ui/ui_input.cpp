#include "platform/ui/ui_input.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_walk.h"

namespace platform::ui {
namespace {

struct Touch {
    bool active = false;
    Handle<Node> pressed;
    Handle<Node> drag;
    bool dragging = false;
    Vector2 pressUi;
    Vector2 lastUi;
};

Touch& T() {
    static Touch* t = new Touch();
    return *t;
}

void LogEscaped(const char* what) {
    LogCurrentException(std::string("UI ") + what);
}

bool HasBehaviour(const Node* n) {
    for (UiBehaviour* b : n->GetComponents<UiBehaviour>())
        if (b->IsActiveAndEnabled()) return true;
    return false;
}

bool HasDragBehaviour(const Node* n) {
    for (UiBehaviour* b : n->GetComponents<UiBehaviour>())
        if (b->IsActiveAndEnabled() && b->HandlesDrag()) return true;
    return false;
}

enum class Call { Down, Up, Click, DragStart, Drag, DragEnd };

void Deliver(Node* n, Call call, const PointerEventData& e) {
    if (!n) return;
    std::vector<Handle<UiBehaviour>> handlers;
    for (UiBehaviour* b : n->GetComponents<UiBehaviour>()) handlers.emplace_back(b);
    for (auto& h : handlers) {
        UiBehaviour* b = h.Get();
        if (!b || !b->IsActiveAndEnabled()) continue;
        try {
            switch (call) {
                case Call::Down: b->OnPointerDown(e); break;
                case Call::Up: b->OnPointerUp(e); break;
                case Call::Click: b->OnPointerClick(e); break;
                case Call::DragStart: b->OnDragStart(e); break;
                case Call::Drag: b->OnDrag(e); break;
                case Call::DragEnd: b->OnDragEnd(e); break;
            }
        } catch (...) {
            LogEscaped("pointer handler");
        }
    }
}

PointerEventData Data(const Vector2& screen, const Vector2& ui, const Vector2& delta) {
    const Touch& t = T();
    PointerEventData e;
    e.screenPosition = screen;
    e.uiPosition = ui;
    e.pressUiPosition = t.pressUi;
    e.uiDelta = delta;
    e.totalUiDelta = ui - t.pressUi;
    e.dragging = t.dragging;
    e.pressed = t.pressed.Get();
    return e;
}

void Run() {
    Touch& t = T();
    const std::vector<PointerEvent>& events = Input::PointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent ev = events[i];
        const Vector2 ui = UiCamera::ScreenToUi(ev.position);
        switch (ev.type) {
            case PointerEventType::Down: {
                if (t.active) break;
                t = Touch{};
                t.active = true;
                t.pressUi = t.lastUi = ui;
                t.pressed = UiInput::HitTestUi(ui).node;
                Deliver(t.pressed.Get(), Call::Down, Data(ev.position, ui, {}));
                break;
            }
            case PointerEventType::Move: {
                if (!t.active) break;
                if (!t.dragging) {
                    const float dist = Vector2::Distance(ui, t.pressUi);
                    if (dist > 0.0f && dist >= Input::DragThreshold()) {
                        t.dragging = true;
                        for (Node* n = t.pressed.Get(); n; n = n->Parent()) {
                            if (HasDragBehaviour(n)) {
                                t.drag = n;
                                break;
                            }
                        }
                        Deliver(t.drag.Get(), Call::DragStart, Data(ev.position, ui, {}));
                        Deliver(t.drag.Get(), Call::Drag, Data(ev.position, ui, ui - t.pressUi));
                        t.lastUi = ui;
                    }
                } else {
                    Deliver(t.drag.Get(), Call::Drag, Data(ev.position, ui, ui - t.lastUi));
                    t.lastUi = ui;
                }
                break;
            }
            case PointerEventType::Up: {
                if (!t.active) break;
                if (t.dragging) {
                    if (ui != t.lastUi) Deliver(t.drag.Get(), Call::Drag, Data(ev.position, ui, ui - t.lastUi));
                    t.lastUi = ui;
                    Deliver(t.drag.Get(), Call::DragEnd, Data(ev.position, ui, {}));
                }
                Node* pressed = t.pressed.Get();
                const PointerEventData e = Data(ev.position, ui, {});
                Deliver(pressed, Call::Up, e);
                if (!t.dragging && pressed && T().pressed.Get() == pressed && UiInput::HitTestUi(ui).node == pressed)
                    Deliver(pressed, Call::Click, e);
                t = Touch{};
                break;
            }
        }
    }
}

}  // namespace

void UiBehaviour::OnCreate() { detail::EnsureUiInstalled(); }

UiHit UiInput::HitTest(const Vector2& screen) { return HitTestUi(UiCamera::ScreenToUi(screen)); }

UiHit UiInput::HitTestUi(const Vector2& p) {
    struct Best {
        UiHit hit;
        int panelDepth = 0;
        std::uint32_t panelSeq = 0;
        int widgetDepth = 0;
        std::uint32_t seq = 0;
    } best;
    auto visit = [&](Node* n, Widget* w, const Affine2& m, const detail::PanelFrame& pf, float, std::uint32_t seq) {
        if (pf.clipped && !pf.clip.Contains(p)) return;
        if (!w->FullScreen()) {
            const Vector2 local = m.Inverse().Apply(p);
            if (!w->LocalRect().Contains(local)) return;
        }
        if (!w->RaycastTarget() && !HasBehaviour(n)) return;
        if (best.hit) {
            if (pf.depth != best.panelDepth) {
                if (pf.depth < best.panelDepth) return;
            } else if (pf.seq != best.panelSeq) {
                if (pf.seq < best.panelSeq) return;
            } else if (w->Depth() != best.widgetDepth) {
                if (w->Depth() < best.widgetDepth) return;
            } else if (seq < best.seq) {
                return;
            }
        }
        best.hit = {n, w};
        best.panelDepth = pf.depth;
        best.panelSeq = pf.seq;
        best.widgetDepth = w->Depth();
        best.seq = seq;
    };
    detail::WalkUi(visit);
    return best.hit;
}

Node* UiInput::PressedNode() { return T().active ? T().pressed.Get() : nullptr; }
Node* UiInput::DragNode() { return T().active ? T().drag.Get() : nullptr; }
bool UiInput::Dragging() { return T().active && T().dragging; }
void UiInput::Reset() { T() = Touch{}; }

namespace detail {
void RunUiPointerStage() { Run(); }
void ResetUiPointerStage() { UiInput::Reset(); }
}  // namespace detail

}  // namespace platform::ui
