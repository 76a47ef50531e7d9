#pragma once
// The title screen: the hub shown after start-up. It starts the next unfinished stage, opens
// level selection, the options, the records, the shop, the character list, the attendance
// popup, the daily gift and the daily puzzle, and offers a rewarded video for hints or coins.
// Each Enter runs the chain of pending announcements (attendance and daily gift, newly opened
// levels, new characters, the coin bank, the rating prompt), one after another.
//
// Layout: assets/layouts/screen_title.json, bound by node path (BindTitleScreen).
// Pieces of the game that the title reaches but that live elsewhere go through TitleServices;
// its quiet default opens nothing and ends every chain step at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/layout/layout.h"
#include "platform/runtime/date_time.h"
#include "screens/scene_base.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class PopupBase;
class CurPlayer;
class DailyPuzzleButton;
class RewardAdButton;

// What the title needs beyond the popup and screen facade (screens_seams.h). The default:
// no playable stage, nothing cleared, network time never synchronised, no options screen
// (the options button does nothing), every chain step ends at once without showing anything,
// no new character, the reward popup is not filled in.
class TitleServices {
public:
    virtual ~TitleServices() = default;

    // Stage facts of the stage table.
    virtual std::vector<std::int32_t> GetPlayableStageIds(Korvo::ModeType /*mode*/) { return {}; }
    virtual bool IsStageCleared(Korvo::ModeType /*mode*/, std::int32_t /*stageID*/) { return false; }
    // The play state's current mode.
    virtual void SetCurStageType(Korvo::ModeType /*mode*/) {}
    // The network time is trustworthy.
    virtual bool IsDateSynchronized() { return false; }
    // The game clock.
    virtual platform::DateTime Now();
    virtual void FetchAllAds() {}
    virtual void TurnDailyPuzzle(bool /*on*/) {}
    // The options screen.
    virtual void OpenOptions() {}
    // The daily gift; onClose runs when it has closed (at once when nothing shows).
    virtual void OpenSubscription(std::function<void()> onClose) { if (onClose) onClose(); }
    // The entry chain's later steps; each runs onEnd once it is done.
    virtual void HandleLevelOpen(std::function<void()> onEnd) { if (onEnd) onEnd(); }
    virtual void OpenPanel_NewPlayer(std::function<void(std::int32_t count)> onEnd) { if (onEnd) onEnd(0); }
    virtual void HandleBankRewardToReceive(std::function<void()> onEnd) { if (onEnd) onEnd(); }
    virtual void HandleReview(std::int32_t /*newPlayerCount*/) {}
    // Fills the open reward popup (hintStageReward) with a bonus reward.
    virtual void SetBonusReward(PopupBase* /*popup*/, Korvo::PuzzleRewardType /*type*/, std::int32_t /*count*/) {}

    static std::shared_ptr<TitleServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<TitleServices> Install(std::shared_ptr<TitleServices> impl);
};

// The play button with the current mode's plate above it.
class TitlePlayButton : public platform::Component {
public:
    platform::Handle<platform::Node> levelMark;
    platform::Handle<platform::ui::Button> btnPlay;

    void Init();
    // Refreshes the level mark.
    void Set();
    // To level selection.
    void OnClick_Play();
};

class SceneTitle : public SceneBase {
public:
    static constexpr std::int32_t AD_REWARD_MINUTE = 3;
    // Seconds the attendance watch waits between two looks at the network time, and the pause
    // before the attendance popup opens.
    static constexpr float kAttendanceCheckSeconds = 0.5f;
    static constexpr float kAttendanceOpenDelay = 0.3f;
    // Rewards of the video offer.
    static constexpr std::int32_t kHintReward = 3;
    static constexpr std::int32_t kCoinReward = 20;

    platform::Handle<TitlePlayButton> playButton;
    platform::Handle<platform::ui::Button> btnStartPlay, btnSelectLevel, btnRecord, btnOption, btnShop,
        btnPlayerSelect;
    platform::Handle<platform::Node> curPlayer;
    // The current character's picture and eyes in it.
    platform::Handle<CurPlayer> curPlayerPortrait;
    platform::Handle<platform::ui::Button> btnAttendance, btnMembership;
    platform::Handle<DailyPuzzleButton> btnDailyPuzzle;
    // The video offer: hints or coins at random, ready again AD_REWARD_MINUTE after a reward.
    platform::Handle<RewardAdButton> btnRewardAD;

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::title; }
    void Init() override;
    void Enter() override;
    void Exit() override;

    void OnClick_StartPlayFromTitle();
    void OnClick_SelectLevel();
    void OnClick_Record();
    void OnClick_Option();
    void OnClick_Shop();
    void OnClick_PlayerSelect();
    void OnClick_Attendance();
    // The player took the video offer of that reward (Hint or Coin).
    void OnClick_AD(Korvo::PuzzleRewardType rewardType);

    void StartAttendanceBtnChecker();
    void StopAttendanceBtnChecker();
    bool AttendanceWatchRunning() const { return crtAttendanceBtnChecker.IsRunning(); }

    static std::int32_t GetRewardNum(Korvo::PuzzleRewardType type);

private:
    platform::Routine CheckAttendanceBtn();
    platform::Routine OpenAttendanceAfterDelay();
    void RunChainFromLevelOpen();
    void RunDailyGiftThenRest();

    platform::RoutineHandle crtAttendanceBtnChecker;
    // The pause before the attendance popup, with the input blocker up.
    platform::RoutineHandle attendanceDelay_;
};

// Binds a title screen instance (screen_title) to a SceneTitle on its root; raises
// platform::layout::LayoutError when a node is missing.
SceneTitle* BindTitleScreen(const platform::layout::LayoutInstance& screen);
