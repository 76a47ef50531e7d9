#include "screens/panel_pause.h"

#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/panel_retry_confirm.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "screens/setting_toggles.h"
#include "screens/shared_controls.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
namespace ui = platform::ui;

namespace {

void Bind(ui::Button* button, std::function<void()> action, const platform::Object* owner) {
    if (button) button->SetOnClick(std::move(action), owner);
}

}  // namespace

void PanelPauseBase::Init(PopupType type) {
    PopupBase::Init(type);
    Bind(btnExit.Get(), [this] { OnClick_Exit(); }, this);
    Bind(btnReplay.Get(), [this] { OnClick_Replay(); }, this);
    Bind(btnResume.Get(), [this] { OnClick_Resume(); }, this);
    BindStoredSetting(toggleBgm.Get(), StoredSetting::Bgm);
    BindStoredSetting(toggleSfx.Get(), StoredSetting::Sfx);
    BindStoredSetting(toggleTaptic.Get(), StoredSetting::Taptic);
    BindStoredSetting(toggleAutomaticHint.Get(), StoredSetting::AutomaticHint);
}

void PanelPauseBase::Open(std::function<void()> finish, std::function<void()> close) {
    PopupBase::Open(std::move(finish), std::move(close));
    ShowStoredSetting(toggleBgm.Get(), StoredSetting::Bgm);
    ShowStoredSetting(toggleSfx.Get(), StoredSetting::Sfx);
    ShowStoredSetting(toggleTaptic.Get(), StoredSetting::Taptic);
    ShowStoredSetting(toggleAutomaticHint.Get(), StoredSetting::AutomaticHint);
    EventBus::Dispatch(GameEventType::OpenPause);
}

void PanelPauseBase::Set(std::function<void()> exit, std::function<void()> replay) {
    onClickExit = exit ? std::move(exit) : std::function<void()>([] {});
    onClickReplay = replay ? std::move(replay) : std::function<void()>([] {});
}

void PanelPauseBase::OnClick_Exit() {
    const std::function<void()> exit = onClickExit;
    ScreensGameManager::Current()->ClosePopupWithoutTween(popupType);
    exit();
}

void PanelPauseBase::OnClick_Replay() {
    auto* retry = ScreensGameManager::Current()->OpenPopupAs<PanelRetryConfirm>(PopupType::retryConfirm);
    if (!retry) return;
    const PopupType own = popupType;
    retry->onRetry = [own] { ScreensGameManager::Current()->ClosePopupWithoutTween(own); };
}

void PanelPauseBase::OnClick_Resume() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

void PanelPause::OnClick_Exit() {
    PanelPauseBase::OnClick_Exit();
    EventBus::Dispatch(GameEventType::GotoStageSelectFromPause);
}

PopupBase* BuildPanelPause(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_pause", parent, entry);
    PanelPauseBase* popup = nullptr;
    if (entry.type == PopupType::pauseDailyPuzzle)
        popup = layout.Root()->AddComponent<PanelPauseDailyPuzzle>();
    else
        popup = layout.Root()->AddComponent<PanelPause>();
    popup->btnExit = layout.Get<ui::Button>("Frame/BtnExit");
    popup->btnReplay = layout.Get<ui::Button>("Frame/BtnReplay");
    popup->btnResume = layout.Get<ui::Button>("Frame/BtnResume");
    popup->toggleBgm = BindLayoutToggle(layout, "Frame/Toggles/Bgm");
    popup->toggleSfx = BindLayoutToggle(layout, "Frame/Toggles/Sfx");
    popup->toggleTaptic = BindLayoutToggle(layout, "Frame/Toggles/Taptic");
    popup->toggleAutomaticHint = BindLayoutToggle(layout, "Frame/Toggles/AutomaticHint");
    return popup;
}

void RegisterPausePopups() {
    PopupBuilders::Register(PopupType::pause, &BuildPanelPause);
    PopupBuilders::Register(PopupType::pauseDailyPuzzle, &BuildPanelPause);
}
