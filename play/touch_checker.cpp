#include "play/touch_checker.h"

#include <cmath>
#include <utility>

#include "platform/engine/camera.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/input.h"

using platform::Gesture;
using platform::GestureKind;
using platform::Node;

namespace {

TouchChecker*& Current() {
    static TouchChecker* current = nullptr;
    return current;
}

// The router as the blocks (and coins) see it.
class Seam final : public BlockTouchRouter {
public:
    explicit Seam(TouchChecker* owner) : owner_(owner) {}
    void Add(Node* node, const BlockTouchCallbacks& c) override {
        if (!owner_) return;
        if (c.onTouchStart) owner_->AddCallback_TouchStart(node, c.onTouchStart);
        if (c.onTouchDown) owner_->AddCallback_TouchDown(node, c.onTouchDown);
        if (c.onTouchUp) owner_->AddCallback_TouchUp(node, c.onTouchUp);
        if (c.onDragStart) owner_->AddCallback_DragStart(node, c.onDragStart);
        if (c.onDragEnd) owner_->AddCallback_DragEnd(node, c.onDragEnd);
    }
    void Remove(Node* node) override {
        if (!owner_) return;
        owner_->RemoveCallback_TouchStart(node);
        owner_->RemoveCallback_TouchDown(node);
        owner_->RemoveCallback_TouchUp(node);
        owner_->RemoveCallback_DragStart(node);
        owner_->RemoveCallback_DragEnd(node);
    }
    void Detach() { owner_ = nullptr; }

private:
    TouchChecker* owner_;
};

// The node that takes a pick: the picked node or the nearest ancestor registered in the map, so
// a marker hung on a block (the hint arrow) never takes the touch away from that block.
template <class Map>
Node* Registered(const Map& map, Node* picked) {
    for (Node* n = picked; n != nullptr; n = n->Parent())
        if (map.count(n)) return n;
    return nullptr;
}

template <class Map, class F>
void AddFirst(Map& map, Node* node, F action) {
    if (node && action) map.try_emplace(node, std::move(action));
}

}  // namespace

TouchChecker* TouchChecker::instance() { return Current(); }

void TouchChecker::AddCallback_TouchStart(Node* node, PositionAction action) { AddFirst(onTouchStart, node, std::move(action)); }
void TouchChecker::AddCallback_TouchDown(Node* node, PositionAction action) { AddFirst(onTouchDown, node, std::move(action)); }
void TouchChecker::AddCallback_TouchUp(Node* node, PositionAction action) { AddFirst(onTouchUp, node, std::move(action)); }
void TouchChecker::AddCallback_DragStart(Node* node, Action action) { AddFirst(onDragStart, node, std::move(action)); }
void TouchChecker::AddCallback_DragEnd(Node* node, ForceAction action) { AddFirst(onDragEnd, node, std::move(action)); }

void TouchChecker::RemoveCallback_TouchStart(Node* node) {
    if (onTouchStart.erase(node)) ForgetTarget(node);
}
void TouchChecker::RemoveCallback_TouchDown(Node* node) {
    if (onTouchDown.erase(node)) ForgetTarget(node);
}
void TouchChecker::RemoveCallback_TouchUp(Node* node) {
    if (onTouchUp.erase(node)) ForgetTarget(node);
}
void TouchChecker::RemoveCallback_DragStart(Node* node) {
    if (onDragStart.erase(node)) ForgetTarget(node);
}
void TouchChecker::RemoveCallback_DragEnd(Node* node) {
    if (onDragEnd.erase(node)) ForgetTarget(node);
}

void TouchChecker::ForgetTarget(Node* node) {
    bool forgot = false;
    if (touchTarget.Get() == node) {
        touchTarget.Reset();
        forgot = true;
    }
    if (dragTarget.Get() == node) {
        dragTarget.Reset();
        forgot = true;
    }
    if (forgot) dragForceQueue.clear();
}

void TouchChecker::SetActive(bool enabled) {
    if (turnOn && !enabled) EndInterruptedTouch();
    turnOn = enabled;
}

void TouchChecker::EndInterruptedTouch() {
    if (Node* d = dragTarget.Get()) {
        dragTarget.Reset();
        dragForceQueue.clear();
        if (auto it = onDragEnd.find(d); it != onDragEnd.end()) {
            const ForceAction action = it->second;
            action({0.0f, 0.0f});
        }
    }
    if (Node* t = touchTarget.Get()) {
        touchTarget.Reset();
        dragForceQueue.clear();
        if (auto it = onTouchUp.find(t); it != onTouchUp.end()) {
            const PositionAction action = it->second;
            action(GetTouchPos());
        }
    }
    touchTarget.Reset();
    dragTarget.Reset();
    dragForceQueue.clear();
}

platform::Vector3 TouchChecker::GetTouchPos() {
    const platform::Vector2 p = platform::Input::PointerPosition();
    return platform::ScreenToWorld({p.x, p.y, 0.0f});
}

platform::Vector2 TouchChecker::GetDragForce() const {
    if (dragForceQueue.empty()) return {0.0f, 0.0f};
    platform::Vector2 sum{0.0f, 0.0f};
    for (const auto& v : dragForceQueue) sum = sum + v;
    return sum * (1.0f / static_cast<float>(dragForceQueue.size()));
}

void TouchChecker::OnCreate() { platform::Input::SetMultiTouchEnabled(false); }

void TouchChecker::OnEnable() {
    if (!Current()) Current() = this;
    subFrame_ = {GestureKind::Frame, [this](const Gesture& g) { OnFrame(g); }};
    subStart_ = {GestureKind::TouchStart, [this](const Gesture& g) { OnTouchStart(g); }};
    subHeld_ = {GestureKind::TouchHeld, [this](const Gesture& g) { OnTouchHeld(g); }};
    subRelease_ = {GestureKind::TouchRelease, [this](const Gesture& g) { OnTouchRelease(g); }};
    subDragStart_ = {GestureKind::DragStart, [this](const Gesture& g) { OnDragStart(g); }};
    subDragEnd_ = {GestureKind::DragEnd, [this](const Gesture& g) { OnDragEnd(g); }};
    seam_ = std::make_shared<Seam>(this);
    BlockTouchRouter::Install(seam_);
}

void TouchChecker::OnDisable() {
    EndInterruptedTouch();
    for (auto* sub : {&subFrame_, &subStart_, &subHeld_, &subRelease_, &subDragStart_, &subDragEnd_}) sub->Release();
    if (seam_) {
        static_cast<Seam*>(seam_.get())->Detach();
        if (BlockTouchRouter::Current() == seam_) BlockTouchRouter::Install(nullptr);
        seam_.reset();
    }
    if (Current() == this) Current() = nullptr;
}

void TouchChecker::OnDestroy() {
    if (Current() == this) Current() = nullptr;
}

void TouchChecker::OnFrame(const Gesture& g) {
    if (!touchTarget.Alive()) return;
    const platform::Vector3 p = g.worldPosition;
    // A frame of no length (or a clock gone wrong) gives no speed: it is skipped, not sampled.
    const float dt = platform::Time::DeltaTime();
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        touchPosOld = p;
        return;
    }
    const platform::Vector2 v{(p.x - touchPosOld.x) / dt, (p.y - touchPosOld.y) / dt};
    while (dragForceQueue.size() >= kSpeedSamples) dragForceQueue.pop_front();
    dragForceQueue.push_back(v);
    touchPosOld = p;
}

void TouchChecker::OnTouchStart(const Gesture& g) {
    if (!turnOn || touchTarget.Alive() || g.picked == nullptr) return;
    Node* target = Registered(onTouchStart, g.picked);
    if (!target) return;
    auto it = onTouchStart.find(target);
    touchTarget = target;
    touchPosOld = g.worldPosition;
    const PositionAction action = it->second;
    action(touchPosOld);
}

void TouchChecker::OnTouchHeld(const Gesture& g) {
    if (!turnOn || g.picked == nullptr || Registered(onTouchStart, g.picked) != touchTarget.Get()) return;
    if (auto it = onTouchDown.find(touchTarget.Get()); it != onTouchDown.end()) {
        const PositionAction action = it->second;
        action(g.worldPosition);
    }
}

void TouchChecker::OnTouchRelease(const Gesture& g) {
    if (!turnOn || g.picked == nullptr || Registered(onTouchStart, g.picked) != touchTarget.Get()) return;
    Node* target = touchTarget.Get();
    touchTarget.Reset();
    dragForceQueue.clear();
    if (auto it = onTouchUp.find(target); it != onTouchUp.end()) {
        const PositionAction action = it->second;
        action(g.worldPosition);
    }
}

void TouchChecker::OnDragStart(const Gesture& g) {
    if (!turnOn || dragTarget.Alive() || g.picked == nullptr) return;
    Node* target = Registered(onDragStart, g.picked);
    if (!target) return;
    auto it = onDragStart.find(target);
    dragTarget = target;
    const Action action = it->second;
    action();
}

void TouchChecker::OnDragEnd(const Gesture& g) {
    if (!turnOn || g.picked == nullptr || Registered(onDragStart, g.picked) != dragTarget.Get()) return;
    Node* target = dragTarget.Get();
    const platform::Vector2 force = GetDragForce();
    dragTarget.Reset();
    dragForceQueue.clear();
    if (auto it = onDragEnd.find(target); it != onDragEnd.end()) {
        const ForceAction action = it->second;
        action(force);
    }
}
