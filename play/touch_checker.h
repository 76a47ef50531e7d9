#pragma once
// The touch router of the board: turns the gesture layer's events (platform/engine/gestures.h)
// into calls on the one node the player touched. A node registers up to five actions (touch
// start, held, release, drag start, drag end); one touch is followed at a time. While the
// finger is down the router samples its speed once a frame (world units per second) and hands
// the mean of the last five samples to the drag-end action as the flick force.
//
// Block objects and board coins register through the BlockTouchRouter seam, which an enabled
// TouchChecker installs for itself. The play screens switch routing on while no popup is open
// and off while one is (SetActive, every frame).
//
// A touch cut off by routing going off, or by its node's registrations being removed, is ended
// at once: an open drag ends with zero force, then the release is delivered, so no block stays
// held and the board never locks up waiting for a release that will not come. Main thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/gestures.h"
#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "play/block_movement.h"

class TouchChecker : public platform::Component {
public:
    using PositionAction = std::function<void(const platform::Vector3&)>;
    using Action = std::function<void()>;
    using ForceAction = std::function<void(const platform::Vector2&)>;

    static constexpr std::size_t kSpeedSamples = 5;

    // The first enabled router, or null.
    static TouchChecker* instance();

    // Each add keeps a node's first registration; each remove ignores a node without one.
    void AddCallback_TouchStart(platform::Node* node, PositionAction action);
    void AddCallback_TouchDown(platform::Node* node, PositionAction action);
    void AddCallback_TouchUp(platform::Node* node, PositionAction action);
    void AddCallback_DragStart(platform::Node* node, Action action);
    void AddCallback_DragEnd(platform::Node* node, ForceAction action);
    void RemoveCallback_TouchStart(platform::Node* node);
    void RemoveCallback_TouchDown(platform::Node* node);
    void RemoveCallback_TouchUp(platform::Node* node);
    void RemoveCallback_DragStart(platform::Node* node);
    void RemoveCallback_DragEnd(platform::Node* node);

    void SetActive(bool enabled);
    bool IsTurnOff() const { return !turnOn; }
    // The pointer's screen position through the main camera (depth 0).
    static platform::Vector3 GetTouchPos();
    // The mean of the sampled speeds; zero without samples.
    platform::Vector2 GetDragForce() const;

    platform::Node* TouchTarget() const { return touchTarget.Get(); }
    platform::Node* DragTarget() const { return dragTarget.Get(); }
    std::size_t SampleCount() const { return dragForceQueue.size(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnFrame(const platform::Gesture& g);
    void OnTouchStart(const platform::Gesture& g);
    void OnTouchHeld(const platform::Gesture& g);
    void OnTouchRelease(const platform::Gesture& g);
    void OnDragStart(const platform::Gesture& g);
    void OnDragEnd(const platform::Gesture& g);
    // Ends the touch in progress without a finger: drag end with zero force, then the release.
    void EndInterruptedTouch();
    // The node's registrations went away: its touch is forgotten without calls.
    void ForgetTarget(platform::Node* node);

    std::unordered_map<platform::Node*, PositionAction> onTouchStart, onTouchDown, onTouchUp;
    std::unordered_map<platform::Node*, Action> onDragStart;
    std::unordered_map<platform::Node*, ForceAction> onDragEnd;
    std::deque<platform::Vector2> dragForceQueue;
    platform::Handle<platform::Node> touchTarget, dragTarget;
    platform::Vector3 touchPosOld;
    bool turnOn = true;

    platform::GestureSubscription subFrame_, subStart_, subHeld_, subRelease_, subDragStart_, subDragEnd_;
    std::shared_ptr<BlockTouchRouter> seam_;
};
