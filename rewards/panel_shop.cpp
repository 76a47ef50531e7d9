/*
 * Runs a two-tab shop in which a rewarded video pays hints or coins. The builder pushes the tab
 * parts in TabType order, and a tab's index is what ties its button, pressed look, content and
 * balance together. SetTab is the way into a tab and ends in SetCurGoodsInfo, which rereads the
 * balances from UserStorage. An offer goes from OnClick_AD through the video to the reward popup,
 * whose closing refreshes the balances once more.
 */
#include "rewards/panel_shop.h"

#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {
void SetShown(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

void PanelShop::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    // The index is captured by value, so each button keeps its own tab: button 1 calls
    // SetTab(coin). This holds only while tabButtons follows the order of TabType.
    for (std::size_t i = 0; i < tabButtons.size(); ++i)
        if (ui::Button* b = tabButtons[i].Get())
            b->SetOnClick([this, i] { SetTab(static_cast<TabType>(i)); }, this);
    auto onAd = [this](PuzzleRewardType t) { OnClick_AD(t); };
    if (RewardAdButton* r = rewardButtonHint.Get()) r->Init(PuzzleRewardType::Hint, onAd);
    if (RewardAdButton* r = rewardButtonCoin.Get()) r->Init(PuzzleRewardType::Coin, onAd);
}

void PanelShop::Open(std::function<void()> onFinishOpening, std::function<void()> onClose) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onClose));
    // Needed on each opening because curTapType and the shown nodes otherwise keep the tab of the
    // last visit. Callers wanting the coin tab must therefore call SetTab after OpenPopup, not
    // before.
    SetTab(TabType::hint);
    SetCurGoodsInfo();
    EventBus::Dispatch(GameEventType::OpenShop);
}

void PanelShop::SetTab(TabType tab) {
    curTapType = tab;
    const auto index = static_cast<std::size_t>(tab);
    // Exactly the entry at the tab's index is switched on: for coin, index 1 shows and index 0
    // hides. Null nodes are skipped by SetShown.
    for (std::size_t i = 0; i < tabContents.size(); ++i) SetShown(tabContents[i].Get(), i == index);
    for (std::size_t i = 0; i < tabPressed.size(); ++i) SetShown(tabPressed[i].Get(), i == index);
    OnClick_Tab(static_cast<std::int32_t>(tab));
}

void PanelShop::OnClick_Tab(std::int32_t tabID) {
    // Any id other than 1 falls back to the hint tab, so an id of 7 shows the hint balance. This
    // method switches only the balance; the contents and pressed looks are switched by SetTab.
    curTapType = tabID == static_cast<std::int32_t>(TabType::coin) ? TabType::coin : TabType::hint;
    SetCurGoodsInfo();
}

void PanelShop::SetCurGoodsInfo() {
    if (ui::Label* l = lblCurHint.Get()) l->SetText(platform::Format("{0:N0}", UserStorage::Hint()));
    if (ui::Label* l = lblCurCoin.Get()) l->SetText(platform::Format("{0:N0}", UserStorage::Coin()));
    SetShown(curHintRoot.Get(), curTapType != TabType::coin);
    SetShown(curCoinRoot.Get(), curTapType == TabType::coin);
}

void PanelShop::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

std::int32_t PanelShop::RewardCount(PuzzleRewardType rewardType) {
    // Every type other than Hint gets the coin amount: Hint gives 1, Coin gives 5.
    return rewardType == PuzzleRewardType::Hint ? REWARD_COUNT_SHOP : REWARD_COIN_SHOP;
}

void PanelShop::OnClick_AD(PuzzleRewardType rewardType) {
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string("shop")));
    auto services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    // The video may outlast this popup, so the callbacks hold a handle and not a raw pointer; once
    // the shop is gone, Get() gives null and the refresh is skipped.
    platform::Handle<PanelShop> self(this);
    services->ShowRewardVideo([self, rewardType] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string("shop")));
        PopupBase* p = ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward, [self] {
            if (PanelShop* shop = self.Get()) shop->SetCurGoodsInfo();
        });
        // The cast gives null for a null popup or one of another class, and Set is then not
        // called. For the coin offer the call is Set(Coin, 5, Bonus).
        if (auto* reward = dynamic_cast<PanelHintStageReward*>(p))
            reward->Set(rewardType, RewardCount(rewardType), PanelHintStageReward::Mode::Bonus);
    });
}

PopupBase* BuildPanelShop(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance l = screens::InstantiatePopup("popup_shop", parent, entry);
    auto* p = l.Root()->AddComponent<PanelShop>();
    p->btnClose = l.Get<ui::Button>("Frame/BtnClose");
    // The order of these names fixes the tab indices: "Hint" becomes 0 and "Coin" becomes 1,
    // matching TabType. Swapping them would make each button open the other tab.
    for (const char* tab : {"Hint", "Coin"}) {
        const std::string t = tab;
        p->tabButtons.push_back(l.Get<ui::Button>("Frame/Tabs/Tab" + t));
        p->tabPressed.push_back(l.Get<platform::Node>("Frame/Tabs/Tab" + t + "/Pressed"));
        p->tabContents.push_back(l.Get<platform::Node>("Frame/Content" + t));
    }
    p->rewardButtonHint = BindRewardAdButton(l.Get<platform::Node>("Frame/ContentHint/Offer"));
    p->rewardButtonCoin = BindRewardAdButton(l.Get<platform::Node>("Frame/ContentCoin/Offer"));
    p->curHintRoot = l.Get<platform::Node>("Frame/CurHint");
    p->curCoinRoot = l.Get<platform::Node>("Frame/CurCoin");
    p->lblCurHint = l.Get<ui::Label>("Frame/CurHint/Lbl");
    p->lblCurCoin = l.Get<ui::Label>("Frame/CurCoin/Lbl");
    return p;
}
