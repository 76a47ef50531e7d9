#include "platform/engine/input.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

struct Queued {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp } kind;
    Vector2 position;
    Key key = Key::Unknown;
};

struct Stage {
    std::function<void()> run;
    std::function<void()> reset;
};

struct InputState {
    std::vector<Queued> queue;
    std::vector<Queued> applying;  // reused buffer
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    bool pointerHeld = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vector2 pointer;
    std::vector<PointerEvent> events;
    bool multiTouch = true;
    float dragThreshold = 8.0f;
    std::array<Stage, static_cast<std::size_t>(detail::PointerStage::Count)> stages;
    bool installed = false;
};

InputState& S() {
    static InputState* s = new InputState();  // never destroyed: reached from hooks at exit
    return *s;
}

std::size_t Index(Key key) {
    const auto i = static_cast<std::size_t>(key);
    if (i >= kKeys || key == Key::Count) throw ArgumentOutOfRangeException("Input: unknown key " + std::to_string(i));
    return i;
}

void ClearHeld(InputState& s) {
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.pointerHeld = false;
    s.pressedThisFrame = false;
    s.releasedThisFrame = false;
    s.events.clear();
    for (auto& st : s.stages)
        if (st.reset) st.reset();
}

void PollInput() {
    auto& s = S();
    // The first frame after an engine reset starts with nothing held.
    if (Time::FrameCount() == 1) ClearHeld(s);
    s.down.fill(false);
    s.up.fill(false);
    s.pressedThisFrame = false;
    s.releasedThisFrame = false;
    s.events.clear();
    s.applying.swap(s.queue);
    s.queue.clear();
    for (const Queued& q : s.applying) {
        switch (q.kind) {
            case Queued::Kind::PointerDown:
                s.pointer = q.position;
                if (s.pointerHeld) {
                    s.events.push_back({PointerEventType::Move, q.position});
                } else {
                    s.pointerHeld = true;
                    s.pressedThisFrame = true;
                    s.events.push_back({PointerEventType::Down, q.position});
                }
                break;
            case Queued::Kind::PointerMove:
                s.pointer = q.position;
                if (s.pointerHeld) s.events.push_back({PointerEventType::Move, q.position});
                break;
            case Queued::Kind::PointerUp:
                s.pointer = q.position;
                if (s.pointerHeld) {
                    s.pointerHeld = false;
                    s.releasedThisFrame = true;
                    s.events.push_back({PointerEventType::Up, q.position});
                }
                break;
            case Queued::Kind::KeyDown: {
                const std::size_t i = static_cast<std::size_t>(q.key);
                if (!s.held[i]) s.down[i] = true;
                s.held[i] = true;
                break;
            }
            case Queued::Kind::KeyUp: {
                const std::size_t i = static_cast<std::size_t>(q.key);
                if (s.held[i]) s.up[i] = true;
                s.held[i] = false;
                break;
            }
        }
    }
    s.applying.clear();
}

void RunStages() {
    auto& s = S();
    for (auto& st : s.stages)
        if (st.run) st.run();
}

void EnsureInstalled() {
    auto& s = S();
    if (s.installed) return;
    s.installed = true;
    Engine::AddHook(FrameHook::PollInput, &PollInput, "input");
    Engine::AddHook(FrameHook::Gestures, &RunStages, "pointer stages");
}

void Enqueue(Queued q) {
    EnsureInstalled();
    if (!std::isfinite(q.position.x) || !std::isfinite(q.position.y))
        throw ArgumentException("Input: pointer position is not finite");
    S().queue.push_back(q);
}

}  // namespace

void Input::InjectPointerDown(Vector2 screen) { Enqueue({Queued::Kind::PointerDown, screen}); }
void Input::InjectPointerMove(Vector2 screen) { Enqueue({Queued::Kind::PointerMove, screen}); }
void Input::InjectPointerUp(Vector2 screen) { Enqueue({Queued::Kind::PointerUp, screen}); }
void Input::InjectKeyDown(Key key) {
    Index(key);
    Enqueue({Queued::Kind::KeyDown, {}, key});
}
void Input::InjectKeyUp(Key key) {
    Index(key);
    Enqueue({Queued::Kind::KeyUp, {}, key});
}

bool Input::GetKey(Key key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return S().up[Index(key)]; }

bool Input::PointerHeld() { return S().pointerHeld; }
Vector2 Input::PointerPosition() { return S().pointer; }
bool Input::PointerPressedThisFrame() { return S().pressedThisFrame; }
bool Input::PointerReleasedThisFrame() { return S().releasedThisFrame; }
const std::vector<PointerEvent>& Input::PointerEvents() { return S().events; }

bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

float Input::DragThreshold() { return S().dragThreshold; }
void Input::SetDragThreshold(float uiUnits) {
    if (!(uiUnits >= 0.0f) || !std::isfinite(uiUnits))
        throw ArgumentOutOfRangeException("Input::SetDragThreshold: the threshold must be a finite value >= 0");
    S().dragThreshold = uiUnits;
}
float Input::DragThresholdPixels() { return S().dragThreshold * UiCamera::Scale(); }

void Input::Reset() {
    auto& s = S();
    s.queue.clear();
    s.pointer = {};
    ClearHeld(s);
}

namespace detail {
void SetPointerStage(PointerStage stage, std::function<void()> run, std::function<void()> reset) {
    EnsureInstalled();
    auto& st = S().stages[static_cast<std::size_t>(stage)];
    st.run = std::move(run);
    st.reset = std::move(reset);
}
}  // namespace detail

}  // namespace platform
