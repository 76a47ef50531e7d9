#include "screens/screens_seams.h"

#include "foundation/seam_slot.h"

#include "play/play_seams.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"

using Korvo::PopupType;
using Korvo::SceneType;

namespace {

template <class Seam>
using Slot = Korvo::SeamSlot<Seam>;

}  // namespace

// --- ScreensGameManager: the defaults ---

PopupBase* ScreensGameManager::OpenPopup(PopupType, std::function<void()>) { return nullptr; }
void ScreensGameManager::ClosePopup(PopupType) {}
void ScreensGameManager::ClosePopupWithoutTween(PopupType) {}
PopupBase* ScreensGameManager::GetOpeningPopup(PopupType) { return nullptr; }
PopupType ScreensGameManager::GetTopPopupType() { return PopupType::none; }
bool ScreensGameManager::IsPopupOpening() { return false; }
bool ScreensGameManager::IsScreenBlocked() { return false; }
void ScreensGameManager::OpenBlock() {}
void ScreensGameManager::CloseBlock() {}
void ScreensGameManager::OpenLoading() {}
void ScreensGameManager::CloseLoading() {}
void ScreensGameManager::OpenLoading_DataSave() {}
void ScreensGameManager::CloseLoading_DataSave() {}
void ScreensGameManager::OpenLoading_DataLoad() {}
void ScreensGameManager::CloseLoading_DataLoad() {}
void ScreensGameManager::ChangeTo(SceneType) {}
void ScreensGameManager::ChangeToSelectStage(Korvo::ModeType) {}
void ScreensGameManager::ChangeToGame(std::int32_t) {}
void ScreensGameManager::ChangeToDailyPuzzle() {}
SceneType ScreensGameManager::GetCurSceneType() { return SceneType::none; }
void ScreensGameManager::OpenPausePanel() {}
void ScreensGameManager::ClearBlocks() {}
void ScreensGameManager::ClearCoins() {}

std::shared_ptr<ScreensGameManager> ScreensGameManager::Current() { return Slot<ScreensGameManager>::Current(); }
bool ScreensGameManager::IsInstalled() { return Slot<ScreensGameManager>::IsInstalled(); }
std::shared_ptr<ScreensGameManager> ScreensGameManager::Install(std::shared_ptr<ScreensGameManager> impl) {
    return Slot<ScreensGameManager>::Install(std::move(impl));
}

// --- ScreensFacade ---

ScreensFacade::ScreensFacade(PopupControl* popups, SceneChanger* scenes) : popups_(popups), scenes_(scenes) {}

PopupBase* ScreensFacade::OpenPopup(PopupType type, std::function<void()> onClose) {
    PopupControl* c = popups_.Get();
    return c ? c->Open(type, std::move(onClose)) : nullptr;
}

void ScreensFacade::ClosePopup(PopupType type) {
    if (PopupControl* c = popups_.Get()) c->Close(type, true);
}

void ScreensFacade::ClosePopupWithoutTween(PopupType type) {
    if (PopupControl* c = popups_.Get()) c->Close(type, false);
}

PopupBase* ScreensFacade::GetOpeningPopup(PopupType type) {
    PopupControl* c = popups_.Get();
    return c ? c->GetOpeningPopup(type) : nullptr;
}

PopupType ScreensFacade::GetTopPopupType() {
    PopupControl* c = popups_.Get();
    return c ? c->GetTopPopupType() : PopupType::none;
}

bool ScreensFacade::IsPopupOpening() {
    PopupControl* c = popups_.Get();
    return c && c->IsPopupOpening();
}

bool ScreensFacade::IsScreenBlocked() {
    PopupControl* c = popups_.Get();
    return c && c->IsBlocked();
}

void ScreensFacade::OpenBlock() {
    if (PopupControl* c = popups_.Get()) c->OpenBlock();
}

void ScreensFacade::CloseBlock() {
    if (PopupControl* c = popups_.Get()) c->CloseBlock();
}

void ScreensFacade::OpenLoading() {
    if (PopupControl* c = popups_.Get()) c->OpenLoading();
}

void ScreensFacade::CloseLoading() {
    if (PopupControl* c = popups_.Get()) c->CloseLoading();
}

void ScreensFacade::OpenLoading_DataSave() {
    if (PopupControl* c = popups_.Get()) c->OpenLoading_Save();
}

void ScreensFacade::CloseLoading_DataSave() {
    if (PopupControl* c = popups_.Get()) c->CloseLoading_Save();
}

void ScreensFacade::OpenLoading_DataLoad() {
    if (PopupControl* c = popups_.Get()) c->OpenLoading_Load();
}

void ScreensFacade::CloseLoading_DataLoad() {
    if (PopupControl* c = popups_.Get()) c->CloseLoading_Load();
}

void ScreensFacade::ChangeTo(SceneType type) {
    if (SceneChanger* s = scenes_.Get()) s->ChangeTo(type);
}

void ScreensFacade::ChangeToSelectStage(Korvo::ModeType mode) {
    if (SceneChanger* s = scenes_.Get()) s->ChangeToSelectStage(mode);
}

void ScreensFacade::ChangeToGame(std::int32_t stageID) {
    if (SceneChanger* s = scenes_.Get()) s->ChangeToGame(stageID);
}

void ScreensFacade::ChangeToDailyPuzzle() {
    if (SceneChanger* s = scenes_.Get()) s->ChangeToDailyPuzzle();
}

SceneType ScreensFacade::GetCurSceneType() {
    SceneChanger* s = scenes_.Get();
    return s ? s->GetCurSceneType() : SceneType::none;
}

// --- ScreensPlay ---

void ScreensPlay::InitController(SceneType, platform::Node*) {}
void ScreensPlay::EnterController(SceneType) {}
void ScreensPlay::ExitController(SceneType) {}
void ScreensPlay::SetBoardTouch(bool) {}

std::shared_ptr<ScreensPlay> ScreensPlay::Current() { return Slot<ScreensPlay>::Current(); }
bool ScreensPlay::IsInstalled() { return Slot<ScreensPlay>::IsInstalled(); }
std::shared_ptr<ScreensPlay> ScreensPlay::Install(std::shared_ptr<ScreensPlay> impl) {
    return Slot<ScreensPlay>::Install(std::move(impl));
}

// --- ScreensDevice ---

void ScreensDevice::SetSleepTimeoutToSystemSetting() { PlayScreen::Current()->SetSleepTimeoutToSystemSetting(); }
void ScreensDevice::SetNeverSleep() {}

std::shared_ptr<ScreensDevice> ScreensDevice::Current() { return Slot<ScreensDevice>::Current(); }
bool ScreensDevice::IsInstalled() { return Slot<ScreensDevice>::IsInstalled(); }
std::shared_ptr<ScreensDevice> ScreensDevice::Install(std::shared_ptr<ScreensDevice> impl) {
    return Slot<ScreensDevice>::Install(std::move(impl));
}
