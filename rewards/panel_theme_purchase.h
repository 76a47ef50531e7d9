#pragma once
// Unlocking a theme mode or hard pack with coins. PanelThemePurchase (popup themePurchase) shows
// the mode, its number of stages and a gauge of the player's coins against its price; while the
// coins suffice the unlock button shows, otherwise a way to the shop's coin tab and a rewarded
// video for coins (as many as UserStorage::AdCountForCoin allows, a count shared with the
// character lock popup). The gauge follows the coin balance while the popup is open.
//
// The unlock re-checks the price, debits it and adds the mode to the player's modes in one
// store transaction, then shows PanelModePurchaseConfirm (popup modePurchaseConfirm), whose
// close posts PurchaseTheme(mode) for the mode buttons. A press that no longer holds (the coins
// fell short, the mode is already owned) unlocks and takes nothing. A price of 0 needs no coins:
// the gauge is full.
//
//   PopupBase* p = ScreensGameManager::Current()->OpenPopup(Korvo::PopupType::themePurchase);
//   if (auto* panel = dynamic_cast<PanelThemePurchase*>(p)) panel->Set(Korvo::ModeType::rome);
//
// Prices and video rewards come through OfferServices (rewards/offer_seams.h); names, plates and
// stage counts through PopupServices. Layouts: popup_theme_purchase.json,
// popup_mode_purchase_confirm.json.
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/ui/ui_types.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class ProgressBar;
class Sprite;
}  // namespace platform::ui

class RewardAdButton;
struct PopupCatalogEntry;

class PanelThemePurchase : public PopupBase {
public:
    static constexpr platform::ui::Color GAUGE_COLOR_NORMAL{197.0f / 255.0f, 45.0f / 255.0f, 0.0f, 1.0f};
    static constexpr platform::ui::Color GAUGE_COLOR_FULL{0.0f, 128.0f / 255.0f, 0.0f, 1.0f};

    platform::Handle<platform::ui::Button> btnClose, btnBuy, btnShop;
    platform::Handle<platform::Node> buyOff;
    platform::Handle<platform::ui::Sprite> imgTheme;
    platform::Handle<platform::ui::Label> lblThemeName, lblCondition, lblConditionState, lblStageCount, lblAdCount;
    platform::Handle<platform::ui::ProgressBar> conditionBar;
    platform::Handle<RewardAdButton> btnReward;
    platform::Handle<platform::Node> marksTheme, marksHard;
    Korvo::ModeType stageType = Korvo::ModeType::none;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Close(bool tween) override;
    void OnDestroy() override;

    // Fills the popup for a mode; called by the opener right after opening.
    void Set(Korvo::ModeType mode);
    void SetMode(Korvo::ModeType mode);
    void SetMarks(Korvo::ModeType mode);
    void SetCondition(Korvo::ModeType mode);
    void SetRewardButton();
    // The gauge's value: coins against the price, 0..1 (full for a price of 0).
    static float GaugeValue(std::int32_t coins, std::int32_t price);

    void OnClick_Close();
    // Unlocks the mode when the coins still cover its price; returns whether it did.
    bool OnClick_Buy();
    void OnClick_Shop();
    void OnClick_AD(Korvo::PuzzleRewardType rewardType);

private:
    void OnGameEvent(Korvo::GameEventType e);
    void Refresh();
    bool subscribed_ = false;
};

class PanelModePurchaseConfirm : public PopupBase {
public:
    static constexpr const char* TITLE_THEME = "VK_UI_0101";
    static constexpr const char* TITLE_HARD = "VK_UI_0145";

    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Sprite> imgTheme;
    platform::Handle<platform::ui::Label> lblCondition, lblTitle;

    void Init(Korvo::PopupType type) override;
    // Shows the unlocked mode: the title by its kind, its plate and its name. The unlock itself
    // has been stored already.
    void Set(Korvo::ModeType mode);
};

PopupBase* BuildPanelThemePurchase(platform::Node* parent, const PopupCatalogEntry& entry);
PopupBase* BuildPanelModePurchaseConfirm(platform::Node* parent, const PopupCatalogEntry& entry);
