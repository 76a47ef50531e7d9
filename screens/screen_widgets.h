#pragma once
// Small builders of widget nodes for the screens' and popups' layouts (scenes are built in
// code here).
//
//   platform::ui::Sprite* frame = screens::AddSprite(popupNode, "Frame", {560, 420});
//   platform::ui::Label* title = screens::AddLabel(frame->node(), "Title", "@UI_POPUP_SHOP", {0, 150, 0});
//   platform::ui::Button* close = screens::AddButton(frame->node(), "BtnClose", "@UI_CLOSE", {240, 80}, {0, -150, 0});
#include <string>

#include "platform/engine/math_types.h"
#include "platform/ui/sprite.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class Sprite;
}  // namespace platform::ui

namespace screens {

// The shipped art the builders draw with, and the slice borders it is made for.
inline const platform::ui::SpriteArt kPanelArt{"ui", "panel"};
inline constexpr float kPanelBorder = 32.0f;
inline const platform::ui::SpriteArt kButtonArt{"ui", "button"};
inline constexpr float kButtonBorder = 28.0f;

// A sprite node of that size under parent, at a local position, showing the art sliced with
// that border (0: stretched whole).
platform::ui::Sprite* AddSprite(platform::Node* parent, const std::string& name, const platform::ui::SpriteArt& art,
                                float border, platform::Vector2 size, platform::Vector3 position = {},
                                int depth = 0);
// The same with the panel art (popup frames, cards).
platform::ui::Sprite* AddSprite(platform::Node* parent, const std::string& name, platform::Vector2 size,
                                platform::Vector3 position = {}, int depth = 0);
// A full-screen plain rectangle of black at that alpha (no art) that takes the touches that
// would reach what lies below it.
platform::ui::Sprite* AddScreenCover(platform::Node* parent, const std::string& name, float alpha, int depth = 0);
// A label showing a localization key (empty: no text).
platform::ui::Label* AddLabel(platform::Node* parent, const std::string& name, const std::string& key,
                              platform::Vector3 position = {}, int depth = 1);
// A button on the button art, with a caption label of that key below it (none for an empty key).
platform::ui::Button* AddButton(platform::Node* parent, const std::string& name, const std::string& captionKey,
                                platform::Vector2 size, platform::Vector3 position = {}, int depth = 1);

}  // namespace screens
