#pragma once
// The lock-info popup (lockPlayerInfo) of a character the player does not own: its picture with
// closed eyes, its condition with the progress gauge and "(reached / needed)". A character won
// by a counter shows only that; a character bought with coins also offers the purchase (the buy
// button while the coins suffice, its disabled look while they do not, following the coins while
// the popup is open), the shop, and a rewarded video for coins while any are left today.
//
// Buying re-checks the price against the coins and that the character is not owned yet, then
// debits and grants in one store step, and only then announces the character (playerReward);
// when the announcement closes GetPlayerByCoin(id) is posted so the grid redraws the cell.
//
// Layout: assets/layouts/popup_lock_player_info.json.
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/ui/ui_types.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class ProgressBar;
class Sprite;
class Texture;
}  // namespace platform::ui

class RewardAdButton;
struct PopupCatalogEntry;

class PanelLockPlayerInfo : public PopupBase {
public:
    // The gauge while the condition is not met, and once it is.
    static constexpr platform::ui::Color GAUGE_COLOR_NORMAL{0.77254903f, 0.1764706f, 0.0f, 1.0f};
    static constexpr platform::ui::Color GAUGE_COLOR_FULL{0.0f, 0.5019608f, 0.0f, 1.0f};

    platform::Handle<platform::ui::Button> btnClose, btnBuyCancel, btnBuy, btnShop;
    platform::Handle<platform::Node> buyOff;
    platform::Handle<platform::ui::Texture> texture;
    platform::Handle<platform::ui::Sprite> imgEyeClose;
    platform::Handle<platform::ui::Label> lblCondition, lblConditionState;
    platform::Handle<platform::ui::ProgressBar> conditionBar;
    platform::Handle<platform::Node> modeNormal, modeCoin;
    platform::Handle<RewardAdButton> btnReward;
    platform::Handle<platform::ui::Label> lblAdCount;
    std::int32_t playerID = -1;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Close(bool tween) override;

    // Fills the popup for a character; called right after it opened.
    void Set(std::int32_t id);
    void SetMode(std::int32_t id);
    void SetCondition(std::int32_t id);
    void SetRewardButton(std::int32_t id);

    void OnGameEvent(Korvo::GameEventType e);
    void OnClick_Close();
    void OnClick_Buy();
    void OnClick_Shop();
    void OnClick_AD(Korvo::PuzzleRewardType rewardType);

protected:
    void OnDestroy() override;

private:
    void Subscribe(bool on);
    bool subscribed_ = false;
};

PopupBase* BuildPanelLockPlayerInfo(platform::Node* parent, const PopupCatalogEntry& entry);
