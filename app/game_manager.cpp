/*
 * Runs the game's start-up and then serves as the single point through which other code reaches
 * popups, screens, characters and blocks. OnStart calls Init, whose numbered steps depend on their
 * order, and then shows the title. Most other methods pass the call to a scene component held by a
 * handle; when that component is absent they do nothing or return a neutral value such as null,
 * none, zero or empty text. Character questions differ: they go to a fallback catalogue instead.
 */
#include "app/game_manager.h"

#include "foundation/eventbus/event_bus.h"
#include "foundation/timer.h"
#include "platform/ui/localization.h"
#include "play/block_theme_infos.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_block_pool.h"
#include "play/game_controller.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "rewards/achievement_control.h"
#include "rewards/ingame_coin_control.h"
#include "rewards/player_infos.h"
#include "screens/back_button_control.h"
#include "screens/panel_notices.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "services/banner_check.h"
#include "services/flurry_control.h"
#include "services/notification_control.h"
#include "services/ntp_date_time.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// Set at creation, ahead of OnStart, so code that runs during Init can already find the manager.
void GameManager::OnCreate() { instance_ = this; }

void GameManager::OnStart() {
    Init();
    // Has to follow Init, because the scene changer that carries this out is initialised there.
    ChangeTo(SceneType::title);
}

void GameManager::OnDestroy() {
    // Taken off the event bus before the object goes, so no later event calls into a destroyed
    // manager.
    UnsubscribeHandlers();
    timer.reset();
}

// ---------------------------------------------------------------------------------------------
// start-up

void GameManager::Init() {
    if (initialized_) return;  // the scene's start runs it unless its builder already did
    // Set before the steps run, so a call to Init made from inside one of them returns at once
    // instead of starting over.
    initialized_ = true;
    // First, so the handlers are in place for events raised by the steps below.
    SubscribeHandlers();                                                  // 1
    // Comes before the attendance step, which acts only when the date is synchronized.
    CheckDateSynchronized();                                              // 2
    InitAttendance();                                                     // 3
    InitLanguage();                                                       // 4
    // Gives the theme a value before step 12 reads it back for the block pool.
    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_001);              // 5
    InitPuzzleTable();                                                    // 6
    TableStage::instance()->Set();                                        // 7
    UserStorage::Init();                                                  // 8
    // The components belong to the scene and may be missing; an empty handle skips its own step
    // and the rest still run.
    if (PopupControl* p = popupControl.Get()) p->Init();                  // 9
    if (PlayerInfos* p = playerInfos.Get()) p->Init();                    // 10
    if (BlockThemeInfos* b = blockThemeInfos.Get()) b->Init();            // 11
    if (GameBlockPool* p = gameBlockPool.Get()) p->Init(GlobalData::BlockTheme());  // 12
    if (SceneChanger* s = sceneChanger.Get()) s->Init();                  // 13
    AchievementControl::instance()->Init();                               // 14
    FlurryControl::instance()->Init();                                    // 15
    InitDailyPuzzle();                                                    // 16
    if (BannerCheck* b = bannerCheck.Get()) b->Init();                    // 17
    NotificationControl::instance()->Init();                              // 18
    if (IngameCoinControl* c = coinControl.Get()) c->Init();              // 19
    if (GameModeControl* m = gameModeControl.Get()) m->Init();            // 20
    InitSound();                                                          // 21
    LoginCheckSocial();                                                   // 22
    InitBackButtonControl();                                              // 23
    CheckNewModes();                                                      // 24
    InitBundleVersion();                                                  // 25
}

void GameManager::InitAttendance() {
    // Without a synchronized date the first-attendance flag is left standing, so a later start can
    // still use it. Once it is cleared, this function does nothing more.
    if (!NtpDateTime::instance()->DateSynchronized() || !UserStorage::FirstAttendance()) return;
    UserStorage::SetFirstAttendance(false);
    UserStorage::SetAttendance(true);
}

// Chooses nothing new: the stored language goes back through its own setter, as InitSound does
// with the two sound settings.
void GameManager::InitLanguage() { UserStorage::SetLanguage(UserStorage::Language()); }

void GameManager::InitPuzzleTable() {
    // The second argument is true when the stored version differs from this build's, as on the
    // first start after an update. InitBundleVersion makes the two equal, so it has to stay behind
    // this step.
    TablePuzzle::instance()->Init(kPuzzleDbFileName, bundleVersion != UserStorage::BundleVersion());
}

void GameManager::InitDailyPuzzle() {
    if (DailyPuzzleChecker* d = dailyPuzzleChecker.Get()) d->Init();
}

void GameManager::InitSound() {
    UserStorage::SetBgm(UserStorage::Bgm());
    UserStorage::SetSFX(UserStorage::SFX());
}

void GameManager::InitBackButtonControl() {
    // Keeps a control that was assigned beforehand and adds one to this node only when there is
    // none.
    if (!backButtonControl) backButtonControl = node()->AddComponent<BackButtonControl>();
}

// Builds the list from three number ranges with gaps between them: 5 + 17 + 18, so 40 modes. A
// mode added to the enum outside these ranges has to be added here as well.
std::vector<ModeType> GameManager::AllModes() {
    std::vector<ModeType> modes;
    for (int m = 0; m <= 4; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 101; m <= 117; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 1001; m <= 1018; ++m) modes.push_back(static_cast<ModeType>(m));
    return modes;
}

// A fixed list of 5 + 9 + 9, so 23 modes. Against AllModes it lacks 109, 110, 112 to 117 and 1010
// to 1018. It describes a past state, so new modes do not belong in it.
std::vector<ModeType> GameManager::ModesBeforeModeList() {
    std::vector<ModeType> modes;
    for (int m = 0; m <= 4; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m : {101, 102, 103, 104, 105, 106, 107, 108, 111}) modes.push_back(static_cast<ModeType>(m));
    for (int m = 1001; m <= 1009; ++m) modes.push_back(static_cast<ModeType>(m));
    return modes;
}

// Runs before the version is stored, so the stored one is still the previous build's.
void GameManager::CheckNewModes() {
    const std::int32_t stored = UserStorage::BundleVersion();
    // Zero stands for no version stored yet. With every mode recorded as old, a fresh start has
    // none left over to count as new.
    if (stored == 0) {
        UserStorage::SetOldModes(AllModes());
        return;
    }
    // A list that already has entries is never overwritten. Only an update that finds the list
    // empty goes on: with version 5 stored, 6 running and no list, the 23 earlier modes are
    // written and the other 17 stay unrecorded.
    if (stored == bundleVersion || !UserStorage::OldModes().empty()) return;
    UserStorage::SetOldModes(ModesBeforeModeList());
}

void GameManager::InitBundleVersion() {
    // Writes only on a change, so an ordinary start leaves the stored value untouched.
    if (UserStorage::BundleVersion() != bundleVersion) UserStorage::SetBundleVersion(bundleVersion);
}

// ---------------------------------------------------------------------------------------------
// popups and screens

PopupBase* GameManager::OpenPopup(PopupType type) { return OpenPopup(type, [] {}); }

// Without a popup control the result is null and onClose is dropped without being called. A caller
// that must go on either way has to test the result and call it itself.
PopupBase* GameManager::OpenPopup(PopupType type, std::function<void()> onClose) {
    PopupControl* p = popupControl.Get();
    return p ? p->Open(type, std::move(onClose)) : nullptr;
}

void GameManager::ClosePopup(PopupType type) {
    if (PopupControl* p = popupControl.Get()) p->Close(type, true);
}

// Differs from ClosePopup only in the flag, which asks the control to close without the tween.
void GameManager::ClosePopupWithoutTween(PopupType type) {
    if (PopupControl* p = popupControl.Get()) p->Close(type, false);
}

PopupType GameManager::GetTopPopupType() const {
    PopupControl* p = popupControl.Get();
    return p ? p->GetTopPopupType() : PopupType::none;
}

// May return null, so callers test the result or cast it with dynamic_cast before use.
PopupBase* GameManager::GetOpeningPopup(PopupType type) const {
    PopupControl* p = popupControl.Get();
    return p ? p->GetOpeningPopup(type) : nullptr;
}

bool GameManager::IsPopupOpening() const {
    PopupControl* p = popupControl.Get();
    return p && p->IsPopupOpening();
}

bool GameManager::IsScreenBlocked() const {
    PopupControl* p = popupControl.Get();
    return p && p->IsBlocked();
}

void GameManager::OpenBlock() {
    if (PopupControl* p = popupControl.Get()) p->OpenBlock();
}
void GameManager::CloseBlock() {
    if (PopupControl* p = popupControl.Get()) p->CloseBlock();
}
void GameManager::OpenLoading() {
    if (PopupControl* p = popupControl.Get()) p->OpenLoading();
}
void GameManager::CloseLoading() {
    if (PopupControl* p = popupControl.Get()) p->CloseLoading();
}
void GameManager::OpenLoading_DataSave() {
    if (PopupControl* p = popupControl.Get()) p->OpenLoading_Save();
}
void GameManager::CloseLoading_DataSave() {
    if (PopupControl* p = popupControl.Get()) p->CloseLoading_Save();
}
void GameManager::OpenLoading_DataLoad() {
    if (PopupControl* p = popupControl.Get()) p->OpenLoading_Load();
}
void GameManager::CloseLoading_DataLoad() {
    if (PopupControl* p = popupControl.Get()) p->CloseLoading_Load();
}

void GameManager::OpenNotice(const std::string& msg) {
    // The message is set only if a notice panel really came back; when nothing opens, the cast
    // gives null and the message is lost.
    if (auto* notice = dynamic_cast<PanelNotice*>(OpenPopup(PopupType::notice))) notice->Set(msg);
}

void GameManager::ChangeTo(SceneType type) {
    if (SceneChanger* s = sceneChanger.Get()) s->ChangeTo(type);
}
void GameManager::ChangeToSelectStage(ModeType mode) {
    if (SceneChanger* s = sceneChanger.Get()) s->ChangeToSelectStage(mode);
}
void GameManager::ChangeToGame(std::int32_t stageID) {
    if (SceneChanger* s = sceneChanger.Get()) s->ChangeToGame(stageID);
}
void GameManager::ChangeToDailyPuzzle() {
    if (SceneChanger* s = sceneChanger.Get()) s->ChangeToDailyPuzzle();
}
void GameManager::ChangeToPrev() {
    if (SceneChanger* s = sceneChanger.Get()) s->ChangeToPrev();
}
// Without a scene changer the answer is none, which OnChangePlayer then treats like any screen
// other than the daily puzzle.
SceneType GameManager::GetCurSceneType() const {
    SceneChanger* s = sceneChanger.Get();
    return s ? s->GetCurSceneType() : SceneType::none;
}

// ---------------------------------------------------------------------------------------------
// characters

namespace {

// The catalogue of the scene, or an unowned one answering for the default character.
const PlayerInfos& Catalogue(const platform::Handle<PlayerInfos>& infos) {
    // Created on first use and kept for the whole run, so the returned reference stays valid. Init
    // is never called on it. The scene's own catalogue lives only as long as its component, so use
    // the reference at once and do not keep it.
    static const PlayerInfos fallback;
    const PlayerInfos* p = infos.Get();
    return p ? *p : fallback;
}

}  // namespace

std::string GameManager::GetPlayerTexture(std::int32_t id) const { return Catalogue(playerInfos).GetPlayerTexture(id); }
std::string GameManager::GetPlayerSprite(std::int32_t id) const { return Catalogue(playerInfos).GetPlayerSprite(id); }
std::string GameManager::GetPlayerOpenEyeSpriteName(std::int32_t id) const {
    return Catalogue(playerInfos).GetPlayerOpenEyeSpriteName(id);
}
std::string GameManager::GetPlayerCloseEyeSpriteName(std::int32_t id) const {
    return Catalogue(playerInfos).GetPlayerCloseEyeSpriteName(id);
}
std::string GameManager::GetPlayerTemplate(std::int32_t id) const { return Catalogue(playerInfos).GetPlayerTemplate(id); }
std::vector<std::int32_t> GameManager::GetPlayerIdListForSelectOrder() const {
    return Catalogue(playerInfos).GetPlayerIdListForSelectOrder();
}
std::vector<std::int32_t> GameManager::GetAllPlayerID() const { return Catalogue(playerInfos).GetAllPlayerID(); }
std::vector<std::int32_t> GameManager::GetRewardPlayerIdList() const {
    return Catalogue(playerInfos).GetRewardPlayerIdList();
}
std::vector<std::int32_t> GameManager::GetBuyablePlayerIdList() const {
    return Catalogue(playerInfos).GetBuyablePlayerIdList();
}
// Returns a reference into the catalogue, unlike the other lists; copy it if it has to outlive the
// scene's component.
const std::vector<std::int32_t>& GameManager::GetSubscriptionPlayerIdList() const {
    return Catalogue(playerInfos).GetSubscriptionPlayerIdList();
}
bool GameManager::HasPlayer(std::int32_t id) const { return Catalogue(playerInfos).HasPlayer(id); }
std::string GameManager::GetPlayerRewardCondition(std::int32_t id) const { return Catalogue(playerInfos).GetCondition(id); }
float GameManager::GetPlayerRewardProcessRate(std::int32_t id) const {
    return Catalogue(playerInfos).GetPlayerRewardProcessRate(id);
}
Korvo::PlayerGetType GameManager::GetPlayerGetType(std::int32_t id) const {
    return Catalogue(playerInfos).GetPlayerGetType(id);
}
std::int32_t GameManager::GetPlayerGetValue(std::int32_t id) const { return Catalogue(playerInfos).GetPlayerGetValue(id); }

std::int32_t GameManager::GetPlayerCurGetValue(std::int32_t id) const {
    return Catalogue(playerInfos).GetPlayerCurGetValue(id);
}

std::string GameManager::GetPlayerGetMarkName(std::int32_t id) const {
    // Only characters earned by clearing a mode's stages have a mark, and it is that mode's plate
    // sprite. The others get empty text, as does everyone while there is no mode control.
    if (GetPlayerGetType(id) != Korvo::PlayerGetType::modeStageClear) return {};
    return GetSpriteName_Plate(Catalogue(playerInfos).GetPlayerGetType_Mode(id));
}

// The order matters: the hint arrow comes off first, because it hangs on the block about to be
// cleared; then the block is rebuilt, and only then are the listeners told.
void GameManager::OnChangePlayer() {
    // The arrow hangs on the player block of whichever controller is playing.
    if (GetCurSceneType() == SceneType::DailyPuzzle) {
        if (DailyPuzzleController* d = dailyPuzzleController.Get()) d->DetachHintArrow();
    } else if (GameController* g = gameController.Get()) {
        g->DetachHintArrow();
    }
    if (GameBlockPool* p = gameBlockPool.Get()) {
        p->ClearPlayerBlock();
        p->CreatePlayerBlock();
    }
    // Last, so a listener that asks for the player block gets the new one.
    EventBus::Dispatch(GameEventType::ChangePlayer);
}

// ---------------------------------------------------------------------------------------------
// blocks, modes and labels

std::string GameManager::GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                          Korvo::BlockType blockType, std::int32_t length) const {
    // Without the scene's theme list, a temporary one is filled from the packaged themes and
    // initialised for this one question. That work is repeated on every such call.
    if (BlockThemeInfos* b = blockThemeInfos.Get()) return b->GetBlockTemplate(theme, orientation, blockType, length);
    BlockThemeInfos packaged;
    packaged.themeInfoList = BlockThemeInfos::PackagedThemes();
    packaged.Init();
    return packaged.GetBlockTemplate(theme, orientation, blockType, length);
}

platform::Node* GameManager::GetPlayerBlock() {
    GameBlockPool* p = gameBlockPool.Get();
    if (!p) return nullptr;
    // With the random character chosen, each request builds the block anew, so a node from an
    // earlier call must not be used after this. With one character or none owned there is nothing
    // to vary, and the existing block is returned.
    if (UserStorage::CurPlayer() == Korvo::ToInt(Korvo::PlayerType::random) && UserStorage::GetMyPlayerCount() > 1) {
        p->ClearPlayerBlock();
        p->CreatePlayerBlock();
    }
    return p->GetPlayerBlock();
}

platform::Node* GameManager::GetBlock(ModeType mode, BlockOrientation::Orientation orientation, Korvo::BlockType type,
                                      std::int32_t length) {
    GameBlockPool* p = gameBlockPool.Get();
    if (!p) return nullptr;
    // A fixed obstacle depends on the mode alone, so orientation and length are ignored. For the
    // other types it is the mode that plays no part.
    if (type == Korvo::BlockType::obstacleFixed) return p->GetObstacleFixedBlock(GetObstacleFixedType(mode));
    return p->GetBlock(orientation, type, length);
}

platform::Node* GameManager::GetHintBlock_2() const {
    GameBlockPool* p = gameBlockPool.Get();
    return p ? p->GetHintBlock_2() : nullptr;
}
platform::Node* GameManager::GetHintBlock_3() const {
    GameBlockPool* p = gameBlockPool.Get();
    return p ? p->GetHintBlock_3() : nullptr;
}

void GameManager::ClearBlocks() {
    if (GameBlockPool* p = gameBlockPool.Get()) p->Clear();
}
void GameManager::ClearCoins() {
    if (IngameCoinControl* c = coinControl.Get()) c->Clear();
}

// GetBlock hands the result straight to the pool, so without a mode control the pool is asked for
// the type none.
Korvo::ObstacleFixedType GameManager::GetObstacleFixedType(ModeType mode) const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetObstacleFixedType(mode) : Korvo::ObstacleFixedType::none;
}
Korvo::BlockTheme GameManager::GetBlockTheme(ModeType mode, std::int32_t stageID) {
    GameModeControl* m = gameModeControl.Get();
    // Falls back to the same theme that Init sets at the start.
    return m ? m->GetBlockTheme(mode, stageID) : Korvo::BlockTheme::theme_001;
}
Korvo::BlockTheme GameManager::GetBlockTheme_DailyPuzzle() const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetBlockTheme_DailyPuzzle() : Korvo::BlockTheme::theme_001;
}
std::string GameManager::GetModeName(ModeType mode) const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetModeName(mode) : std::string();
}
std::string GameManager::GetSpriteName_Plate(ModeType mode) const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetSpriteName_Plate(mode) : std::string();
}
// Zero also stands for a missing mode control, so it does not by itself show that a theme is free.
std::int32_t GameManager::GetThemePrice(ModeType mode) const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetModePrice(mode) : 0;
}
// Null without a mode control, as for the label below; callers have to check before writing text.
platform::ui::Label* GameManager::GetLabel_CurMove() const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetLabel_CurMove() : nullptr;
}
platform::ui::Label* GameManager::GetLabel_BestMove() const {
    GameModeControl* m = gameModeControl.Get();
    return m ? m->GetLabel_BestMove() : nullptr;
}

// Both ends are included. The test relies on the level modes having consecutive numbers from
// beginner to ultimate.
bool GameManager::IsLevelMode(ModeType mode) {
    const int v = Korvo::ToInt(mode);
    return v >= Korvo::ToInt(ModeType::beginner) && v <= Korvo::ToInt(ModeType::ultimate);
}

std::int32_t GameManager::GetNeededStarCountForLevelOpen(ModeType level) const {
    // The list starts with the second level: mode 1 reads entry 0 and mode 4 reads entry 3. Mode 0
    // gives -1 and needs no stars, and modes from 5 upwards also get 0.
    const int index = Korvo::ToInt(level) - 1;
    // The negative case is tested first, because -1 cast to size_t would become a huge index. A
    // list shorter than four entries gives 0 for the levels it lacks.
    if (index < 0 || index >= 4 || static_cast<std::size_t>(index) >= starCountForLevelup.size()) return 0;
    return starCountForLevelup[static_cast<std::size_t>(index)];
}

std::string GameManager::GetLevelString(ModeType) const {
    static constexpr const char* kNames[] = {"VK_UI_0011", "VK_UI_0012", "VK_UI_0013", "VK_UI_0014", "VK_UI_0015"};
    const ModeType cur = GlobalData::CurStageType();
    // The mode's number is the index into the five names, so other modes must leave here; 101, for
    // instance, would read far past the end.
    if (!IsLevelMode(cur)) return {};
    return platform::ui::Localization::Get(kNames[Korvo::ToInt(cur)]);
}
