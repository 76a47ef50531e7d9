#pragma once
// The game manager's side of the interfaces through which the layers below call up: each
// implementation forwards to GameManager::instance() (and answers like the interface's quiet
// default while there is none). InstallGameManagerSeams registers every one of them, with the
// screens' and rewards' own popup fillers, at start-up, before the main scene's first frame.
//
//   InstallGameManagerSeams(*gm);
//
// Installed elsewhere by their owners: the touch router (TouchChecker), the stage table's
// totals (TableStage::Set), the leaderboard poster (SocialControl::Init), and the game clock,
// play's analytics and the network date (InstallServiceSeams). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/block_movement.h"
#include "play/daily_seams.h"
#include "play/display_seams.h"
#include "play/game_block_pool.h"
#include "play/play_seams.h"
#include "play/stage_seams.h"
#include "screens/popup_seams.h"
#include "screens/scene_title.h"
#include "screens/screens_seams.h"
#include "storage/store_seams.h"

class GameManager;

// The screens' facade: popups and screens through the game manager's popup stack and screen
// changer, the play calls through the game manager.
class GameManagerScreens final : public ScreensFacade {
public:
    explicit GameManagerScreens(GameManager& gm);
    void OpenPausePanel() override;
    void ClearBlocks() override;
    void ClearCoins() override;
};

// The play screens' stage controllers and the board's touch switch.
class GameManagerScreensPlay final : public ScreensPlay {
public:
    void InitController(Korvo::SceneType screen, platform::Node* screenNode) override;
    void EnterController(Korvo::SceneType screen) override;
    void ExitController(Korvo::SceneType screen) override;
    void SetBoardTouch(bool on) override;
};

// The desktop has no screen-sleep setting: both calls go to PlayScreen, which ignores them.
class GameManagerScreensDevice final : public ScreensDevice {
public:
    void SetSleepTimeoutToSystemSetting() override;
    void SetNeverSleep() override;
};

class GameManagerStage final : public StageGameManager {
public:
    platform::Node* GetPlayerBlock() override;
    platform::Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation orientation, Korvo::BlockType blockType,
                             std::int32_t length) override;
    platform::Node* GetHintBlock(std::int32_t length) override;
    void ClearBlocks() override;
    void OpenBlock() override;
    void CloseBlock() override;
    platform::ui::Label* GetLabel_CurMove() override;
    Korvo::PopupType TopPopupType() override;
    bool OpenPopup(Korvo::PopupType type, std::function<void()> onClose = {}) override;
    void ClosePopup(Korvo::PopupType type, bool withTween = true) override;
    void RegistAdsCallbacks(bool interstitial) override;
    std::string GetModeName(Korvo::ModeType mode) override;
    platform::ui::Label* GetLabel_BestMove() override;
    void HandleClearStage(Korvo::GameClearResult result) override;
    void ChangeTo(Korvo::SceneType scene) override;
};

// The ad service's interstitial request (it shows none: onEnd runs at once).
class GameManagerStageAds final : public StageAds {
public:
    void ShowInterstitial(std::function<void()> onEnd) override;
};

// The engine's screen size; the per-device settings (sleep, frame sync, fog) have no desktop
// counterpart and are ignored.
class DesktopPlayScreen final : public PlayScreen {
public:
    int Width() override;
    int Height() override;
    void SetSleepTimeoutToSystemSetting() override {}
    void SetVSyncCount(int) override {}
    void SetFogEnabled(bool) override {}
};

// Background music through the audio layer.
class AudioPlayMusic final : public PlayMusic {
public:
    void Play(const std::string& name, float volume, float delay) override;
};

class GameManagerPlayerArt final : public DisplayPlayerArt {
public:
    std::string GetPlayerTexture(std::int32_t id) override;
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) override;
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) override;
};

class GameManagerBlockSource final : public BlockPoolSource {
public:
    std::string GetPlayerTemplate() override;
    std::string GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                 Korvo::BlockType blockType, std::int32_t length) override;
    Korvo::ObstacleFixedType GetObstacleFixedType(Korvo::ModeType mode) override;
};

class GameManagerDaily final : public DailyGameManager {
public:
    void HandleClearDailyPuzzle(Korvo::GameClearResult result) override;
};

class GameManagerPlayerStore final : public PlayerStoreGameManager {
public:
    void OnChangePlayer() override;
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() override;
};

// The audio layer's category volumes.
class AudioCategories final : public PlayerStoreAudio {
public:
    void SetCategoryVolume(std::string_view category, float volume) override;
};

// The widget toolkit's localization.
class WidgetLocalization final : public PlayerStoreLocalization {
public:
    std::vector<std::string> KnownLanguages() override;
    void SetCurrentLanguage(const std::string& code) override;
};

class GameManagerPopupServices final : public PopupServices {
public:
    void RegistAdsCallbacks(bool interstitial) override;
    void ShowRewardVideo(std::function<void()> onReward) override;
    std::int32_t GetHintCountForUseInCurrentStage() override;
    std::int32_t GetNeededStarCountForLevelOpen(Korvo::ModeType level) override;
    std::string GetModeName(Korvo::ModeType mode) override;
    std::int32_t GetPuzzleCount(Korvo::ModeType mode) override;
    std::string GetSpriteName_Plate(Korvo::ModeType mode) override;
    void SetLevelMark(platform::Node* mark) override;
    void SetDailyPuzzleProgress(platform::Node* progress) override;
    void SetThemePurchase(PopupBase* popup, Korvo::ModeType mode) override;  // app/offers_seams.cpp
    void QuitApplication() override;
};

// What the title screen needs.
class GameManagerTitleServices final : public TitleServices {
public:
    std::vector<std::int32_t> GetPlayableStageIds(Korvo::ModeType mode) override;
    bool IsStageCleared(Korvo::ModeType mode, std::int32_t stageID) override;
    void SetCurStageType(Korvo::ModeType mode) override;
    bool IsDateSynchronized() override;
    void FetchAllAds() override;
    void TurnDailyPuzzle(bool on) override;
    void OpenOptions() override;
    void HandleLevelOpen(std::function<void()> onEnd) override;
    void OpenPanel_NewPlayer(std::function<void(std::int32_t count)> onEnd) override;
    void HandleBankRewardToReceive(std::function<void()> onEnd) override;
    void HandleReview(std::int32_t newPlayerCount) override;
    void SetBonusReward(PopupBase* popup, Korvo::PuzzleRewardType type, std::int32_t count) override;
    // The daily gift popup (app/catalog_seams.cpp).
    void OpenSubscription(std::function<void()> onClose) override;
};

// The popup fillers: each passes its data to the open popup of its type (nothing when it is
// not open).
// The game screen's level mark.
class LevelMark;
class GameScreenLevelMark final : public StageLevelMark {
public:
    explicit GameScreenLevelMark(LevelMark* mark);
    void Set() override;

private:
    platform::Handle<LevelMark> mark_;
};

class PausePanelFiller final : public StagePausePanel {
public:
    void Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) override;
};
class MoveConfirmPanelFiller final : public StageMoveConfirmPanel {
public:
    void Set(std::function<void()> onOk) override;
};
class HintPanelFiller final : public StageHintPanel {
public:
    void Set(std::function<void()> onOk, std::function<void()> onReward) override;
};
class DailyPausePanelFiller final : public DailyPausePanel {
public:
    void Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) override;
};
class DailyClearPanelFiller final : public DailyClearPanel {
public:
    void Set(const Info& info) override;
};

// Registers every implementation above, the clear popup's and the reward popup's fillers.
// What the start-up scene needs before the game manager exists: the localization and the audio
// categories behind the player store's language and sound switches.
void InstallStartUpSeams();
void InstallGameManagerSeams(GameManager& gm);
// Puts every one of them back to its quiet default (tests, and a main scene that goes).
void UninstallGameManagerSeams();

// The shop and mode unlock popups' seam (app/offers_seams.cpp).
void InstallOffersSeams();
void UninstallOffersSeams();
