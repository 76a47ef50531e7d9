#include "screens/panel_retry_confirm.h"

#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {
const char* const kMoveRewardPlace = "MoveReward";
}

void PanelRetryConfirm::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnOK.Get()) b->SetOnClick([this] { OnClick_Ok(); }, this);
    if (RewardAdButton* r = btnMoveMinus.Get())
        r->Init(Korvo::PuzzleRewardType::Hint, [this](Korvo::PuzzleRewardType) { OnClick_MoveMinus(); });
}

void PanelRetryConfirm::Close(bool tween) {
    PopupBase::Close(tween);
    onRetry = [] {};
}

void PanelRetryConfirm::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

void PanelRetryConfirm::OnClick_Ok() {
    EventBus::Dispatch(GameEventType::ClickIngameButton, EventParam(std::string("Retry")));
    EventBus::Dispatch(GameEventType::TryRetry);
    const std::function<void()> retry = onRetry;
    if (retry) retry();
    ScreensGameManager::Current()->ClosePopupWithoutTween(popupType);
}

void PanelRetryConfirm::OnClick_MoveMinus() {
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string(kMoveRewardPlace)));
    std::shared_ptr<PopupServices> services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    platform::Handle<PanelRetryConfirm> self(this);
    services->ShowRewardVideo([self] {
        PanelRetryConfirm* popup = self.Get();
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string(kMoveRewardPlace)));
        if (popup) {
            const std::function<void()> retry = popup->onRetry;
            if (retry) retry();
            ScreensGameManager::Current()->ClosePopupWithoutTween(popup->popupType);
        }
        EventBus::Dispatch(GameEventType::TryMoveReward);
    });
}

PopupBase* BuildPanelRetryConfirm(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_retry_confirm", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelRetryConfirm>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->btnOK = layout.Get<ui::Button>("Frame/BtnOK");
    popup->btnMoveMinus = BindRewardAdButton(layout.Get<platform::Node>("Frame/BtnMoveMinus"));
    return popup;
}

void RegisterRetryConfirmPopup() { PopupBuilders::Register(PopupType::retryConfirm, &BuildPanelRetryConfirm); }
