#pragma once
// Buttons and toggles. Their hit area is the widget on their node (a Sprite, or a plain Widget
// for an invisible area).
//
//   btn->SetOnClick([this] { OnClick_Next(); }, this);   // the click list becomes this handler
//   btn->SetInteractable(false);                          // still takes touches, never clicks
//
// A click is a touch that starts and ends on the button without becoming a drag (ui_input.h).
// The click list walks a snapshot: a handler may replace the list, close popups, and so on.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Node;
}

namespace platform::ui {

class Widget;

class Button : public UiBehaviour {
public:
    CallbackList<> onClick{"Button.onClick"};

    // Replaces the click list by one handler.
    void SetOnClick(std::function<void()> handler, const Object* owner = nullptr) {
        onClick.Set(std::move(handler), owner);
    }
    CallbackId AddOnClick(std::function<void()> handler, const Object* owner = nullptr) {
        return onClick.Add(std::move(handler), owner);
    }

    // A button that is not interactable takes touches but never clicks, and shows its disabled
    // look.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return pressed_; }

    // Runs the click list as a click would (nothing when not interactable or not active).
    void Click();

    // The look: the widget that changes (the node's own widget when none is set), the colour
    // factors of the pressed and disabled states, and optional sprite names for those states
    // (for a Sprite target). The normal look is what the widget showed before a state changed.
    void SetTarget(Widget* target) { target_ = target; }
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.5f, 0.5f, 0.5f, 1.0f};
    std::string pressedSprite;
    std::string disabledSprite;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    // Overrides must call the base.
    void OnDisable() override;

private:
    enum class Look { Normal, Pressed, Disabled };
    Widget* TargetWidget() const;
    void UpdateLook();

    bool interactable_ = true;
    bool pressed_ = false;
    Handle<Widget> target_;
    Look look_ = Look::Normal;
    Color normalColor_;
    std::string normalSprite_;
};

// A two-state switch. Clicking flips it; in a group (group != 0) clicking an off toggle turns
// it on and the others of the group off, and clicking the one that is on changes nothing.
class Toggle : public UiBehaviour {
public:
    int group = 0;
    CallbackList<bool> onChange{"Toggle.onChange"};

    bool Value() const { return value_; }
    // Sets the value (and turns the rest of the group off when it turns on); onChange runs for
    // each toggle whose value changed, when notify is true.
    void SetValue(bool value, bool notify = true);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // Shown while on (its node is activated and deactivated).
    void SetCheckmark(Node* checkmark);

    void OnPointerClick(const PointerEventData& e) override;

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();

    bool value_ = false;
    bool interactable_ = true;
    Handle<Node> checkmark_;
};

}  // namespace platform::ui
