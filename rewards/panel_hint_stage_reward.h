#pragma once
// The reward popup through which every hint and coin reward is paid (hintStageReward, and
// attendanceReward for the attendance reward). The reward is credited the moment the popup is
// given it, so closing the popup, or quitting the game while it shows, never loses or repeats
// it. Callers open it through the game manager and call Set on it at once; when no popup comes
// back (one is already open) they pay nothing.
//
// What follows the credit is display. The popup opens on its first act step (the closed gift
// box); once its opening has ended it shows the second step (the opened box) and sends reward
// icons, TWEEN_DELAY apart, from the box to their places and on into the counter, which starts
// at the old balance and counts up by each icon's share as it lands. A timer then closes the
// popup by its own type, kCloseDelay after the last icon's landing (later when a stalled frame
// held the icons back); nothing else closes it (the back key does not). Its routines and timers belong to the popup's node, so they end the
// moment it closes: a payer may open the popup again from its on-close action.
//
// Layout: assets/layouts/popup_hint_stage_reward.json (the icons' places and flight times are
// its own). The two fillers below are what the stage and daily controllers reach through their
// seams (play/stage_seams.h, play/daily_seams.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "play/daily_seams.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"

namespace platform {
class ClipAnimation;
class Node;
}  // namespace platform
namespace platform::ui {
class Label;
class TweenPosition;
class TweenScale;
}  // namespace platform::ui

class NumberPlusActor;
struct PopupCatalogEntry;

class PanelHintStageReward : public PopupBase {
public:
    enum class Mode : std::int32_t { Bonus = 0 };
    enum class GiftBoxType : std::int32_t { Normal = 0, Bronze = 1, Silver = 2, Gold = 3, Star = 4 };
    // Its value is the gift box of the step (Bronze, Silver, Gold).
    enum class DailyClearType : std::int32_t { Step1 = 1, Step2 = 2, AllClear = 3 };
    enum class ActStep : std::int32_t { Step_0 = 0, Step_1 = 1 };

    // One flying icon: its node with the faces "Hint" and "Coin", and the tweens that pop it
    // out of the box to its place (start) and fly it into the counter (end).
    struct Reward {
        platform::Handle<platform::Node> root, hint, coin;
        platform::Handle<platform::ui::TweenPosition> tweenStart, tweenEnd;
        platform::Handle<platform::ui::TweenScale> tweenStartScale, tweenEndScale;

        // Shows the face of the type (none for another type) and plays the flight from the box.
        void Play(Korvo::PuzzleRewardType type);
        // Seconds from Play to the landing.
        float GetTweenEndingTime() const;
    };

    // How many icons carry a reward and how much each adds (the last ones may add less).
    struct IconSplit {
        std::int32_t icons = 0;
        std::int32_t perIcon = 0;
    };
    static IconSplit SplitReward(std::int32_t amount, std::size_t iconNodes);

    static constexpr float TWEEN_DELAY = 0.1f;       // between two icons
    static constexpr float kCollectSoundLead = 0.4f; // the collect sound before an icon lands
    static constexpr float kCloseDelay = 0.3f;       // after the last landing
    static constexpr float kCountSeconds = 0.1f;     // the counter's count per icon
    static constexpr float kLandingWaitLimit = 2.0f; // the most the timer waits on late icons

    platform::Handle<NumberPlusActor> hintNumActor;
    std::vector<platform::Handle<platform::ClipAnimation>> actSteps;  // by ActStep
    platform::Handle<platform::Node> rewardEndTarget;
    std::vector<platform::Handle<platform::Node>> rewardList;
    platform::Handle<platform::ui::Label> lblRewardCount;
    std::vector<platform::Handle<platform::Node>> modes;  // by Mode
    platform::Handle<platform::Node> rewardHint, rewardCoin;
    platform::Handle<platform::Node> receiveBtnMarkHint, receiveBtnMarkCoin;
    std::vector<platform::Handle<platform::Node>> closedBoxes, openedBoxes;  // by GiftBoxType

    std::vector<Reward> rewards;
    std::int32_t remainHintNumForAct = 0;
    std::int32_t hintNumPerReward = 0;
    std::int32_t rewardNum = 0;
    Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Hint;
    platform::RoutineHandle actRoutine;

    // Builds the icon records and their tweens.
    void Init(Korvo::PopupType type) override;
    // Shows the first act step, then opens.
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    // Never: the popup closes by its own timer.
    bool CanClose() override { return false; }
    // Starts the act: the second step, the icons and the closing timer.
    void OnFinishOpening() override;

    // Shows the reward and credits it at once: hints for Hint, coins for Coin; any other type,
    // or an amount of 0 or less, credits nothing. The counter starts at the balance before.
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode = Mode::Bonus,
             GiftBoxType box = GiftBoxType::Normal);
    // Shows a reward its payer has already credited (a claim that marks itself taken in the
    // same store step as it pays): the same display as Set, nothing credited; the counter
    // starts at the balance less the amount.
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode = Mode::Bonus,
                      GiftBoxType box = GiftBoxType::Normal);
    // ShowCredited with the gift box of the daily step.
    void ShowCreditedDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, DailyClearType step);
    // An icon has landed: the counter counts up by its share of what is left.
    void OnRewardActEnd();

    bool ActRunning() const { return actRunning_; }

protected:
    void OnDisable() override;

private:
    void Fill(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode, GiftBoxType box, std::int32_t counterStart);
    void StartAct();
    void StopAct();
    void ShowActStep(ActStep step, bool play);
    void SetClosingTimer(std::int32_t count);
    platform::Routine PlayRewardAct_Routine(std::int32_t count);
    platform::Routine ClosingTimer_Routine(float after);
    platform::Routine CollectSound_Routine(float after);

    bool opened_ = false;      // the opening has ended
    bool actRunning_ = false;  // icons fly or the closing timer runs
    std::int32_t iconCount_ = 0;  // icons of this act
    std::int32_t landed_ = 0;     // of them landed
    platform::RoutineHandle closingTimer_;
};

// Fills the open reward popup for the stage controllers (nothing when it is not open).
class HintStageRewardStageSeam final : public StageHintRewardPanel {
public:
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override;
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override;
};

// The same for the daily puzzle's rewards: puzzle number 1, 2 and 3 or later of the run get the
// bronze, silver and gold box.
class HintStageRewardDailySeam final : public DailyRewardPanel {
public:
    static PanelHintStageReward::DailyClearType StepOf(std::int32_t puzzleNumber);
    void ShowCreditedDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, std::int32_t puzzleNumber) override;
};

PopupBase* BuildPanelHintStageReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of hintStageReward (13) and attendanceReward (37).
void RegisterHintStageRewardPopup();
