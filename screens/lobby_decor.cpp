#include "screens/lobby_decor.h"

#include "foundation/log_wrapper.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "platform/ui/sprite.h"

// --- Button ---

platform::ui::Sprite* Button::Renderer() const { return GetComponent<platform::ui::Sprite>(); }

void Button::OnStart() {
    if (platform::ui::Sprite* r = Renderer()) Normalimg = r->SpriteName();
}

void Button::OnUpdate() {
    platform::ui::Sprite* r = Renderer();
    if (!platform::Gestures::TouchActive() && r && !Hoverimg.empty() && r->SpriteName() == Hoverimg)
        r->SetSpriteName(Normalimg);
}

void Button::ShowHover() {
    platform::ui::Sprite* r = Renderer();
    if (r && !Hoverimg.empty()) r->SetSpriteName(Hoverimg);
}

void Button::BackToNormal() {
    platform::ui::Sprite* r = Renderer();
    if (r && !Normalimg.empty() && !Hoverimg.empty() && r->SpriteName() == Hoverimg) r->SetSpriteName(Normalimg);
}

void Button::OnPointerDown(const platform::Gesture&) { ShowHover(); }
void Button::OnPointerEnter(const platform::Gesture&) { ShowHover(); }
void Button::OnPointerExit(const platform::Gesture&) { BackToNormal(); }

void Button::OnPointerUp(const platform::Gesture&) {
    BackToNormal();
    const float now = static_cast<float>(platform::Time::ElapsedTime());
    if (now - doubleClickStart < kDoubleClickSeconds) {
        const ButtonClick action = OnDoubleClick;
        if (action) action();
        doubleClickStart = -1.0f;
    } else {
        doubleClickStart = now;
    }
}

void Button::OnPointerClick(const platform::Gesture&) {
    BackToNormal();
    const ButtonClick action = OnButtonClick;
    if (action) action();
}

// --- LobbyMover ---

void LobbyMover::OnStart() {
    tf = node();
    speedVector = {speed, 0.0f, 0.0f};
}

void LobbyMover::OnLateUpdate() {
    platform::Node* n = tf.Get();
    if (!n) return;
    platform::Vector3 p = n->LocalPosition() - speedVector * platform::Time::DeltaTime();
    if (p.x < maxL) p = {maxR, 0.0f, 0.0f};
    n->SetLocalPosition(p);
}

// --- PanelLobby ---

void PanelLobby::Init() {
    auto bind = [this](const platform::Handle<platform::ui::Button>& button, const char* name) {
        if (platform::ui::Button* b = button.Get()) b->SetOnClick([name] { LogWrapper::Log(name); }, this);
    };
    bind(btnPlay, "OnClick_Play");
    bind(btnAchievement, "OnClick_Achievement");
    bind(btnSettings, "OnClick_Settings");
    bind(btnShop, "OnClick_Shop");
    bind(btnReview, "OnClick_Review");
}
