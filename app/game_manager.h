#pragma once
// The game manager: the central component of the main scene. When the scene starts it starts
// every part of the game in a fixed order (Init) and switches to the title screen; from then on
// it is the one door through which screens, popups, play controllers and reward code reach the
// popup stack, the screen switcher, the characters, the block pool, the mode table, sound, the
// cloud store and the game service.
//
// Its references to the other managers are set by whoever builds the scene; backButtonControl
// it adds itself, and GameServiceMgr is looked up on its own node. The lower layers reach it
// through their seams (app/game_manager_seams.h), which forward to GameManager::instance.
//
// Three files: game_manager.cpp (start-up and facade), game_manager_chain.cpp (the steps after
// a clear) and game_manager_services.cpp (ad guard, date watch, sign-in, sound, reward rolls,
// pause). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "puzzle/block.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Label;
}

class AdsPlayControl;
class BackButtonControl;
class BankOpener;
class BannerCheck;
class BlockThemeInfos;
class DailyPuzzleChecker;
class DailyPuzzleController;
class GameStorage;
class GameBlockPool;
class GameController;
class GameModeControl;
class IngameCoinControl;
class PlayerGetChecker;
class PlayerInfos;
class PopupBase;
class PopupControl;
class ReviewControl;
class SceneChanger;
class Timer;

class GameManager : public platform::Component {
public:
    // The puzzle database's file name in the package and the data folder.
    static constexpr const char* kPuzzleDbFileName = "puzzles.db";
    // Seconds an ad may take to open before the guard gives up on it.
    static constexpr float kAdGiveUpSeconds = 5.0f;
    // The reward weights of the rewarded videos (per 100 draws).
    static constexpr std::int32_t kHintRewards[] = {1, 2, 3};
    static constexpr std::int32_t kHintWeights[] = {60, 30, 10};
    static constexpr std::int32_t kCoinRewards[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    static constexpr std::int32_t kCoinWeights[] = {3, 5, 9, 14, 19, 19, 14, 8, 4, 3, 2};
    // The first coin reward of a video ever.
    static constexpr std::int32_t kFirstAdCoinReward = 25;

    // --- scene values and references ---
    // The data version of this build; at least 1 (0 is what the store reads when nothing is
    // stored, so a build of version 0 could never tell a first launch from an update).
    std::int32_t bundleVersion = 1;
    platform::Handle<SceneChanger> sceneChanger;
    platform::Handle<PopupControl> popupControl;
    platform::Handle<PlayerInfos> playerInfos;
    platform::Handle<BlockThemeInfos> blockThemeInfos;
    platform::Handle<PlayerGetChecker> playerGetChecker;
    platform::Handle<GameBlockPool> gameBlockPool;
    platform::Handle<AdsPlayControl> adsPlayControl;
    platform::Handle<GameController> gameController;
    platform::Handle<DailyPuzzleController> dailyPuzzleController;
    platform::Handle<ReviewControl> reviewControl;
    // Entry L - 1: the total of stars that opens level mode L (L = 1 to 4).
    std::vector<std::int32_t> starCountForLevelup = {30, 90, 180, 300};
    platform::Handle<DailyPuzzleChecker> dailyPuzzleChecker;
    platform::Handle<BannerCheck> bannerCheck;
    platform::Handle<IngameCoinControl> coinControl;
    platform::Handle<GameModeControl> gameModeControl;
    platform::Handle<BankOpener> bankOpener;
    // Added in start-up.
    platform::Handle<BackButtonControl> backButtonControl;
    // The cloud copy of the progress; added on the manager's node when first needed.
    platform::Handle<GameStorage> gameStorage;

    // The one game manager (null before one is created and after it is destroyed).
    static GameManager* instance() { return instance_.Get(); }

    // The random source of the reward rolls: an int in [min, max). Korvo::MathUtil::GetRandom
    // unless a test scripts it.
    std::function<std::int32_t(std::int32_t min, std::int32_t max)> randomRange;

    GameManager();
    ~GameManager() override;

    // --- start-up ---
    // The start-up steps in order; once (a second call does nothing).
    void Init();
    void InitAttendance();
    void InitLanguage();
    void InitPuzzleTable();
    void InitDailyPuzzle();
    void InitSound();
    void InitBackButtonControl();
    void CheckNewModes();
    void InitBundleVersion();
    // The modes of the list CheckNewModes stores: every mode, or those of the releases that
    // stored no list.
    static std::vector<Korvo::ModeType> AllModes();
    static std::vector<Korvo::ModeType> ModesBeforeModeList();

    // --- popups and screens ---
    PopupBase* OpenPopup(Korvo::PopupType type);
    PopupBase* OpenPopup(Korvo::PopupType type, std::function<void()> onClose);
    void ClosePopup(Korvo::PopupType type);
    void ClosePopupWithoutTween(Korvo::PopupType type);
    Korvo::PopupType GetTopPopupType() const;
    PopupBase* GetOpeningPopup(Korvo::PopupType type) const;
    bool IsPopupOpening() const;
    bool IsScreenBlocked() const;
    void OpenBlock();
    void CloseBlock();
    void OpenLoading();
    void CloseLoading();
    void OpenLoading_DataSave();
    void CloseLoading_DataSave();
    void OpenLoading_DataLoad();
    void CloseLoading_DataLoad();
    // The notice popup with that text; the text is dropped when the notice is already open.
    void OpenNotice(const std::string& msg);
    void ChangeTo(Korvo::SceneType type);
    void ChangeToSelectStage(Korvo::ModeType mode);
    void ChangeToGame(std::int32_t stageID);
    void ChangeToDailyPuzzle();
    void ChangeToPrev();
    Korvo::SceneType GetCurSceneType() const;

    // --- characters ---
    std::string GetPlayerTexture(std::int32_t id) const;
    std::string GetPlayerSprite(std::int32_t id) const;
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) const;
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) const;
    std::string GetPlayerTemplate(std::int32_t id) const;
    std::vector<std::int32_t> GetPlayerIdListForSelectOrder() const;
    std::vector<std::int32_t> GetAllPlayerID() const;
    std::vector<std::int32_t> GetRewardPlayerIdList() const;
    std::vector<std::int32_t> GetBuyablePlayerIdList() const;
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() const;
    bool HasPlayer(std::int32_t id) const;
    std::string GetPlayerRewardCondition(std::int32_t id) const;
    float GetPlayerRewardProcessRate(std::int32_t id) const;
    Korvo::PlayerGetType GetPlayerGetType(std::int32_t id) const;
    std::int32_t GetPlayerGetValue(std::int32_t id) const;
    std::int32_t GetPlayerCurGetValue(std::int32_t id) const;
    std::string GetPlayerGetMarkName(std::int32_t id) const;
    // The chosen character changed: the hint arrow is detached from the old player block, the
    // player block is rebuilt, ChangePlayer is posted.
    void OnChangePlayer();

    // --- blocks, modes and labels ---
    std::string GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                 Korvo::BlockType blockType, std::int32_t length) const;
    // The pool's player block; with the random character and more than one owned, rebuilt
    // first so that each puzzle draws a new one.
    platform::Node* GetPlayerBlock();
    platform::Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation orientation, Korvo::BlockType type,
                             std::int32_t length);
    platform::Node* GetHintBlock_2() const;
    platform::Node* GetHintBlock_3() const;
    void ClearBlocks();
    void ClearCoins();
    Korvo::ObstacleFixedType GetObstacleFixedType(Korvo::ModeType mode) const;
    Korvo::BlockTheme GetBlockTheme(Korvo::ModeType mode, std::int32_t stageID);
    Korvo::BlockTheme GetBlockTheme_DailyPuzzle() const;
    std::string GetModeName(Korvo::ModeType mode) const;
    std::string GetSpriteName_Plate(Korvo::ModeType mode) const;
    std::int32_t GetThemePrice(Korvo::ModeType mode) const;
    platform::ui::Label* GetLabel_CurMove() const;
    platform::ui::Label* GetLabel_BestMove() const;
    // The five level modes (0 to 4); false for daily, themes, hard packs and none.
    static bool IsLevelMode(Korvo::ModeType mode);
    // The stars that open a level mode (advanced to ultimate); 0 for any other mode.
    std::int32_t GetNeededStarCountForLevelOpen(Korvo::ModeType level) const;
    // The localized name of the level mode being played; empty for other modes.
    std::string GetLevelString(Korvo::ModeType level) const;

    // --- after a clear (game_manager_chain.cpp) ---
    void HandleLevelOpen(std::function<void()> onEnd);
    void OpenPanel_NewPlayer(std::function<void(std::int32_t count)> onEnd);
    void HandleBankRewardToReceive(std::function<void()> onEnd);
    void HandleReview(std::int32_t rewardCount);
    void HandleClearStage(Korvo::GameClearResult result);
    void HandleClearDailyPuzzle();

    // --- services around play (game_manager_services.cpp) ---
    void OnGameEvent_NoParam(Korvo::GameEventType e);
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    // The ad guard for the next ad of that kind (true: an interstitial).
    void RegistAdsCallbacks(bool forInterstitial);
    void ClearAdsCallbacks();
    void HandleInterstitial(std::function<void()> onEnd);
    void MuteAllSound();
    void ResumeSound();
    void PauseBgm(float fadeOutDuration);
    void UnpauseBgm(float fadeInDuration);
    void PlaySound(const std::string& soundID);
    void StopSound(const std::string& soundID);
    void LoginCheckSocial();
    void LoginSocial(std::function<void(bool)> onResult);
    bool IsSocialLoggedIn();
    void LogoutSocial(std::function<void(bool)> onEnd);
    // False, with a notice, when there is no network or no game-service sign-in.
    bool CanUseCloud();
    // The cloud save and load of the progress, each behind CanUseCloud (screens/game_storage.h).
    void SaveData();
    void LoadData();
    // Whether the cloud holds a copy of the progress.
    bool IsSavedDataInCloud();
    std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type);
    std::int32_t GetRewardHintNum();
    static std::int32_t GetHintCountForUseInCurrentStage() { return 1; }
    void OpenPausePanel();
    void TurnDailyPuzzle(bool on);
    // Starts the watch for the network date (its first test runs at once).
    void CheckDateSynchronized();

    // The ad guard's give-up timer (none until the first try step) and its cancel flag.
    std::unique_ptr<Timer> timer;
    bool timerCanceled = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // The steps of the ad guard.
    void OnAdTryShowing(bool forInterstitial);
    void OnAdShowing();
    void OnAdEnd();
    void OnAdGiveUp(bool forInterstitial);
    void StopAdTimer();
    GameStorage* Storage();
    std::int32_t Draw(const std::int32_t* values, const std::int32_t* weights, std::size_t count);
    void SubscribeHandlers();
    void UnsubscribeHandlers();

    static inline platform::Handle<GameManager> instance_;
    bool subscribed_ = false;
    bool initialized_ = false;
};
