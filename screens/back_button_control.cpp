#include "screens/back_button_control.h"

#include "platform/engine/input.h"
#include "screens/popup_base.h"
#include "screens/screens_seams.h"

using Korvo::PopupType;
using Korvo::SceneType;

BackButtonControl::BackButtonControl() { InitBackBtnHandlers(); }

void BackButtonControl::InitBackBtnHandlers() {
    backBtnHandlers[SceneType::title] = [this] { HandleBackBtn_Title(); };
    backBtnHandlers[SceneType::SelectLevel] = [this] { HandleBackBtn_SelectLevel(); };
    backBtnHandlers[SceneType::SelectStage] = [this] { HandleBackBtn_SelectStage(); };
    backBtnHandlers[SceneType::Game] = [this] { HandleBackBtn_Game(); };
    backBtnHandlers[SceneType::Option] = [this] { HandleBackBtn_Option(); };
    backBtnHandlers[SceneType::DailyPuzzle] = [this] { HandleBackBtn_Game(); };
}

void BackButtonControl::Init(SceneType scene) {
    auto it = backBtnHandlers.find(scene);
    backBtnHandler = (it != backBtnHandlers.end() && it->second) ? it->second : [] {};
}

void BackButtonControl::OnUpdate() {
    if (platform::Input::BackKeyDown()) HandleBackKey();
}

void BackButtonControl::HandleBackKey() {
    const std::function<void()> handler = backBtnHandler;
    if (handler) handler();
}

bool BackButtonControl::IsScreenBlocked() { return ScreensGameManager::Current()->IsScreenBlocked(); }

bool BackButtonControl::CanExit() {
    return !IsScreenBlocked() && ScreensGameManager::Current()->GetTopPopupType() == PopupType::none;
}

void BackButtonControl::CloseTopPopup() {
    if (IsScreenBlocked()) return;
    auto gm = ScreensGameManager::Current();
    const PopupType top = gm->GetTopPopupType();
    if (top == PopupType::none) return;
    if (top == PopupType::clear || top == PopupType::clearDailyPuzzle) {
        if (auto* receiver = dynamic_cast<BackKeyReceiver*>(gm->GetOpeningPopup(top)))
            receiver->OnClickByAndroidBackButton();
        return;
    }
    PopupBase* popup = gm->GetOpeningPopup(top);
    if (popup && popup->CanClose()) gm->ClosePopupWithoutTween(top);
}

void BackButtonControl::HandleBackBtn_Title() {
    if (CanExit())
        ScreensGameManager::Current()->OpenPopup(PopupType::exitGame);
    else
        CloseTopPopup();
}

void BackButtonControl::HandleBackBtn_SelectLevel() {
    if (CanExit())
        ScreensGameManager::Current()->ChangeTo(SceneType::title);
    else
        CloseTopPopup();
}

void BackButtonControl::HandleBackBtn_SelectStage() {
    if (CanExit())
        ScreensGameManager::Current()->ChangeTo(SceneType::SelectLevel);
    else
        CloseTopPopup();
}

void BackButtonControl::HandleBackBtn_Game() {
    if (CanExit())
        ScreensGameManager::Current()->OpenPausePanel();
    else
        CloseTopPopup();
}

void BackButtonControl::HandleBackBtn_Option() {
    if (CanExit())
        ScreensGameManager::Current()->ChangeTo(SceneType::title);
    else
        CloseTopPopup();
}
