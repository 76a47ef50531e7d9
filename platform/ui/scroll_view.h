#pragma once
// The scroll view: a clipping panel whose node moves its content under a drag, with momentum
// after the release and a spring back inside the clip area.
//
// Layout: the ScrollView sits on the node that carries the clipping Panel; the content lies
// below that node. Moving the view (MoveRelative) moves the node by v and the panel's clip
// offset by -v, so the clip area stays where it is on the screen while the content slides;
// every move runs the panel's onClipMove (the row recycler wraps its rows there). Keep the
// scroll view node unrotated with a scale of 1.
//
// Touches: a drag on the view's own hit area, on a DragScrollView of a row, or on any widget
// below it whose node has no drag handler of its own (ui_input.h) drags the view along its
// movement axis. While restrictWithinPanel is on with MomentumAndSpring, a drag past the end
// moves at half speed and the release springs back so that the content lies within the clip
// area. Touching the view stops its momentum and spring.
//
// Moving by itself (momentum and spring) happens in the late-update phase; onMomentumMove runs
// after each such step. The spring ends exactly on its target.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/engine/math_types.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

class Panel;

class ScrollView : public UiBehaviour {
public:
    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    Movement movement = Movement::Vertical;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    // No dragging along an axis whose content fits in the clip area.
    bool disableDragIfFits = false;
    // The share of its speed that momentum keeps after one second (0..1).
    float momentumDeceleration = 0.135f;
    // How fast the spring closes the gap (per second).
    float springStrength = 13.0f;

    CallbackList<> onDragStarted{"ScrollView.onDragStarted"};
    CallbackList<> onDragFinished{"ScrollView.onDragFinished"};
    CallbackList<> onMomentumMove{"ScrollView.onMomentumMove"};
    CallbackList<> onStoppedMoving{"ScrollView.onStoppedMoving"};

    // The clipping panel on the same node (null when there is none).
    Panel* GetPanel() const;
    // The bounds of the content's widgets in the scroll view node's local space (centre and
    // extents; zero when there is no content).
    Bounds GetBounds() const;
    // The content is larger than the clip area along that axis.
    bool ShouldMoveHorizontally() const;
    bool ShouldMoveVertically() const;

    // Moves the node by v (its parent's space) and the clip offset by -v.
    void MoveRelative(const Vector3& v);
    // Moves by a world (UI space) vector.
    void MoveAbsolute(const Vector3& worldDelta);
    // Moves the content so that it lies within the clip area (inner region) along the axes it
    // may move on; instantly, or with the spring. Content smaller than the clip area is aligned
    // to its top (left). Returns whether a move was needed.
    bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
    // The offset RestrictWithinBounds would apply (zero along axes the view does not move on).
    Vector3 ConstraintOffset(bool horizontal = true, bool vertical = true) const;

    // Springs to a local position; the spring ends exactly there.
    void SpringTo(const Vector3& localPosition);
    void DisableSpring();
    bool IsSpringing() const { return springing_; }
    // Momentum and spring stopped.
    void StopMoving();
    bool IsDragging() const { return dragging_; }
    bool IsPressed() const { return pressed_; }
    Vector3 Velocity() const { return velocity_; }

    // The touch interface, also used by drag forwarders.
    void Press(bool pressed);
    void BeginDrag();
    void Drag(const Vector2& uiDelta);
    void EndDrag();

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDragStart(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnDragEnd(const PointerEventData& e) override;

protected:
    // Overrides must call the base.
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    bool MovesX() const { return movement != Movement::Vertical; }
    bool MovesY() const { return movement != Movement::Horizontal; }
    void MoveTo(const Vector3& localPosition);
    Vector3 ReleaseVelocity() const;

    bool pressed_ = false;
    bool dragging_ = false;
    bool springing_ = false;
    Vector3 springTarget_;
    Vector3 velocity_;
    struct Sample {
        double time;
        Vector3 delta;
    };
    std::array<Sample, 16> samples_{};
    std::size_t sampleCount_ = 0;
    std::size_t sampleNext_ = 0;
    double dragStartTime_ = 0;
    std::int64_t releaseFrame_ = -1;
};

// Forwards the drags of its node (a list row) to a scroll view: the one set, else the nearest
// ScrollView above its node at the time of the touch.
class DragScrollView : public UiBehaviour {
public:
    void SetScrollView(ScrollView* view) { scrollView_ = view; }
    ScrollView* Target() const;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDragStart(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnDragEnd(const PointerEventData& e) override;

private:
    Handle<ScrollView> scrollView_;
    Handle<ScrollView> active_;  // the view of the touch in progress
};

}  // namespace platform::ui
