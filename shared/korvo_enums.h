#pragma once
// The game-wide enumerations. Their numbers are stored in the player's data, index scene data
// and travel on the event bus; their member names are written out as text (analytics values,
// ad places, log lines). Both numbers and spellings are therefore fixed: a skipped number is
// reserved and never reused.
#include <cstdint>

#include "shared/enum_names.h"

namespace Korvo {

// Topic of every event on the event bus. 0 and 47 are reserved.
#define KORVO_ENUM_GAME_EVENT_TYPE(X) \
    X(ChangeHintCount, 1) \
    X(ChangeCoinCount, 2) \
    X(ChangeBlockTheme, 3) \
    X(ChangeStageType, 4) \
    X(ChangePlayer, 5) \
    X(ChangeOldModes, 6) \
    X(ClearLevel, 7) \
    X(ContinueClearLevelStep, 8) \
    X(ChangeScene, 9) \
    X(CreatePuzzle, 10) \
    X(FinishPuttingCoinStep, 11) \
    X(GotoStageSelectFromPause, 12) \
    X(ChangeRewardedTimeFromTitle, 13) \
    X(BlockMoveStart, 14) \
    X(BlockMoveEnd, 15) \
    X(BannerLoaded, 16) \
    X(ChangeDailyPuzzleOpenFlag, 17) \
    X(RemainTimeToNextDailyPuzzleOpen, 18) \
    X(GetPlayerByCoin, 19) \
    X(PurchaseTheme, 20) \
    X(NextDay, 21) \
    X(TryRetry, 22) \
    X(TryMoveReward, 23) \
    X(MoveReward, 24) \
    X(ShowHint, 25) \
    X(HideHint, 26) \
    X(ShowHintButtonGuide, 27) \
    X(HideHintButtonGuide, 28) \
    X(StartHintMode, 29) \
    X(ChangePerfectNumInTime, 30) \
    X(ChangeBankCloseDate, 31) \
    X(RequestPutCoin, 32) \
    X(PlayGames, 33) \
    X(GetStars, 34) \
    X(OpenLevel, 35) \
    X(PushBlock, 36) \
    X(ChangePlayDays, 37) \
    X(UseHint, 38) \
    X(GetMyPlayer, 39) \
    X(OverBestMoves, 40) \
    X(GetPerfect, 41) \
    X(OpenPanel, 42) \
    X(ClosePanel, 43) \
    X(CloseEndPanel, 44) \
    X(OpenShop, 45) \
    X(OpenPause, 46) \
    X(ClickIngameButton, 48) \
    X(CLICK_AD, 49) \
    X(AD_END, 50) \
    X(ApplicationResume, 51) \
    X(Tutorial_Start, 52) \
    X(Tutorial_End, 53) \
    X(StartInterstitial, 54)
KORVO_DEFINE_ENUM(GameEventType, KORVO_ENUM_GAME_EVENT_TYPE)

// The popups; a value is the popup's index in the scene's popup list. none: no popup open.
// 17, 18 and 40 are reserved.
#define KORVO_ENUM_POPUP_TYPE(X) \
    X(none, -1) \
    X(shop, 0) \
    X(pause, 1) \
    X(hint, 2) \
    X(clear, 3) \
    X(attendance, 4) \
    X(playerReward, 5) \
    X(lockPlayerInfo, 6) \
    X(transition, 7) \
    X(StageAllClear, 8) \
    X(loading, 9) \
    X(stageMoveConfirm, 10) \
    X(language, 11) \
    X(credit, 12) \
    X(hintStageReward, 13) \
    X(exitGame, 14) \
    X(playerSelect, 15) \
    X(Review, 16) \
    X(rewardStageEnter, 19) \
    X(levelUp, 20) \
    X(lockLevelInfo, 21) \
    X(warningDataSave, 22) \
    X(warningDataLoad, 23) \
    X(notice, 24) \
    X(selectRankAchieve, 25) \
    X(tutorialStageEnter, 26) \
    X(selectSaveLoad, 27) \
    X(loadingSave, 28) \
    X(loadingLoad, 29) \
    X(clearDailyPuzzle, 30) \
    X(pauseDailyPuzzle, 31) \
    X(solve, 32) \
    X(dailyPuzzleEnter, 33) \
    X(notification, 34) \
    X(themePurchase, 35) \
    X(modePurchaseConfirm, 36) \
    X(attendanceReward, 37) \
    X(retryConfirm, 38) \
    X(moveReward, 39) \
    X(subscriptionReward, 41) \
    X(bank, 42) \
    X(starReward, 43)
KORVO_DEFINE_ENUM(PopupType, KORVO_ENUM_POPUP_TYPE)

// The in-app screens; a value is the screen's index in the screen list.
#define KORVO_ENUM_SCENE_TYPE(X) \
    X(none, -1) \
    X(title, 0) \
    X(SelectLevel, 1) \
    X(SelectStage, 2) \
    X(Game, 3) \
    X(Option, 4) \
    X(DailyPuzzle, 5)
KORVO_DEFINE_ENUM(SceneType, KORVO_ENUM_SCENE_TYPE)

// The play modes. These numbers are stored in the player's data and in stage-record keys.
// themeEnd and hardEnd are end markers, not modes.
#define KORVO_ENUM_MODE_TYPE(X) \
    X(none, -1) \
    X(beginner, 0) \
    X(advanced, 1) \
    X(master, 2) \
    X(super, 3) \
    X(ultimate, 4) \
    X(daily, 5) \
    X(paris, 101) \
    X(seoul, 102) \
    X(newYork, 103) \
    X(beijing, 104) \
    X(munich, 105) \
    X(halloween, 106) \
    X(bangkok, 107) \
    X(christmas, 108) \
    X(mexico, 109) \
    X(moscow, 110) \
    X(rio, 111) \
    X(delhi, 112) \
    X(rome, 113) \
    X(cairo, 114) \
    X(sydney, 115) \
    X(london, 116) \
    X(singapore, 117) \
    X(themeEnd, 118) \
    X(hard_001, 1001) \
    X(hard_002, 1002) \
    X(hard_003, 1003) \
    X(hard_004, 1004) \
    X(hard_005, 1005) \
    X(hard_006, 1006) \
    X(hard_007, 1007) \
    X(hard_008, 1008) \
    X(hard_009, 1009) \
    X(hard_010, 1010) \
    X(hard_011, 1011) \
    X(hard_012, 1012) \
    X(hard_013, 1013) \
    X(hard_014, 1014) \
    X(hard_015, 1015) \
    X(hard_016, 1016) \
    X(hard_017, 1017) \
    X(hard_018, 1018) \
    X(hardEnd, 1019)
KORVO_DEFINE_ENUM(ModeType, KORVO_ENUM_MODE_TYPE)

// The mode groups.
#define KORVO_ENUM_GAME_MODE_TYPE(X) \
    X(Level, 0) \
    X(Theme, 1) \
    X(Hard, 2)
KORVO_DEFINE_ENUM(GameModeType, KORVO_ENUM_GAME_MODE_TYPE)

// The grade of a clear (there is no 0).
#define KORVO_ENUM_GAME_CLEAR_RESULT(X) \
    X(good, 1) \
    X(great, 2) \
    X(wonderful, 3) \
    X(perfect, 4)
KORVO_DEFINE_ENUM(GameClearResult, KORVO_ENUM_GAME_CLEAR_RESULT)

// The kinds of block.
#define KORVO_ENUM_BLOCK_TYPE(X) \
    X(obstacle, 0) \
    X(player, 1) \
    X(obstacleFixed, 2)
KORVO_DEFINE_ENUM(BlockType, KORVO_ENUM_BLOCK_TYPE)

// The block skins.
#define KORVO_ENUM_BLOCK_THEME(X) \
    X(none, -1) \
    X(theme_001, 0) \
    X(theme_002, 1) \
    X(theme_003, 2) \
    X(theme_level_count, 3) \
    X(theme_101, 4) \
    X(theme_102, 5) \
    X(theme_103, 6) \
    X(theme_104, 7) \
    X(theme_105, 8) \
    X(theme_106, 9) \
    X(theme_107, 10) \
    X(theme_108, 11) \
    X(theme_109, 12) \
    X(theme_110, 13) \
    X(theme_111, 14) \
    X(theme_112, 15) \
    X(theme_113, 16) \
    X(theme_114, 17) \
    X(theme_115, 18) \
    X(theme_116, 19) \
    X(theme_117, 20)
KORVO_DEFINE_ENUM(BlockTheme, KORVO_ENUM_BLOCK_THEME)

// The fixed obstacles.
#define KORVO_ENUM_OBSTACLE_FIXED_TYPE(X) \
    X(none, -1) \
    X(Fixed_001, 0) \
    X(Fixed_002, 1) \
    X(Fixed_003, 2) \
    X(Fixed_004, 3) \
    X(Fixed_005, 4) \
    X(Fixed_006, 5) \
    X(Fixed_007, 6) \
    X(Fixed_008, 7) \
    X(Fixed_009, 8) \
    X(Fixed_010, 9) \
    X(Fixed_011, 10) \
    X(Fixed_012, 11) \
    X(Fixed_013, 12) \
    X(Fixed_014, 13) \
    X(Fixed_015, 14) \
    X(Fixed_016, 15) \
    X(Fixed_017, 16) \
    X(Fixed_018, 17)
KORVO_DEFINE_ENUM(ObstacleFixedType, KORVO_ENUM_OBSTACLE_FIXED_TYPE)

// How a character is won (subscription: the characters of the daily gift).
#define KORVO_ENUM_PLAYER_GET_TYPE(X) \
    X(none, -1) \
    X(playGames, 0) \
    X(stars, 1) \
    X(openLevel, 2) \
    X(pushTimes, 3) \
    X(playDays, 4) \
    X(hintUseTimes, 5) \
    X(myPlayerNum, 6) \
    X(perfect, 7) \
    X(onlyCoin, 8) \
    X(modeStageClear, 9) \
    X(subscription, 10)
KORVO_DEFINE_ENUM(PlayerGetType, KORVO_ENUM_PLAYER_GET_TYPE)

// A random owned character; character ids themselves are plain integers.
#define KORVO_ENUM_PLAYER_TYPE(X) \
    X(random, -1)
KORVO_DEFINE_ENUM(PlayerType, KORVO_ENUM_PLAYER_TYPE)

// The characters' eye sprites.
#define KORVO_ENUM_PLAYER_EYE_TYPE(X) \
    X(eye_0, 0) \
    X(eye_1, 1) \
    X(eye_2, 2) \
    X(eye_3, 3) \
    X(eye_4, 4) \
    X(eye_5, 5) \
    X(eye_6, 6) \
    X(eye_7, 7) \
    X(eye_8, 8) \
    X(eye_9, 9) \
    X(eye_10, 10) \
    X(eye_11, 11) \
    X(eye_12, 12) \
    X(eye_13, 13)
KORVO_DEFINE_ENUM(PlayerEyeType, KORVO_ENUM_PLAYER_EYE_TYPE)

// The rewards.
#define KORVO_ENUM_PUZZLE_REWARD_TYPE(X) \
    X(Random, -1) \
    X(Hint, 0) \
    X(Coin, 1) \
    X(Player, 2) \
    X(Count, 3)
KORVO_DEFINE_ENUM(PuzzleRewardType, KORVO_ENUM_PUZZLE_REWARD_TYPE)

}  // namespace Korvo
