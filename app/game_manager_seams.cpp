/*
 * Plugs the game manager and the platform's ad, audio, localization and screen services into the
 * interfaces through which play, screen, popup and storage code asks for them.
 * InstallGameManagerSeams hands one adapter object to each interface, and from then on a call goes
 * from the interface to its adapter and on to the manager or straight to a service. Most adapters
 * look the manager up again on each call and fall back to doing nothing, or to an empty value,
 * when there is none. The panel fillers instead look for a popup that is already open and pass it
 * its actions, so the popup has to be opened first. UninstallGameManagerSeams takes the adapters
 * out again.
 */
#include "app/game_manager_seams.h"

#include "screens/level_mark.h"

#include <memory>

#include "app/bank_seams.h"
#include "app/catalog_seams.h"
#include "app/cloud_save_seams.h"
#include "app/clear_popup_services.h"
#include "app/option_seams.h"
#include "app/game_manager.h"
#include "app/player_select_seams.h"
#include "app/request_seams.h"
#include "app/share_seams.h"
#include "app/reminder_seams.h"
#include "platform/audio/audio.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/ui/localization.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/touch_checker.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "rewards/panel_move_reward.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/player_select_seams.h"
#include "screens/level_mark.h"
#include "screens/panel_clear.h"
#include "screens/panel_clear_daily_puzzle.h"
#include "screens/panel_hint.h"
#include "screens/panel_pause.h"
#include "screens/panel_stage_entry.h"
#include "services/ads_manager.h"
#include "services/ntp_date_time.h"
#include "storage/user_storage.h"

using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::SceneType;

namespace {

// Looked up on each call and not kept, because the manager can be destroyed while an adapter is
// still installed. The result is null before one is created and after it is destroyed, so callers
// test it.
GameManager* Gm() { return GameManager::instance(); }

// The controller of a play screen, as the game manager holds it.
GameControllerBase* ControllerOf(SceneType screen) {
    // Only the two play screens have a controller. For any other screen type the result is null,
    // which turns InitController, EnterController and ExitController into no-ops there.
    GameManager* gm = Gm();
    if (!gm) return nullptr;
    if (screen == SceneType::Game) return gm->gameController.Get();
    if (screen == SceneType::DailyPuzzle) return gm->dailyPuzzleController.Get();
    return nullptr;
}

// Null in three cases: no manager, no open popup found for that type, or a popup that is not a P.
// The fillers below then drop the actions they were given without a message, so they must be
// called after the popup was opened.
template <class P>
P* OpenPopupOf(PopupType type) {
    GameManager* gm = Gm();
    return gm ? dynamic_cast<P*>(gm->GetOpeningPopup(type)) : nullptr;
}

}  // namespace

// --- screens ---

GameManagerScreens::GameManagerScreens(GameManager& gm) : ScreensFacade(gm.popupControl.Get(), gm.sceneChanger.Get()) {}

void GameManagerScreens::OpenPausePanel() {
    if (GameManager* gm = Gm()) gm->OpenPausePanel();
}
void GameManagerScreens::ClearBlocks() {
    if (GameManager* gm = Gm()) gm->ClearBlocks();
}
void GameManagerScreens::ClearCoins() {
    if (GameManager* gm = Gm()) gm->ClearCoins();
}

void GameManagerScreensPlay::InitController(SceneType screen, platform::Node* screenNode) {
    GameManager* gm = Gm();
    // Without the node there is nothing to search, and Init is skipped even when the scene had
    // already set the controller.
    if (!gm || !screenNode) return;
    // The controller below the screen's node becomes the game manager's, unless the scene
    // already gave it one.
    if (screen == SceneType::Game && !gm->gameController)
        gm->gameController = screenNode->GetComponentInChildren<GameController>(true);
    if (screen == SceneType::DailyPuzzle && !gm->dailyPuzzleController)
        gm->dailyPuzzleController = screenNode->GetComponentInChildren<DailyPuzzleController>(true);
    // Must come after the two lookups, since ControllerOf reads the handles they fill. With screen
    // Game and an empty handle, the controller is found below the node, stored in gameController,
    // read back here and initialized. A node without one leaves the handle empty and nothing is
    // initialized.
    if (GameControllerBase* c = ControllerOf(screen)) c->Init();
}

void GameManagerScreensPlay::EnterController(SceneType screen) {
    // Relies on InitController, or the scene, having filled the handle; otherwise entering the
    // screen does nothing to the controller.
    if (GameControllerBase* c = ControllerOf(screen)) c->Enter();
}

void GameManagerScreensPlay::ExitController(SceneType screen) {
    if (GameControllerBase* c = ControllerOf(screen)) c->Exit();
}

void GameManagerScreensPlay::SetBoardTouch(bool on) {
    if (TouchChecker* t = TouchChecker::instance()) t->SetActive(on);
}

void GameManagerScreensDevice::SetSleepTimeoutToSystemSetting() { PlayScreen::Current()->SetSleepTimeoutToSystemSetting(); }
void GameManagerScreensDevice::SetNeverSleep() {}

// --- play ---

platform::Node* GameManagerStage::GetPlayerBlock() {
    GameManager* gm = Gm();
    return gm ? gm->GetPlayerBlock() : nullptr;
}
platform::Node* GameManagerStage::GetBlock(ModeType mode, BlockOrientation::Orientation orientation,
                                           Korvo::BlockType blockType, std::int32_t length) {
    GameManager* gm = Gm();
    return gm ? gm->GetBlock(mode, orientation, blockType, length) : nullptr;
}
platform::Node* GameManagerStage::GetHintBlock(std::int32_t length) {
    GameManager* gm = Gm();
    if (!gm) return nullptr;
    // Length 2 gets the two-cell hint block and every other length the three-cell one, so a length
    // of 4 also returns GetHintBlock_3.
    return length == 2 ? gm->GetHintBlock_2() : gm->GetHintBlock_3();
}
void GameManagerStage::ClearBlocks() {
    if (GameManager* gm = Gm()) gm->ClearBlocks();
}
void GameManagerStage::OpenBlock() {
    if (GameManager* gm = Gm()) gm->OpenBlock();
}
void GameManagerStage::CloseBlock() {
    if (GameManager* gm = Gm()) gm->CloseBlock();
}
platform::ui::Label* GameManagerStage::GetLabel_CurMove() {
    GameManager* gm = Gm();
    return gm ? gm->GetLabel_CurMove() : nullptr;
}
PopupType GameManagerStage::TopPopupType() {
    GameManager* gm = Gm();
    return gm ? gm->GetTopPopupType() : PopupType::none;
}
bool GameManagerStage::OpenPopup(PopupType type, std::function<void()> onClose) {
    GameManager* gm = Gm();
    // An empty onClose is replaced by an action that does nothing, so the manager is handed
    // something callable in both cases. The result is false without a manager or when OpenPopup
    // returns null, as it does for a popup already open; the close action is dropped then, and the
    // caller must not wait for it.
    return gm && gm->OpenPopup(type, onClose ? std::move(onClose) : [] {}) != nullptr;
}
void GameManagerStage::ClosePopup(PopupType type, bool withTween) {
    GameManager* gm = Gm();
    if (!gm) return;
    // Both ways close the popup; the flag only decides whether the closing animation plays.
    if (withTween) {
        gm->ClosePopup(type);
    } else {
        gm->ClosePopupWithoutTween(type);
    }
}
void GameManagerStage::RegistAdsCallbacks(bool interstitial) {
    // Arms the ad guard for the next ad of that kind, so it belongs before the call that shows the
    // ad.
    if (GameManager* gm = Gm()) gm->RegistAdsCallbacks(interstitial);
}
std::string GameManagerStage::GetModeName(ModeType mode) {
    GameManager* gm = Gm();
    return gm ? gm->GetModeName(mode) : std::string();
}
platform::ui::Label* GameManagerStage::GetLabel_BestMove() {
    GameManager* gm = Gm();
    return gm ? gm->GetLabel_BestMove() : nullptr;
}
void GameManagerStage::HandleClearStage(Korvo::GameClearResult result) {
    // Starts the chain of popups after a clear. It returns nothing about the outcome: the chain
    // drives the controller itself, up to SetResultUI.
    if (GameManager* gm = Gm()) gm->HandleClearStage(result);
}
void GameManagerStage::ChangeTo(SceneType scene) {
    if (GameManager* gm = Gm()) gm->ChangeTo(scene);
}

void GameManagerStageAds::ShowInterstitial(std::function<void()> onEnd) {
    // Goes straight to the ads manager and arms no guard here; that is the separate
    // RegistAdsCallbacks call of GameManagerStage.
    AdsManager::instance()->ShowInterstitial(std::move(onEnd));
}

int DesktopPlayScreen::Width() { return platform::Screen::Width(); }
int DesktopPlayScreen::Height() { return platform::Screen::Height(); }

void AudioPlayMusic::Play(const std::string& name, float volume, float delay) {
    platform::Audio::PlayMusic(name, volume, delay);
}

std::string GameManagerPlayerArt::GetPlayerTexture(std::int32_t id) {
    GameManager* gm = Gm();
    return gm ? gm->GetPlayerTexture(id) : std::string();
}
std::string GameManagerPlayerArt::GetPlayerOpenEyeSpriteName(std::int32_t id) {
    GameManager* gm = Gm();
    return gm ? gm->GetPlayerOpenEyeSpriteName(id) : std::string();
}
std::string GameManagerPlayerArt::GetPlayerCloseEyeSpriteName(std::int32_t id) {
    GameManager* gm = Gm();
    return gm ? gm->GetPlayerCloseEyeSpriteName(id) : std::string();
}

std::string GameManagerBlockSource::GetPlayerTemplate() {
    GameManager* gm = Gm();
    // The chosen character is read from storage on each call, so a changed character shows the
    // next time the template is asked for. Without a manager the pool's default template is used
    // and not an empty name, unlike GetBlockTemplate below.
    return gm ? gm->GetPlayerTemplate(UserStorage::CurPlayer()) : GameBlockPool::kDefaultPlayerTemplate;
}
std::string GameManagerBlockSource::GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                                     Korvo::BlockType blockType, std::int32_t length) {
    GameManager* gm = Gm();
    return gm ? gm->GetBlockTemplate(theme, orientation, blockType, length) : std::string();
}
Korvo::ObstacleFixedType GameManagerBlockSource::GetObstacleFixedType(ModeType mode) {
    GameManager* gm = Gm();
    return gm ? gm->GetObstacleFixedType(mode) : Korvo::ObstacleFixedType::none;
}

// The result is dropped because the daily chain takes none: it has no coin bank step, which is
// where the stage chain uses it.
void GameManagerDaily::HandleClearDailyPuzzle(Korvo::GameClearResult) {
    if (GameManager* gm = Gm()) gm->HandleClearDailyPuzzle();
}

// --- player store ---

void GameManagerPlayerStore::OnChangePlayer() {
    if (GameManager* gm = Gm()) gm->OnChangePlayer();
}
const std::vector<std::int32_t>& GameManagerPlayerStore::GetSubscriptionPlayerIdList() {
    // The function returns a reference, so the empty list must outlive the call; a local or
    // temporary vector would leave the caller with a dangling reference.
    static const std::vector<std::int32_t> none;
    GameManager* gm = Gm();
    return gm ? gm->GetSubscriptionPlayerIdList() : none;
}

void AudioCategories::SetCategoryVolume(std::string_view category, float volume) {
    platform::Audio::SetCategoryVolume(category, volume);
}

std::vector<std::string> WidgetLocalization::KnownLanguages() { return platform::ui::Localization::Languages(); }
void WidgetLocalization::SetCurrentLanguage(const std::string& code) { platform::ui::Localization::SetLanguage(code); }

// --- popups ---

void GameManagerPopupServices::RegistAdsCallbacks(bool interstitial) {
    if (GameManager* gm = Gm()) gm->RegistAdsCallbacks(interstitial);
}
void GameManagerPopupServices::ShowRewardVideo(std::function<void()> onReward) {
    AdsManager::instance()->ShowRewardVideo(std::move(onReward));
}
std::int32_t GameManagerPopupServices::GetHintCountForUseInCurrentStage() {
    // A static function of the manager, so this answer (1) needs no instance and no null test.
    return GameManager::GetHintCountForUseInCurrentStage();
}
std::int32_t GameManagerPopupServices::GetNeededStarCountForLevelOpen(ModeType level) {
    GameManager* gm = Gm();
    return gm ? gm->GetNeededStarCountForLevelOpen(level) : 0;
}
std::string GameManagerPopupServices::GetModeName(ModeType mode) {
    GameManager* gm = Gm();
    return gm ? gm->GetModeName(mode) : std::string();
}
std::int32_t GameManagerPopupServices::GetPuzzleCount(ModeType mode) {
    const TablePuzzle* table = TablePuzzle::instance();
    // Counts 0 until the puzzle table has been initialized, so a caller cannot tell a table that
    // is not ready from a mode without puzzles.
    return table && table->IsInit() ? table->GetPuzzelCount(mode) : 0;
}
std::string GameManagerPopupServices::GetSpriteName_Plate(ModeType mode) {
    GameManager* gm = Gm();
    return gm ? gm->GetSpriteName_Plate(mode) : std::string();
}
void GameManagerPopupServices::SetLevelMark(platform::Node* mark) {
    if (mark) BindLevelMark(mark)->Set();
}
GameScreenLevelMark::GameScreenLevelMark(LevelMark* mark) : mark_(mark) {}
void GameScreenLevelMark::Set() {
    // The mark is held by a handle, which reads null once the mark is destroyed; Set is then a
    // no-op and not a call on a dead object.
    if (LevelMark* m = mark_.Get()) m->Set();
}
void GameManagerPopupServices::SetDailyPuzzleProgress(platform::Node* progress) {
    if (!progress) return;
    if (auto* p = progress->GetComponent<DailyPuzzleProgress>()) p->Set();
}
void GameManagerPopupServices::QuitApplication() { platform::Application::Quit(); }

std::vector<std::int32_t> GameManagerTitleServices::GetPlayableStageIds(ModeType mode) {
    return TableStage::instance()->GetPlayableStageIds(mode);
}
bool GameManagerTitleServices::IsStageCleared(ModeType mode, std::int32_t stageID) {
    const TableStage::StageData* data = TableStage::instance()->GetStageData(mode, stageID);
    // A stage the table does not know counts as not cleared.
    return data && data->cleared;
}
void GameManagerTitleServices::SetCurStageType(ModeType mode) { GlobalData::SetCurStageType(mode); }
bool GameManagerTitleServices::IsDateSynchronized() { return NtpDateTime::instance()->DateSynchronized(); }
void GameManagerTitleServices::FetchAllAds() { AdsManager::instance()->FetchAll(); }
void GameManagerTitleServices::TurnDailyPuzzle(bool on) {
    if (GameManager* gm = Gm()) gm->TurnDailyPuzzle(on);
}
void GameManagerTitleServices::OpenOptions() {
    // The options are a screen of their own, reached by a scene change and not by a popup.
    if (GameManager* gm = Gm()) gm->ChangeTo(SceneType::Option);
}
void GameManagerTitleServices::HandleLevelOpen(std::function<void()> onEnd) {
    // With a manager, the action is moved into it and runs when the level popup closes, or at once
    // when no level opens. Without one it runs here, so that a caller that chains its next step on
    // onEnd is not left waiting. The test for an empty action is needed because calling an empty
    // std::function throws.
    if (GameManager* gm = Gm()) {
        gm->HandleLevelOpen(std::move(onEnd));
    } else if (onEnd) {
        onEnd();
    }
}
void GameManagerTitleServices::OpenPanel_NewPlayer(std::function<void(std::int32_t)> onEnd) {
    if (GameManager* gm = Gm()) {
        gm->OpenPanel_NewPlayer(std::move(onEnd));
    } else if (onEnd) {
        // 0 stands for no character announced, the same count the manager reports when it has no
        // checker.
        onEnd(0);
    }
}
void GameManagerTitleServices::HandleBankRewardToReceive(std::function<void()> onEnd) {
    // Same rule as HandleLevelOpen: the next step runs even when there is no manager to show the
    // pending bank reward.
    if (GameManager* gm = Gm()) {
        gm->HandleBankRewardToReceive(std::move(onEnd));
    } else if (onEnd) {
        onEnd();
    }
}
void GameManagerTitleServices::HandleReview(std::int32_t newPlayerCount) {
    if (GameManager* gm = Gm()) gm->HandleReview(newPlayerCount);
}
void GameManagerTitleServices::SetBonusReward(PopupBase* popup, Korvo::PuzzleRewardType type, std::int32_t count) {
    // The caller passes the popup it opened; a null pointer or a popup of another class is
    // ignored.
    if (auto* panel = dynamic_cast<PanelHintStageReward*>(popup)) panel->Set(type, count);
}

void PausePanelFiller::Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) {
    if (auto* p = OpenPopupOf<PanelPauseBase>(PopupType::pause)) p->Set(std::move(onClickExit), std::move(onClickReplay));
}
void MoveConfirmPanelFiller::Set(std::function<void()> onOk) {
    if (auto* p = OpenPopupOf<PanelStageMoveConfirm>(PopupType::stageMoveConfirm)) p->Set(std::move(onOk));
}
void HintPanelFiller::Set(std::function<void()> onOk, std::function<void()> onReward) {
    if (auto* p = OpenPopupOf<PanelHint>(PopupType::hint)) p->Set(std::move(onOk), std::move(onReward));
}
void DailyPausePanelFiller::Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) {
    // The same base class as in PausePanelFiller but another popup type, so each filler reaches
    // only the pause popup of its own play screen.
    if (auto* p = OpenPopupOf<PanelPauseBase>(PopupType::pauseDailyPuzzle))
        p->Set(std::move(onClickExit), std::move(onClickReplay));
}
void DailyClearPanelFiller::Set(const Info& info) {
    if (auto* p = OpenPopupOf<PanelClearDailyPuzzle>(PopupType::clearDailyPuzzle))
        p->Set(info.totalMove, info.result, info.onOpeningActEnd, info.onClickNext, info.onClickClose);
}

// Takes no game manager, as both adapters forward to engine services alone, so these two can be
// installed before one exists. InstallGameManagerSeams runs it again, which just installs new
// adapters.
void InstallStartUpSeams() {
    PlayerStoreAudio::Install(std::make_shared<AudioCategories>());
    PlayerStoreLocalization::Install(std::make_shared<WidgetLocalization>());
}

void InstallGameManagerSeams(GameManager& gm) {
    InstallStartUpSeams();
    // The only adapter built from gm: its constructor reads popupControl and sceneChanger at this
    // moment. Both references must be set before this runs, since later changes to them in the
    // manager are not passed on here.
    ScreensGameManager::Install(std::make_shared<GameManagerScreens>(gm));
    ScreensPlay::Install(std::make_shared<GameManagerScreensPlay>());
    ScreensDevice::Install(std::make_shared<GameManagerScreensDevice>());
    StageGameManager::Install(std::make_shared<GameManagerStage>());
    StageAds::Install(std::make_shared<GameManagerStageAds>());
    PlayScreen::Install(std::make_shared<DesktopPlayScreen>());
    PlayMusic::Install(std::make_shared<AudioPlayMusic>());
    DisplayPlayerArt::Install(std::make_shared<GameManagerPlayerArt>());
    BlockPoolSource::Install(std::make_shared<GameManagerBlockSource>());
    DailyGameManager::Install(std::make_shared<GameManagerDaily>());
    PlayerStoreGameManager::Install(std::make_shared<GameManagerPlayerStore>());
    PopupServices::Install(std::make_shared<GameManagerPopupServices>());
    TitleServices::Install(std::make_shared<GameManagerTitleServices>());
    StagePausePanel::Install(std::make_shared<PausePanelFiller>());
    StageMoveConfirmPanel::Install(std::make_shared<MoveConfirmPanelFiller>());
    // The stage and daily screens have separate reward panel interfaces; the daily one gets its
    // own adapter, HintStageRewardDailySeam, below.
    StageHintRewardPanel::Install(std::make_shared<HintStageRewardStageSeam>());
    StageMoveRewardPanel::Install(std::make_shared<MoveRewardPanelSeam>());
    StageClearPanel::Install(std::make_shared<StageClearPanelSeam>());
    StageHintPanel::Install(std::make_shared<HintPanelFiller>());
    DailyPausePanel::Install(std::make_shared<DailyPausePanelFiller>());
    DailyClearPanel::Install(std::make_shared<DailyClearPanelFiller>());
    DailyRewardPanel::Install(std::make_shared<HintStageRewardDailySeam>());
    InstallPlayerSelectSeams();
    InstallCatalogSeams();
    InstallOffersSeams();
    InstallClearPopupSeams();
    InstallBankSeams();
    InstallShareSeams();
    InstallCloudSaveSeams();
    InstallReminderSeams();
    InstallRequestSeams();
    InstallOptionSeams();
}

void UninstallGameManagerSeams() {
    // These groups are removed in the reverse of their install order. Player select and offers are
    // left out of that run and cleared near the end. An interface added to InstallGameManagerSeams
    // needs its counterpart here, or its adapter stays installed after the manager has gone.
    UninstallOptionSeams();
    UninstallRequestSeams();
    UninstallReminderSeams();
    UninstallCloudSaveSeams();
    UninstallShareSeams();
    UninstallBankSeams();
    UninstallClearPopupSeams();
    UninstallCatalogSeams();
    // The start-up pair goes too, so InstallStartUpSeams must run again before storage code can
    // set a volume or a language through it.
    PlayerStoreAudio::Install(nullptr);
    PlayerStoreLocalization::Install(nullptr);
    ScreensGameManager::Install(nullptr);
    ScreensPlay::Install(nullptr);
    ScreensDevice::Install(nullptr);
    StageGameManager::Install(nullptr);
    StageAds::Install(nullptr);
    PlayScreen::Install(nullptr);
    PlayMusic::Install(nullptr);
    DisplayPlayerArt::Install(nullptr);
    BlockPoolSource::Install(nullptr);
    DailyGameManager::Install(nullptr);
    PlayerStoreGameManager::Install(nullptr);
    PopupServices::Install(nullptr);
    TitleServices::Install(nullptr);
    StagePausePanel::Install(nullptr);
    StageMoveConfirmPanel::Install(nullptr);
    StageHintRewardPanel::Install(nullptr);
    StageMoveRewardPanel::Install(nullptr);
    StageClearPanel::Install(nullptr);
    StageHintPanel::Install(nullptr);
    DailyPausePanel::Install(nullptr);
    DailyClearPanel::Install(nullptr);
    DailyRewardPanel::Install(nullptr);
    // Counterpart of InstallPlayerSelectSeams, cleared directly through its interface and not by a
    // group function.
    PlayerSelectServices::Install(nullptr);
    UninstallOffersSeams();
    // Installed with the main scene's own parts.
    StageTutorials::Install(nullptr);
    StageLevelMark::Install(nullptr);
}
