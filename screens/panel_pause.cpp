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
#include "screens/shared_controls.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
namespace ui = platform::ui;

namespace {

void Bind(ui::Button* button, std::function<void()> action, const platform::Object* owner) {
    if (button) button->SetOnClick(std::move(action), owner);
}

// A switch of the layout: its button presses the toggle; "On" and "Off" are its two looks.
CustomToggle* BindToggle(const platform::layout::LayoutInstance& layout, const std::string& path) {
    auto* button = layout.Get<ui::Button>(path);
    auto* toggle = button->node()->AddComponent<CustomToggle>();
    toggle->imgOn = layout.Get<platform::Node>(path + "/On");
    toggle->imgOff = layout.Get<platform::Node>(path + "/Off");
    button->SetOnClick([toggle] { toggle->OnClick(); }, toggle);
    return toggle;
}

}  // namespace

void PanelPauseBase::Init(PopupType type) {
    PopupBase::Init(type);
    Bind(btnExit.Get(), [this] { OnClick_Exit(); }, this);
    Bind(btnReplay.Get(), [this] { OnClick_Replay(); }, this);
    Bind(btnResume.Get(), [this] { OnClick_Resume(); }, this);
    if (CustomToggle* t = toggleBgm.Get()) t->onClick = [](bool on) { UserStorage::SetBgm(on); };
    if (CustomToggle* t = toggleSfx.Get()) t->onClick = [](bool on) { UserStorage::SetSFX(on); };
    if (CustomToggle* t = toggleTaptic.Get()) t->onClick = [](bool on) { UserStorage::SetTaptic(on); };
    if (CustomToggle* t = toggleAutomaticHint.Get()) t->onClick = [](bool on) { UserStorage::SetAutomaticHint(on); };
}

void PanelPauseBase::Open(std::function<void()> finish, std::function<void()> close) {
    PopupBase::Open(std::move(finish), std::move(close));
    if (CustomToggle* t = toggleBgm.Get()) t->SetOn(UserStorage::Bgm());
    if (CustomToggle* t = toggleSfx.Get()) t->SetOn(UserStorage::SFX());
    if (CustomToggle* t = toggleTaptic.Get()) t->SetOn(UserStorage::Taptic());
    if (CustomToggle* t = toggleAutomaticHint.Get()) t->SetOn(UserStorage::AutomaticHint());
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
    popup->toggleBgm = BindToggle(layout, "Frame/Toggles/Bgm");
    popup->toggleSfx = BindToggle(layout, "Frame/Toggles/Sfx");
    popup->toggleTaptic = BindToggle(layout, "Frame/Toggles/Taptic");
    popup->toggleAutomaticHint = BindToggle(layout, "Frame/Toggles/AutomaticHint");
    return popup;
}

void RegisterPausePopups() {
    PopupBuilders::Register(PopupType::pause, &BuildPanelPause);
    PopupBuilders::Register(PopupType::pauseDailyPuzzle, &BuildPanelPause);
}
