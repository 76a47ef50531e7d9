#pragma once
// The world-space sprite button with a hover look and double click, and the decor of the
// lobby layout: two movers that scroll a node endlessly to the left, the lobby button panel
// and the notch-offset holder.
//
// Button sits on a node with a BoxCollider2D (its pointer events come from the board's touch
// picking, gestures.h) and a platform::ui::Sprite that stands for its sprite renderer: the
// hover and normal looks are sprite names shown on it.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/gestures.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform::ui {
class Button;
class Sprite;
}  // namespace platform::ui

class Button : public platform::WorldPointerTarget {
public:
    using ButtonClick = std::function<void()>;

    // Two releases closer than this make a double click.
    static constexpr float kDoubleClickSeconds = 0.3f;

    // Time of the last release (game seconds); -1 after a double click.
    float doubleClickStart = 0.0f;
    // May be empty.
    ButtonClick OnButtonClick;
    ButtonClick OnDoubleClick;
    // Sprite names: shown while pressed or hovered, and otherwise.
    std::string Hoverimg;
    std::string Normalimg;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown(const platform::Gesture& g) override;
    void OnPointerEnter(const platform::Gesture& g) override;
    void OnPointerExit(const platform::Gesture& g) override;
    void OnPointerUp(const platform::Gesture& g) override;
    void OnPointerClick(const platform::Gesture& g) override;

private:
    platform::ui::Sprite* Renderer() const;
    void ShowHover();
    void BackToNormal();
};

// Moves its node left at `speed` units per second after each frame's updates; below maxL it
// jumps back to (maxR, 0, 0).
class LobbyMover : public platform::Component {
public:
    float maxR = 0.0f;
    float maxL = 0.0f;
    float speed = 30.0f;
    platform::Vector3 speedVector;
    platform::Handle<platform::Node> tf;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

class LobbyBeltMover : public LobbyMover {
public:
    LobbyBeltMover() { maxL = -81.0f; }
};

class LobbyFlonkMover : public LobbyMover {
public:
    platform::Handle<platform::ui::Sprite> sprFlonk;
    LobbyFlonkMover() {
        maxR = 1439.0f;
        maxL = -1024.0f;
    }
};

// Holds the normal and the notch offset of a panel; applies neither.
class PanelIphoneNotchCheck : public platform::Component {
public:
    platform::Vector3 posNormal{0.0f, 0.0f, 0.0f};
    platform::Vector3 posNotch{0.0f, -72.0f, 0.0f};
};

// The lobby's button panel: its buttons only name their handler to the debug log.
class PanelLobby : public platform::Component {
public:
    platform::Handle<platform::ui::Button> btnPlay;
    platform::Handle<platform::ui::Button> btnAchievement;
    platform::Handle<platform::ui::Button> btnSettings;
    platform::Handle<platform::ui::Button> btnShop;
    platform::Handle<platform::ui::Button> btnReview;

    void Init();
};
