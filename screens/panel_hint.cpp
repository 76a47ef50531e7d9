/*
 * Offers the player a hint to use, a video to watch or the way to the shop, through three variants
 * of which one is visible at a time. SetMode picks the variant from the scene and the hints held,
 * and runs again at Init, at Set, on each ChangeHintCount event and on an OK press. OK and the
 * finished video both close the popup first and then run the callback given to Set.
 */
#include "screens/panel_hint.h"

#include <memory>
#include <string>
#include <utility>

#include "foundation/delegate.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {

const char* const kHintPlace = "hint";

using GameEventDelegate = Korvo::Delegate<GameEventType>;

void SetActive(const platform::Handle<platform::Node>& node, bool on) {
    if (platform::Node* n = node.Get()) n->SetActive(on);
}

}  // namespace

void PanelHint::Init(PopupType type) {
    PopupBase::Init(type);
    // Subscribed from Init until OnDestroy, not per opening, so a count that changes while the
    // popup is closed still updates the variant.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(GameEventDelegate(this, &PanelHint::OnGameEvent));
        subscribed_ = true;
    }
    if (ui::Button* b = btnCancel.Get()) b->SetOnClick([this] { OnClick_Cancel(); }, this);
    if (ui::Button* b = btnOK.Get()) b->SetOnClick([this] { OnClick_OK(); }, this);
    if (ui::Button* b = btnShop.Get()) b->SetOnClick([this] { OnClick_Shop(); }, this);
    // Each variant has its own video button, and all three lead to the same handler. The type
    // passed back is ignored, because each was set up for hints.
    for (auto* handle : {&normalRewardButton, &noHintRewardButton, &onlyAdRewardButton})
        if (RewardAdButton* r = handle->Get()) r->Init(Korvo::PuzzleRewardType::Hint, [this](Korvo::PuzzleRewardType) { OnClick_AD(); });
    // One variant from the start; Set and every hint-count change choose again.
    SetMode();
}

void PanelHint::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &PanelHint::OnGameEvent));
    subscribed_ = false;
}

// Missing callbacks become empty functions, which lets OnClick_OK call its copy without a check.
void PanelHint::Set(std::function<void()> ok, std::function<void()> reward) {
    onClickOk = ok ? std::move(ok) : std::function<void()>([] {});
    onReward = reward ? std::move(reward) : std::function<void()>([] {});
    SetMode();
}

// Everything is hidden first, so exactly one variant is switched on. A daily puzzle shows the
// video-only variant however many hints are held. Elsewhere the count must reach the stage's need:
// with a need of 2, holding 2 gives the normal variant and holding 1 the no-hint one.
void PanelHint::SetMode() {
    SetActive(modeNormal, false);
    SetActive(modeNoHint, false);
    SetActive(modeOnlyAD, false);
    if (ScreensGameManager::Current()->GetCurSceneType() == Korvo::SceneType::DailyPuzzle)
        SetActive(modeOnlyAD, true);
    else if (UserStorage::Hint() >= PopupServices::Current()->GetHintCountForUseInCurrentStage())
        SetActive(modeNormal, true);
    else
        SetActive(modeNoHint, true);
}

void PanelHint::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ChangeHintCount) SetMode();
}

void PanelHint::OnClick_Cancel() { ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::hint); }

void PanelHint::OnClick_OK() {
    // The OK button lives in the normal variant; check the variant against the hints held now,
    // so a press that arrives after the count dropped spends nothing.
    SetMode();
    const platform::Node* normal = modeNormal.Get();
    // Also stops a press in a daily puzzle, where SetMode never shows the normal variant.
    if (normal == nullptr || !normal->ActiveSelf()) return;
    // Copied before the close, so the action does not depend on the popup afterwards.
    const std::function<void()> ok = onClickOk;
    ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::hint);
    ok();
}

void PanelHint::OnClick_Shop() { ScreensGameManager::Current()->OpenPopup(PopupType::shop); }

void PanelHint::OnClick_AD() {
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string(kHintPlace)));
    std::shared_ptr<PopupServices> services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    // The video ends later, when the popup may no longer exist, so the callback holds a handle and
    // looks the popup up again.
    platform::Handle<PanelHint> self(this);
    services->ShowRewardVideo([self] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string(kHintPlace)));
        PanelHint* popup = self.Get();
        // Taken before the close below. If the popup is gone the function stays empty and no
        // reward callback runs, though AD_END has still been sent.
        const std::function<void()> reward = popup ? popup->onReward : std::function<void()>();
        ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::hint);
        if (reward) reward();
    });
}

// The button paths lie inside the variant nodes, so hiding a variant in SetMode takes its buttons
// with it. Cancel sits outside them and stays available in all three.
PopupBase* BuildPanelHint(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_hint", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelHint>();
    popup->btnCancel = layout.Get<ui::Button>("Frame/BtnCancel");
    popup->btnOK = layout.Get<ui::Button>("Frame/ModeNormal/BtnOK");
    popup->btnShop = layout.Get<ui::Button>("Frame/ModeNoHint/BtnShop");
    popup->normalRewardButton = BindRewardAdButton(layout.Get<platform::Node>("Frame/ModeNormal/NormalReward"));
    popup->noHintRewardButton = BindRewardAdButton(layout.Get<platform::Node>("Frame/ModeNoHint/NoHintReward"));
    popup->onlyAdRewardButton = BindRewardAdButton(layout.Get<platform::Node>("Frame/ModeOnlyAD/OnlyAdReward"));
    popup->modeNormal = layout.Get<platform::Node>("Frame/ModeNormal");
    popup->modeNoHint = layout.Get<platform::Node>("Frame/ModeNoHint");
    popup->modeOnlyAD = layout.Get<platform::Node>("Frame/ModeOnlyAD");
    return popup;
}

void RegisterHintPopup() { PopupBuilders::Register(PopupType::hint, &BuildPanelHint); }
