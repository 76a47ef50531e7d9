/*
 * Sells a mode for coins and then confirms the sale in a second popup. The opener calls Set, which
 * stores the mode in stageType; later refreshes and the purchase work from that member. While
 * open, the panel listens on the event bus and redraws its button and gauge when the coin count
 * changes. A purchase debits and unlocks inside one transaction, closes this popup and opens the
 * confirmation, with the unlock event as that popup's close action.
 */
#include "rewards/panel_theme_purchase.h"

#include <algorithm>
#include <string>

#include "foundation/delegate.h"
#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"
#include "rewards/offer_seams.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_shop.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "rewards/limited_coin_video.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {
using GameEventDelegate = Korvo::Delegate<GameEventType>;

void SetShown(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}
// Widgets are shown and hidden through the node they sit on, so whatever hangs below that node
// goes with them.
template <class T>
void SetShown(const platform::Handle<T>& h, bool on) {
    if (T* t = h.Get()) SetShown(t->node(), on);
}

// The panel knows two kinds of mode: these, and the rest, which get the hard marks.
bool IsThemeOrLevel(ModeType mode) { return Korvo::EnumUtil::IsLevel(mode) || Korvo::EnumUtil::IsTheme(mode); }

std::int32_t Price(ModeType mode) { return OfferServices::Current()->GetThemePrice(mode); }
}  // namespace

// --- PanelThemePurchase ---

void PanelThemePurchase::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnBuy.Get()) b->SetOnClick([this] { OnClick_Buy(); }, this);
    if (ui::Button* b = btnShop.Get()) b->SetOnClick([this] { OnClick_Shop(); }, this);
    // The ad button is set up for coins, and passes its reward type on to OnClick_AD.
    if (RewardAdButton* r = btnReward.Get()) r->Init(PuzzleRewardType::Coin, [this](PuzzleRewardType t) { OnClick_AD(t); });
}

void PanelThemePurchase::Open(std::function<void()> onFinishOpening, std::function<void()> onClose) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onClose));
    // The flag keeps a second Open from subscribing twice, which would handle each coin change
    // twice. Close and OnDestroy both test it, so whichever comes first ends the subscription.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(GameEventDelegate(this, &PanelThemePurchase::OnGameEvent));
        subscribed_ = true;
    }
}

void PanelThemePurchase::Close(bool tween) {
    PopupBase::Close(tween);
    if (subscribed_) {
        // The delegate is built anew from the same object and method as in Open. Change the
        // handler in one place and it must change in all three.
        EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &PanelThemePurchase::OnGameEvent));
        subscribed_ = false;
    }
}

void PanelThemePurchase::OnDestroy() {
    // Covers a popup destroyed without Close; the bus would otherwise keep a delegate to a dead
    // object.
    if (subscribed_) {
        EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &PanelThemePurchase::OnGameEvent));
        subscribed_ = false;
    }
    PopupBase::OnDestroy();
}

void PanelThemePurchase::Set(ModeType mode) {
    // Stored before anything is drawn, because the event handler, Refresh and OnClick_Buy take the
    // mode from here.
    stageType = mode;
    auto services = PopupServices::Current();
    if (ui::Sprite* s = imgTheme.Get()) s->SetSpriteName(services->GetSpriteName_Plate(mode));
    // The label gets a function, not a finished string, so the name can be looked up again. It
    // captures just the mode and fetches the services anew, and so does not depend on this panel.
    if (ui::Label* l = lblThemeName.Get())
        l->SetLocalizedText([mode] { return PopupServices::Current()->GetModeName(mode); });
    if (ui::Label* l = lblStageCount.Get()) l->SetText(std::to_string(services->GetPuzzleCount(mode)));
    SetMode(mode);
    SetMarks(mode);
    SetCondition(mode);
    SetRewardButton();
}

// Shows either the buy button or its off look, never both. With a price of 500, 500 coins are
// enough and 499 are not.
void PanelThemePurchase::SetMode(ModeType mode) {
    const bool enough = UserStorage::Coin() >= Price(mode);
    SetShown(btnBuy, enough);
    SetShown(buyOff.Get(), !enough);
}

void PanelThemePurchase::SetMarks(ModeType mode) {
    SetShown(marksTheme.Get(), IsThemeOrLevel(mode));
    SetShown(marksHard.Get(), !IsThemeOrLevel(mode));
}

float PanelThemePurchase::GaugeValue(std::int32_t coins, std::int32_t price) {
    // Nothing to pay is a full gauge, never a division by zero.
    if (price <= 0) return 1.0f;
    // The cast comes before the division, as whole numbers would give 0 for any part payment: 300
    // of 500 coins is 0.6. The clamp holds 700 of 500 at 1 and a negative balance at 0.
    return std::clamp(static_cast<float>(coins) / static_cast<float>(price), 0.0f, 1.0f);
}

void PanelThemePurchase::SetCondition(ModeType mode) {
    const std::int32_t coins = UserStorage::Coin();
    const std::int32_t price = Price(mode);
    if (ui::Label* l = lblConditionState.Get()) l->SetText(platform::Format("({0} / {1})", coins, price));
    if (ui::Label* l = lblCondition.Get())
        l->SetLocalizedText([price] { return platform::Format(ui::Localization::Get("VK_UI_0069"), price); });
    if (ui::ProgressBar* bar = conditionBar.Get()) {
        bar->SetValue(GaugeValue(coins, price));
        // The colour is taken from the bar's value, so it has to follow SetValue.
        bar->SetForegroundColor(bar->Value() >= 1.0f ? GAUGE_COLOR_FULL : GAUGE_COLOR_NORMAL);
    }
}

void PanelThemePurchase::SetRewardButton() {
    // A negative stored count is shown as 0 and hides the button like 0 does.
    const std::int32_t left = std::max(UserStorage::AdCountForCoin(), 0);
    if (ui::Label* l = lblAdCount.Get()) l->SetText(std::to_string(left));
    SetShown(btnReward, left > 0);
}

// Redraws what coins or a watched video can change. Name, plate, stage count and marks depend on
// the mode alone and stay as Set left them.
void PanelThemePurchase::Refresh() {
    SetMode(stageType);
    SetCondition(stageType);
    SetRewardButton();
}

void PanelThemePurchase::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ChangeCoinCount) {
        SetMode(stageType);
        SetCondition(stageType);
    }
}

void PanelThemePurchase::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

bool PanelThemePurchase::OnClick_Buy() {
    // Copied, because the mode is still needed after this popup has been closed. It is none until
    // Set has run, and then there is nothing to sell.
    const ModeType mode = stageType;
    if (mode == ModeType::none) return false;
    bool unlocked = false;
    {
        // The price is checked again here: the button may be from a frame before the coins
        // changed, or pressed twice.
        StoreTransaction purchase;
        // Raised to at least 0, so that a negative price cannot add coins in the debit below.
        const std::int32_t price = std::max(Price(mode), 0);
        // With 800 coins and a price of 500 the first press leaves 300 and adds the mode. A second
        // press finds the mode owned and leaves the 300 alone.
        if (!UserStorage::HasStage(mode) && UserStorage::Coin() >= price) {
            UserStorage::SetCoin(UserStorage::Coin() - price);
            UserStorage::AddStageType(mode);
            unlocked = true;
        }
    }
    if (!unlocked) {
        // The press was refused, so what the popup showed may be out of date; redraw it from the
        // store.
        Refresh();
        return false;
    }
    auto gm = ScreensGameManager::Current();
    gm->ClosePopupWithoutTween(popupType);
    // Captures the mode alone and not this, since it runs when the confirmation closes, after this
    // popup has been closed.
    auto announce = [mode] { EventBus::Dispatch(GameEventType::PurchaseTheme, EventParam(mode)); };
    PopupBase* p = gm->OpenPopup(PopupType::modePurchaseConfirm, announce);
    if (auto* confirm = dynamic_cast<PanelModePurchaseConfirm*>(p)) {
        confirm->Set(mode);
    } else {
        // No confirmation to close: the mode buttons learn of the unlock now.
        announce();
    }
    return true;
}

void PanelThemePurchase::OnClick_Shop() {
    // This popup is not closed here, so coins bought in the shop reach it through OnGameEvent.
    PopupBase* p = ScreensGameManager::Current()->OpenPopup(PopupType::shop);
    if (auto* shop = dynamic_cast<PanelShop*>(p)) shop->SetTab(PanelShop::TabType::coin);
}

void PanelThemePurchase::OnClick_AD(PuzzleRewardType rewardType) {
    // The video can outlast the popup, so its end goes through a handle. Refresh also rereads the
    // number of videos left, which the coin event does not.
    platform::Handle<PanelThemePurchase> self(this);
    ShowLimitedCoinVideo(
        "themePurchase_" + Korvo::EnumToString(rewardType),
        [rewardType] { return OfferServices::Current()->GetRewardNumRandomly(rewardType); },
        [self] {
            if (PanelThemePurchase* panel = self.Get()) panel->Refresh();
        });
}

// --- PanelModePurchaseConfirm ---

void PanelModePurchaseConfirm::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get())
        b->SetOnClick([this] { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }, this);
}

void PanelModePurchaseConfirm::Set(ModeType mode) {
    auto services = PopupServices::Current();
    if (ui::Label* l = lblTitle.Get())
        l->SetKey(Korvo::EnumUtil::IsTheme(mode) ? TITLE_THEME : TITLE_HARD);
    if (ui::Sprite* s = imgTheme.Get()) s->SetSpriteName(services->GetSpriteName_Plate(mode));
    // Despite the label's name this is the mode's name, not a price or condition.
    if (ui::Label* l = lblCondition.Get())
        l->SetLocalizedText([mode] { return PopupServices::Current()->GetModeName(mode); });
}

// --- building ---

PopupBase* BuildPanelThemePurchase(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance l = screens::InstantiatePopup("popup_theme_purchase", parent, entry);
    auto* p = l.Root()->AddComponent<PanelThemePurchase>();
    p->btnClose = l.Get<ui::Button>("Frame/BtnClose");
    p->btnBuy = l.Get<ui::Button>("Frame/BtnBuy");
    p->buyOff = l.Get<platform::Node>("Frame/BuyOff");
    p->btnShop = l.Get<ui::Button>("Frame/BtnShop");
    p->imgTheme = l.Get<ui::Sprite>("Frame/ImgTheme");
    p->lblThemeName = l.Get<ui::Label>("Frame/LblThemeName");
    p->lblStageCount = l.Get<ui::Label>("Frame/StageCount/Lbl");
    p->lblCondition = l.Get<ui::Label>("Frame/LblCondition");
    p->lblConditionState = l.Get<ui::Label>("Frame/LblConditionState");
    p->conditionBar = l.Get<ui::ProgressBar>("Frame/Gauge");
    // The ad button is bound from a whole node, unlike the widgets around it, which are fetched by
    // type.
    p->btnReward = BindRewardAdButton(l.Get<platform::Node>("Frame/Offer"));
    p->lblAdCount = l.Get<ui::Label>("Frame/AdCount/Lbl");
    p->marksTheme = l.Get<platform::Node>("Frame/MarksTheme");
    p->marksHard = l.Get<platform::Node>("Frame/MarksHard");
    return p;
}

PopupBase* BuildPanelModePurchaseConfirm(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance l = screens::InstantiatePopup("popup_mode_purchase_confirm", parent, entry);
    auto* p = l.Root()->AddComponent<PanelModePurchaseConfirm>();
    p->btnClose = l.Get<ui::Button>("Frame/BtnClose");
    p->imgTheme = l.Get<ui::Sprite>("Frame/ImgTheme");
    p->lblCondition = l.Get<ui::Label>("Frame/LblCondition");
    p->lblTitle = l.Get<ui::Label>("Frame/LblTitle");
    return p;
}
