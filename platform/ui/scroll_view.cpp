#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_walk.h"
#include "platform/ui/widget.h"

namespace platform::ui {
namespace {

constexpr float kEpsilon = 0.001f;
constexpr float kStopSpeed = 10.0f;        // UI units per second
constexpr float kSpringSnap = 0.5f;        // UI units
constexpr float kOvershootBrake = 1e-4f;   // share of the speed kept per second past the end
constexpr double kVelocityWindow = 0.1;    // seconds

bool NonZero(float v) { return std::fabs(v) > kEpsilon; }

float SafeInverse(float s) { return s == 0.0f ? 0.0f : 1.0f / s; }

}  // namespace

Panel* ScrollView::GetPanel() const { return node() ? node()->GetComponent<Panel>() : nullptr; }

Bounds ScrollView::GetBounds() const {
    Bounds b;
    const Node* n = node();
    if (!n) return b;
    bool any = false;
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    auto visit = [&](Node*, Widget* w, const Affine2& m, const detail::PanelFrame&, float, std::uint32_t) {
        if (w->FullScreen()) return;
        const Rect r = TransformRect(m, w->LocalRect());
        if (!any) {
            xmin = r.x;
            ymin = r.y;
            xmax = r.XMax();
            ymax = r.YMax();
            any = true;
            return;
        }
        xmin = std::min(xmin, r.x);
        ymin = std::min(ymin, r.y);
        xmax = std::max(xmax, r.XMax());
        ymax = std::max(ymax, r.YMax());
    };
    for (std::size_t i = 0; i < n->ChildCount(); ++i) {
        detail::WalkState st;
        detail::PanelFrame pf;
        detail::WalkNode(n->Child(i), Affine2{}, pf, 1.0f, st, visit);
    }
    if (!any) return b;
    b.center = {(xmin + xmax) * 0.5f, (ymin + ymax) * 0.5f, 0.0f};
    b.extents = {(xmax - xmin) * 0.5f, (ymax - ymin) * 0.5f, 0.0f};
    return b;
}

bool ScrollView::ShouldMoveHorizontally() const {
    const Panel* p = GetPanel();
    if (!p) return true;
    return GetBounds().Size().x > p->InnerClipRegion().width + kEpsilon;
}

bool ScrollView::ShouldMoveVertically() const {
    const Panel* p = GetPanel();
    if (!p) return true;
    return GetBounds().Size().y > p->InnerClipRegion().height + kEpsilon;
}

void ScrollView::MoveRelative(const Vector3& v) {
    Node* n = node();
    if (!n) return;
    n->SetLocalPosition(n->LocalPosition() + v);
    if (Panel* p = GetPanel()) {
        const Vector3 s = n->LocalScale();
        p->SetClipOffset(p->ClipOffset() - Vector2{v.x * SafeInverse(s.x), v.y * SafeInverse(s.y)});
    }
}

void ScrollView::MoveTo(const Vector3& target) {
    Node* n = node();
    if (!n) return;
    const Vector3 v = target - n->LocalPosition();
    n->SetLocalPosition(target);
    if (Panel* p = GetPanel()) {
        const Vector3 s = n->LocalScale();
        p->SetClipOffset(p->ClipOffset() - Vector2{v.x * SafeInverse(s.x), v.y * SafeInverse(s.y)});
    }
}

void ScrollView::MoveAbsolute(const Vector3& worldDelta) {
    Node* n = node();
    if (!n) return;
    const Node* parent = n->Parent();
    if (!parent) {
        MoveRelative(worldDelta);
        return;
    }
    MoveRelative(parent->InverseTransformPoint(worldDelta) - parent->InverseTransformPoint(Vector3::Zero()));
}

Vector3 ScrollView::ConstraintOffset(bool horizontal, bool vertical) const {
    const Panel* p = GetPanel();
    const Node* n = node();
    if (!p || !n) return {};
    const Bounds b = GetBounds();
    if (b.extents.x == 0.0f && b.extents.y == 0.0f) return {};
    const ClipRegion c = p->InnerClipRegion();
    const float cminx = c.x - c.width * 0.5f, cmaxx = c.x + c.width * 0.5f;
    const float cminy = c.y - c.height * 0.5f, cmaxy = c.y + c.height * 0.5f;
    const Vector3 bmin = b.Min(), bmax = b.Max();
    Vector3 off;
    if (horizontal && MovesX()) {
        if (bmax.x - bmin.x <= c.width)
            off.x = cminx - bmin.x;
        else if (bmin.x > cminx)
            off.x = cminx - bmin.x;
        else if (bmax.x < cmaxx)
            off.x = cmaxx - bmax.x;
    }
    if (vertical && MovesY()) {
        if (bmax.y - bmin.y <= c.height)
            off.y = cmaxy - bmax.y;
        else if (bmax.y < cmaxy)
            off.y = cmaxy - bmax.y;
        else if (bmin.y > cminy)
            off.y = cminy - bmin.y;
    }
    const Vector3 s = n->LocalScale();
    return {off.x * s.x, off.y * s.y, 0.0f};
}

bool ScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    const Vector3 off = ConstraintOffset(horizontal, vertical);
    if (!NonZero(off.x) && !NonZero(off.y)) return false;
    Node* n = node();
    const Vector3 target = n->LocalPosition() + off;
    if (instant) {
        velocity_ = {};
        springing_ = false;
        MoveTo(target);
    } else {
        SpringTo(target);
    }
    return true;
}

void ScrollView::SpringTo(const Vector3& localPosition) {
    velocity_ = {};
    springTarget_ = localPosition;
    springing_ = true;
}

void ScrollView::DisableSpring() { springing_ = false; }

void ScrollView::StopMoving() {
    velocity_ = {};
    springing_ = false;
}

void ScrollView::Press(bool pressed) {
    if (pressed) {
        StopMoving();
        pressed_ = true;
        return;
    }
    if (!pressed_) return;
    pressed_ = false;
    if (!dragging_ && restrictWithinPanel) RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
}

void ScrollView::BeginDrag() {
    if (dragging_) return;
    if (!pressed_) Press(true);
    StopMoving();
    dragging_ = true;
    sampleCount_ = sampleNext_ = 0;
    dragStartTime_ = Time::UnscaledElapsedTime();
    onDragStarted.Invoke();
}

void ScrollView::Drag(const Vector2& uiDelta) {
    if (!dragging_) BeginDrag();
    Node* n = node();
    if (!n) return;
    Vector3 d{uiDelta.x, uiDelta.y, 0.0f};
    if (const Node* parent = n->Parent()) d = parent->InverseTransformPoint(d) - parent->InverseTransformPoint(Vector3::Zero());
    d.z = 0.0f;
    if (!MovesX()) d.x = 0.0f;
    if (!MovesY()) d.y = 0.0f;
    if (disableDragIfFits) {
        if (d.x != 0.0f && !ShouldMoveHorizontally()) d.x = 0.0f;
        if (d.y != 0.0f && !ShouldMoveVertically()) d.y = 0.0f;
    }
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
        const Vector3 off = ConstraintOffset();
        if (NonZero(off.x)) d.x *= 0.5f;
        if (NonZero(off.y)) d.y *= 0.5f;
    }
    if (d.x == 0.0f && d.y == 0.0f) return;
    MoveRelative(d);
    samples_[sampleNext_] = {Time::UnscaledElapsedTime(), d};
    sampleNext_ = (sampleNext_ + 1) % samples_.size();
    sampleCount_ = std::min(sampleCount_ + 1, samples_.size());
}

Vector3 ScrollView::ReleaseVelocity() const {
    const double now = Time::UnscaledElapsedTime();
    Vector3 sum;
    for (std::size_t i = 0; i < sampleCount_; ++i)
        if (samples_[i].time >= now - kVelocityWindow - 1e-9) sum += samples_[i].delta;
    double span = std::min(kVelocityWindow, now - dragStartTime_);
    span = std::max({span, static_cast<double>(Time::UnscaledDeltaTime()), 1.0 / 120.0});
    return sum / static_cast<float>(span);
}

void ScrollView::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    pressed_ = false;
    velocity_ = dragEffect == DragEffect::None ? Vector3{} : ReleaseVelocity();
    releaseFrame_ = Time::FrameCount();
    onDragFinished.Invoke();
    if (restrictWithinPanel) {
        const Vector3 off = ConstraintOffset();
        if (NonZero(off.x) || NonZero(off.y)) {
            velocity_ = {};
            RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
        }
    }
    if (velocity_.Magnitude() < kStopSpeed && !springing_) {
        velocity_ = {};
        onStoppedMoving.Invoke();
    }
}

void ScrollView::OnPointerDown(const PointerEventData&) { Press(true); }
void ScrollView::OnPointerUp(const PointerEventData&) { Press(false); }
void ScrollView::OnDragStart(const PointerEventData&) { BeginDrag(); }
void ScrollView::OnDrag(const PointerEventData& e) { Drag(e.uiDelta); }
void ScrollView::OnDragEnd(const PointerEventData&) { EndDrag(); }

void ScrollView::OnLateUpdate() {
    const float dt = Time::UnscaledDeltaTime();
    if (!(dt > 0.0f) || dragging_ || pressed_) return;
    Node* n = node();
    if (!n) return;
    if (springing_) {
        const Vector3 pos = n->LocalPosition();
        const float t = 1.0f - std::exp(-std::max(springStrength, 0.0f) * dt);
        Vector3 next = pos + (springTarget_ - pos) * t;
        const bool done = Vector3::Distance(next, springTarget_) < kSpringSnap || !(springStrength > 0.0f);
        if (done) next = springTarget_;
        MoveTo(next);
        if (done) springing_ = false;
        onMomentumMove.Invoke();
        if (done && !springing_) onStoppedMoving.Invoke();
        return;
    }
    if (velocity_.x == 0.0f && velocity_.y == 0.0f) return;
    if (Time::FrameCount() == releaseFrame_) return;  // the release frame already moved
    MoveRelative(velocity_ * dt);
    const float keep = std::clamp(momentumDeceleration, 0.0f, 1.0f);
    velocity_ *= std::pow(keep, dt);
    const bool out = restrictWithinPanel && [&] {
        const Vector3 off = ConstraintOffset();
        return NonZero(off.x) || NonZero(off.y);
    }();
    if (out) velocity_ *= std::pow(kOvershootBrake, dt);
    onMomentumMove.Invoke();
    if (velocity_.Magnitude() < kStopSpeed) {
        velocity_ = {};
        if (!(restrictWithinPanel && RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring)))
            onStoppedMoving.Invoke();
    }
}

void ScrollView::OnDisable() {
    StopMoving();
    pressed_ = false;
    dragging_ = false;
}

// --- DragScrollView ---

ScrollView* DragScrollView::Target() const {
    if (ScrollView* v = scrollView_.Get()) return v;
    return node() ? node()->GetComponentInParent<ScrollView>() : nullptr;
}

void DragScrollView::OnPointerDown(const PointerEventData&) {
    active_ = Target();
    if (ScrollView* v = active_.Get()) v->Press(true);
}

void DragScrollView::OnPointerUp(const PointerEventData&) {
    if (ScrollView* v = active_.Get()) v->Press(false);
    active_.Reset();
}

void DragScrollView::OnDragStart(const PointerEventData&) {
    if (!active_) active_ = Target();
    if (ScrollView* v = active_.Get()) v->BeginDrag();
}

void DragScrollView::OnDrag(const PointerEventData& e) {
    if (ScrollView* v = active_.Get()) v->Drag(e.uiDelta);
}

void DragScrollView::OnDragEnd(const PointerEventData&) {
    if (ScrollView* v = active_.Get()) v->EndDrag();
}

}  // namespace platform::ui
