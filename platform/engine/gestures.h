#pragma once
// Touch gestures on the world (the board): one touch at a time, with the node picked at
// touch-down.
//
// At touch-down the topmost enabled world collider under the touch is picked (collider.h;
// the UI layer is ignored, so the UI's input blocker never hides the board from it). That
// node is reported with every event of the touch, wherever the finger goes and even when its
// collider is switched off meanwhile (it reads as null once the node is destroyed).
//
// Events of one touch, in the gestures phase of each frame (after the UI's touch routing):
//   Frame         once per frame before that frame's events, for a touch that began in an
//                 earlier frame (also in the frame it lifts): the place to sample speeds
//   TouchStart    once, at touch-down
//   DragStart     once, when the touch has moved Input::DragThresholdPixels() from its start
//   TouchHeld     every frame while the finger is down (also the frame the touch started),
//                 and at the lift when the finger is elsewhere than at the last TouchHeld
//                 (moves and the lift in the same frame, a whole drag in one stalled frame)
//   DragEnd       at the lift, when a drag started, BEFORE TouchRelease
//   TouchRelease  at the lift
//   AnyRelease    after TouchRelease, for every lift (UI touches included: every touch is
//                 also a gesture touch)
// Positions: the event's screen position (pixels, bottom-left origin) and the same point in
// the world through the main camera (z = the camera's z).
//
// Handlers are called in subscription order over a snapshot: a handler may subscribe or
// unsubscribe (itself too); one added meanwhile waits for the next event, one removed
// meanwhile is skipped. An exception escaping a handler is logged as an error; the others run.
//
// WorldPointerTarget components on a collider's node receive pointer events for it: down
// (and enter) when the touch picks the node, enter / exit as the pressed finger moves over
// colliders, up on the pressed node at the lift, and click when the lift is over the node
// that was pressed.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"

namespace platform {

class Node;

enum class GestureKind { Frame, TouchStart, TouchHeld, DragStart, DragEnd, TouchRelease, AnyRelease };

struct Gesture {
    GestureKind kind = GestureKind::Frame;
    Node* picked = nullptr;       // the node picked at touch-down (null: none, or destroyed)
    Vector2 screenPosition;       // this event's position
    Vector3 worldPosition;        // screenPosition through the main camera
    Vector2 startScreenPosition;  // where the touch began
    bool dragStarted = false;
};

class Gestures {
public:
    using Handler = std::function<void(const Gesture&)>;
    using SubscriptionId = std::uint64_t;

    // Raises ArgumentNullException for an empty handler.
    static SubscriptionId Subscribe(GestureKind kind, Handler handler);
    // False when there was no such subscription.
    static bool Unsubscribe(SubscriptionId id);
    static std::size_t SubscriptionCount(GestureKind kind);

    // The node of the topmost enabled world collider under a screen point, or null.
    static Node* Pick(const Vector2& screen);

    // A touch is in progress (down and not yet lifted).
    static bool TouchActive();
    // The node picked for the touch in progress (null when none).
    static Node* CurrentPicked();
    static bool DragActive();

    // Forgets the touch in progress without events (Input::Reset calls it).
    static void Reset();
};

// Unsubscribes when it goes out of scope (or on Release).
class GestureSubscription {
public:
    GestureSubscription() = default;
    GestureSubscription(GestureKind kind, Gestures::Handler handler) : id_(Gestures::Subscribe(kind, std::move(handler))) {}
    ~GestureSubscription() { Release(); }
    GestureSubscription(GestureSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GestureSubscription& operator=(GestureSubscription&& o) noexcept {
        if (this != &o) {
            Release();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    GestureSubscription(const GestureSubscription&) = delete;
    GestureSubscription& operator=(const GestureSubscription&) = delete;
    void Release() {
        if (id_) Gestures::Unsubscribe(id_);
        id_ = 0;
    }
    bool Active() const { return id_ != 0; }

private:
    Gestures::SubscriptionId id_ = 0;
};

// Derive to receive pointer events for the colliders of the component's node.
class WorldPointerTarget : public Component {
public:
    virtual void OnPointerDown(const Gesture& g) {}
    virtual void OnPointerEnter(const Gesture& g) {}
    virtual void OnPointerExit(const Gesture& g) {}
    virtual void OnPointerUp(const Gesture& g) {}
    virtual void OnPointerClick(const Gesture& g) {}

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
