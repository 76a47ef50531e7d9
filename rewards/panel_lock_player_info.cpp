/*
 * Shows a character that is still locked and, when it is priced in coins, sells it. Set stores the
 * id and fills the popup through SetMode, SetCondition and SetRewardButton; coin events and a
 * finished video later run some of these again with the stored playerID. The event subscription
 * follows the life of the popup: Open adds it, and Close or OnDestroy removes it. A purchase
 * checks the store, writes debit and grant together, closes this popup and then hands the id to
 * the announcement popup.
 */
#include "rewards/panel_lock_player_info.h"

#include <algorithm>
#include <string>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_player_reward.h"
#include "rewards/player_select_seams.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"
#include "rewards/limited_coin_video.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PlayerGetType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {

using GameEventDelegate = Korvo::Delegate<GameEventType>;

// The shop's coin tab.
constexpr std::int32_t kShopTabCoin = 1;

template <class W>
void Show(const platform::Handle<W>& h, bool on) {
    // The widget's node is what gets switched, so the whole subtree under it appears or
    // disappears. A handle that resolves to null is skipped.
    if (W* w = h.Get()) w->node()->SetActive(on);
}
void Show(const platform::Handle<platform::Node>& h, bool on) {
    if (platform::Node* n = h.Get()) n->SetActive(on);
}
void SetText(const platform::Handle<ui::Label>& h, const std::string& text) {
    if (ui::Label* l = h.Get()) l->SetText(text);
}

// Decides between the two modes for SetMode, SetRewardButton and OnClick_Buy, so the buttons on
// show and the purchase itself follow the same rule.
bool BoughtWithCoins(std::int32_t id) {
    return PlayerSelectServices::Current()->GetPlayerGetType(id) == PlayerGetType::onlyCoin;
}

}  // namespace

void PanelLockPlayerInfo::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnBuyCancel.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnBuy.Get()) b->SetOnClick([this] { OnClick_Buy(); }, this);
    if (ui::Button* b = btnShop.Get()) b->SetOnClick([this] { OnClick_Shop(); }, this);
    if (RewardAdButton* r = btnReward.Get())
        r->Init(PuzzleRewardType::Coin, [this](PuzzleRewardType t) { OnClick_AD(t); });
}

void PanelLockPlayerInfo::Open(std::function<void()> finishOpening, std::function<void()> close) {
    PopupBase::Open(std::move(finishOpening), std::move(close));
    Subscribe(true);
}

// The subscription ends here, so coin events no longer redraw a popup that has been closed.
void PanelLockPlayerInfo::Close(bool tween) {
    PopupBase::Close(tween);
    Subscribe(false);
}

// Covers a popup destroyed without Close. After a normal Close the flag is already false and the
// call does nothing.
void PanelLockPlayerInfo::OnDestroy() { Subscribe(false); }

void PanelLockPlayerInfo::Subscribe(bool on) {
    // Without this check a second Open would subscribe again and each coin event would be handled
    // twice.
    if (on == subscribed_) return;
    if (on) {
        EventBus::Subscribe<GameEventType>(GameEventDelegate(this, &PanelLockPlayerInfo::OnGameEvent));
    } else {
        // Names the same object and method as the subscribing branch. No delegate is stored, so
        // the removal has to pass one built from identical parts.
        EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &PanelLockPlayerInfo::OnGameEvent));
    }
    subscribed_ = on;
}

void PanelLockPlayerInfo::Set(std::int32_t id) {
    // Stored first because OnGameEvent, OnClick_Buy and the video callback take the character from
    // here.
    playerID = id;
    auto catalogue = PlayerSelectServices::Current();
    if (ui::Texture* t = texture.Get()) t->SetTextureName(catalogue->GetPlayerTexture(id));
    if (ui::Sprite* s = imgEyeClose.Get()) {
        const std::string eye = catalogue->GetPlayerCloseEyeSpriteName(id);
        s->SetSpriteName(eye);
        s->node()->SetActive(!eye.empty());  // a sprite without a name would draw a rectangle
    }
    SetMode(id);
    SetCondition(id);
    SetRewardButton(id);
}

void PanelLockPlayerInfo::SetMode(std::int32_t id) {
    const bool coin = BoughtWithCoins(id);
    Show(modeNormal, !coin);
    Show(modeCoin, coin);
    // The buttons below sit under ModeCoin in the layout, so they are already hidden with it and
    // need no update.
    if (!coin) return;
    auto catalogue = PlayerSelectServices::Current();
    const std::int32_t price = catalogue->GetPlayerGetValue(id);
    const std::int32_t current = catalogue->GetPlayerCurGetValue(id);
    // The two comparisons are exact opposites, so one of btnBuy and buyOff is on and the other
    // off. At a price of 300, a value of 299 shows buyOff and 300 shows btnBuy.
    Show(btnBuy, current >= price);
    Show(buyOff, current < price);
}

void PanelLockPlayerInfo::SetCondition(std::int32_t id) {
    auto catalogue = PlayerSelectServices::Current();
    SetText(lblCondition, catalogue->GetPlayerRewardCondition(id));
    SetText(lblConditionState, "(" + std::to_string(catalogue->GetPlayerCurGetValue(id)) + " / " +
                                   std::to_string(catalogue->GetPlayerGetValue(id)) + ")");
    if (ui::ProgressBar* bar = conditionBar.Get()) {
        bar->SetValue(catalogue->GetPlayerRewardProcessRate(id));
        // The colour is chosen from the value read back from the bar, so it matches what the gauge
        // holds rather than the rate passed in.
        bar->SetForegroundColor(bar->Value() >= 1.0f ? GAUGE_COLOR_FULL : GAUGE_COLOR_NORMAL);
    }
}

void PanelLockPlayerInfo::SetRewardButton(std::int32_t id) {
    if (!BoughtWithCoins(id)) {
        Show(btnReward, false);
        return;
    }
    // A negative count is raised to 0, so the label cannot show a minus and the button is hidden
    // just as with 0 left.
    const std::int32_t left = std::max(0, UserStorage::AdCountForCoin());
    SetText(lblAdCount, std::to_string(left));
    Show(btnReward, left > 0);
}

// The reward button is left out because it depends on the number of videos left, not on the coins.
// The video callback refreshes it instead.
void PanelLockPlayerInfo::OnGameEvent(GameEventType e) {
    if (e != GameEventType::ChangeCoinCount) return;
    SetMode(playerID);
    SetCondition(playerID);
}

void PanelLockPlayerInfo::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::lockPlayerInfo); }

void PanelLockPlayerInfo::OnClick_Buy() {
    // A local copy, because the id is still needed after this popup has closed: the callback below
    // keeps it by value until the announcement closes.
    const std::int32_t id = playerID;
    if (!BoughtWithCoins(id)) return;
    const std::int32_t price = PlayerSelectServices::Current()->GetPlayerGetValue(id);
    // The button may be stale (coins spent elsewhere, the character already owned): what the
    // store holds now decides, and a press it does not cover buys nothing.
    if (price < 0 || UserStorage::HasPlayer(id) || UserStorage::Coin() < price) {
        // Redraws the price buttons and the gauge from the current store values, so the stale
        // button that allowed the press is corrected.
        SetMode(id);
        SetCondition(id);
        return;
    }
    {
        // The inner block ends the transaction before anything is closed or announced.
        // PanelPlayerReward::Set then finds the character owned and does not grant it again.
        StoreTransaction purchase;
        UserStorage::SetCoin(UserStorage::Coin() - price);
        UserStorage::AddRewardPlayer(id);
    }
    OnClick_Close();
    // Captures the id and not this, since it can run long after this popup is gone. It is used
    // either as the close callback of the announcement or directly when none opens.
    auto announced = [id] { EventBus::Dispatch(GameEventType::GetPlayerByCoin, EventParam(id)); };
    PopupBase* popup = ScreensGameManager::Current()->OpenPopup(PopupType::playerReward, announced);
    if (!popup) {
        // No announcement (one is already showing): the grid still learns of the purchase.
        announced();
        return;
    }
    // An owned character is only shown by the announcement.
    if (auto* reward = dynamic_cast<PanelPlayerReward*>(popup)) reward->Set(id);
}

void PanelLockPlayerInfo::OnClick_Shop() {
    PopupBase* shop = ScreensGameManager::Current()->OpenPopup(PopupType::shop);
    // The tab can only be chosen once the shop exists, and OpenPopup may return null. This popup
    // is not closed here, so a coin change made while shopping still reaches OnGameEvent.
    if (shop) PlayerSelectServices::Current()->SetShopTab(shop, kShopTabCoin);
}

void PanelLockPlayerInfo::OnClick_AD(PuzzleRewardType rewardType) {
    // The video can outlast the popup, so the completion callback holds a handle and stops when it
    // no longer resolves. A captured this could dangle by then.
    platform::Handle<PanelLockPlayerInfo> self(this);
    ShowLimitedCoinVideo(
        "playerPurchase_" + Korvo::EnumToString(rewardType),
        [rewardType] { return PlayerSelectServices::Current()->GetRewardNumRandomly(rewardType); },
        [self] {
            PanelLockPlayerInfo* p = self.Get();
            if (!p) return;
            // A finished video can change both the coins and the number of videos left, so all
            // three parts are refreshed.
            p->SetMode(p->playerID);
            p->SetCondition(p->playerID);
            p->SetRewardButton(p->playerID);
        });
}

PopupBase* BuildPanelLockPlayerInfo(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_lock_player_info", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelLockPlayerInfo>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->texture = layout.Get<ui::Texture>("Frame/Portrait/Texture");
    popup->imgEyeClose = layout.Get<ui::Sprite>("Frame/Portrait/EyeClose");
    popup->lblCondition = layout.Get<ui::Label>("Frame/LblCondition");
    popup->lblConditionState = layout.Get<ui::Label>("Frame/LblConditionState");
    popup->conditionBar = layout.Get<ui::ProgressBar>("Frame/ConditionBar");
    popup->modeNormal = layout.Get<platform::Node>("Frame/ModeNormal");
    popup->modeCoin = layout.Get<platform::Node>("Frame/ModeCoin");
    popup->btnBuy = layout.Get<ui::Button>("Frame/ModeCoin/BtnBuy");
    popup->buyOff = layout.Get<platform::Node>("Frame/ModeCoin/BuyOff");
    popup->btnBuyCancel = layout.Get<ui::Button>("Frame/ModeCoin/BtnBuyCancel");
    popup->btnShop = layout.Get<ui::Button>("Frame/ModeCoin/BtnShop");
    popup->btnReward = BindRewardAdButton(layout.Get<platform::Node>("Frame/ModeCoin/BtnReward"));
    popup->lblAdCount = layout.Get<ui::Label>("Frame/ModeCoin/LblAdCount");
    return popup;
}
