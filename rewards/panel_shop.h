#pragma once
// The shop (popup shop): two tabs, hints and coins, each with the player's balance of that item
// and one rewarded video: 1 hint on the hint tab, 5 coins on the coin tab, paid through the
// reward popup; the balances are refreshed when the reward popup closes. Every opening starts
// on the hint tab; the coin-asking popups switch it with SetTab(TabType::coin).
//
//   PopupBase* p = ScreensGameManager::Current()->OpenPopup(Korvo::PopupType::shop);
//   if (auto* shop = dynamic_cast<PanelShop*>(p)) shop->SetTab(PanelShop::TabType::coin);
//
// The tab contents fit the frame, so they do not scroll. Layout: assets/layouts/popup_shop.json.
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class RewardAdButton;
struct PopupCatalogEntry;

class PanelShop : public PopupBase {
public:
    enum class TabType : std::int32_t { hint = 0, coin = 1 };
    static constexpr std::int32_t REWARD_COUNT_SHOP = 1;   // hints per video
    static constexpr std::int32_t REWARD_COIN_SHOP = 5;    // coins per video

    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<RewardAdButton> rewardButtonHint, rewardButtonCoin;
    platform::Handle<platform::ui::Label> lblCurHint, lblCurCoin;
    platform::Handle<platform::Node> curHintRoot, curCoinRoot;
    // The tab strip: a button, its pressed look and its content per tab, in TabType order.
    std::vector<platform::Handle<platform::ui::Button>> tabButtons;
    std::vector<platform::Handle<platform::Node>> tabPressed, tabContents;
    TabType curTapType = TabType::hint;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;

    // Presses that tab: its content and balance show.
    void SetTab(TabType tab);
    void OnClick_Tab(std::int32_t tabID);
    void SetCurGoodsInfo();
    void OnClick_Close();
    // An offer taken: the video, then the reward through the reward popup.
    void OnClick_AD(Korvo::PuzzleRewardType rewardType);
    static std::int32_t RewardCount(Korvo::PuzzleRewardType rewardType);
};

PopupBase* BuildPanelShop(platform::Node* parent, const PopupCatalogEntry& entry);
