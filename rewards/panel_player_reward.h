#pragma once
// The announcement of a character the player has obtained (playerReward): its picture with
// open and closed eyes and its condition text. Set grants the character (a character already
// owned, such as one just bought, is only shown). OK also selects it as the player block;
// Close leaves the selection as it is. Both close the popup without its tween.
//
// Layout: assets/layouts/popup_player_reward.json (the picture with its eyes, the condition
// text, OK "select", Close).
#include <cstdint>

#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class Sprite;
class Texture;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelPlayerReward : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnOK, btnClose;
    platform::Handle<platform::ui::Texture> texture;
    platform::Handle<platform::ui::Sprite> imgEyeOpen, imgEyeClose;
    platform::Handle<platform::ui::Label> lblCondition;
    std::int32_t playerID = -1;

    void Init(Korvo::PopupType type) override;
    // Shows and grants one character.
    void Set(std::int32_t id);
    void OnClick_OK();
    void OnClick_Close();
};

PopupBase* BuildPanelPlayerReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of playerReward (5).
void RegisterPlayerRewardPopup();
