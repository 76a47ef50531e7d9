#include "platform/ui/button.h"

#include <algorithm>

#include "platform/engine/node.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace platform::ui {

// --- Button ---

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
    UpdateLook();
}

void Button::Click() {
    if (!interactable_ || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = interactable_;
    UpdateLook();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    UpdateLook();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnDisable() {
    pressed_ = false;
    UpdateLook();
}

Widget* Button::TargetWidget() const {
    if (Widget* w = target_.Get()) return w;
    return node() ? node()->GetComponent<Widget>() : nullptr;
}

void Button::UpdateLook() {
    const Look want = !interactable_ ? Look::Disabled : (pressed_ ? Look::Pressed : Look::Normal);
    if (want == look_) return;
    Widget* w = TargetWidget();
    if (!w) {
        look_ = want;
        return;
    }
    auto* sprite = dynamic_cast<Sprite*>(w);
    if (look_ == Look::Normal) {
        normalColor_ = w->GetColor();
        if (sprite) normalSprite_ = sprite->SpriteName();
    }
    look_ = want;
    auto tint = [&](const Color& f) {
        return Color{normalColor_.r * f.r, normalColor_.g * f.g, normalColor_.b * f.b, normalColor_.a * f.a};
    };
    switch (want) {
        case Look::Normal:
            w->SetColor(normalColor_);
            if (sprite) sprite->SetSpriteName(normalSprite_);
            break;
        case Look::Pressed:
            w->SetColor(tint(pressedTint));
            if (sprite) sprite->SetSpriteName(pressedSprite.empty() ? normalSprite_ : pressedSprite);
            break;
        case Look::Disabled:
            w->SetColor(tint(disabledTint));
            if (sprite) sprite->SetSpriteName(disabledSprite.empty() ? normalSprite_ : disabledSprite);
            break;
    }
}

// --- Toggle ---

namespace {
std::vector<Toggle*>& Toggles() {
    static auto* t = new std::vector<Toggle*>();
    return *t;
}
}  // namespace

void Toggle::SetValue(bool value, bool notify) {
    std::vector<Handle<Toggle>> changed;
    if (value && group != 0) {
        for (Toggle* t : Toggles())
            if (t != this && t->group == group && t->value_) {
                t->value_ = false;
                t->Show();
                changed.emplace_back(t);
            }
    }
    if (value_ != value) {
        value_ = value;
        Show();
        changed.emplace_back(this);
    }
    if (!notify) return;
    for (auto& h : changed)
        if (Toggle* t = h.Get()) t->onChange.Invoke(t->value_);
}

void Toggle::SetCheckmark(Node* checkmark) {
    checkmark_ = checkmark;
    Show();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!interactable_) return;
    if (group != 0 && value_) return;
    SetValue(!value_);
}

void Toggle::OnEnable() {
    Toggles().push_back(this);
    Show();
}

void Toggle::OnDisable() {
    auto& t = Toggles();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void Toggle::Show() {
    if (Node* c = checkmark_.Get()) c->SetActive(value_);
}

}  // namespace platform::ui
