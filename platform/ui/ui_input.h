#pragma once
// UI touch routing.
//
// A touch-down goes to the topmost UI target under it, by the draw order (panel depth, widget
// depth, tree order): a widget that is a raycast target, or any widget whose node carries an
// enabled UiBehaviour. Widgets outside their panels' clip rectangles are not hit. The target
// found at touch-down keeps the touch until the lift, and that target swallows it: nothing
// below it sees the touch (so an active InputBlocker above everything takes every UI touch).
//
// Events, to the enabled UiBehaviours on the pressed node:
//   OnPointerDown                 at touch-down
//   OnDragStart / OnDrag / OnDragEnd  once the touch moved Input::DragThreshold() UI units;
//                                 they go to the pressed node when one of its behaviours
//                                 HandlesDrag(), else to the nearest ancestor whose does (so a
//                                 drag on a button in a list scrolls the list)
//   OnPointerUp                   at the lift (after OnDragEnd)
//   OnPointerClick                at the lift when no drag started and the lift is over the
//                                 pressed node (the topmost target there)
// Runs in the gestures phase before the board gestures. An exception escaping a handler is
// logged as an error.
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"

namespace platform {
class Node;
}

namespace platform::ui {

class Widget;

struct PointerEventData {
    Vector2 screenPosition;   // this event, pixels
    Vector2 uiPosition;       // this event, UI units
    Vector2 pressUiPosition;  // where the touch began
    Vector2 uiDelta;          // drag events: movement since the previous drag event
    Vector2 totalUiDelta;     // movement since the touch began
    bool dragging = false;
    Node* pressed = nullptr;  // the node that took the touch
};

// Derive to receive UI touches on the component's node. The widget on the same node is the hit
// area (a plain Widget serves as an invisible one); a behaviour on a node without a widget only
// receives drags bubbling up from below.
class UiBehaviour : public Component {
public:
    virtual void OnPointerDown(const PointerEventData& e) {}
    virtual void OnPointerUp(const PointerEventData& e) {}
    virtual void OnPointerClick(const PointerEventData& e) {}
    virtual bool HandlesDrag() const { return false; }
    virtual void OnDragStart(const PointerEventData& e) {}
    virtual void OnDrag(const PointerEventData& e) {}
    virtual void OnDragEnd(const PointerEventData& e) {}

protected:
    // Overrides must call the base.
    void OnCreate() override;
};

struct UiHit {
    Node* node = nullptr;
    Widget* widget = nullptr;
    explicit operator bool() const { return node != nullptr; }
};

class UiInput {
public:
    // The topmost UI target under a point.
    static UiHit HitTest(const Vector2& screen);
    static UiHit HitTestUi(const Vector2& uiPoint);

    // The node holding the touch in progress (null: none, or the touch hit no UI target).
    static Node* PressedNode();
    static Node* DragNode();
    static bool Dragging();

    // Forgets the touch in progress without events (Input::Reset calls it).
    static void Reset();
};

}  // namespace platform::ui
