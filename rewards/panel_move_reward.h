#pragma once
// The move-reward popup (moveReward): pays the retry confirmation's rewarded video by taking a
// share of the stage's moves off its move count. Set draws the share (10 to 50 %), counts up and
// around on the label for ACT_DURATION seconds (or until skipped), then shows the result and
// posts MoveReward with the amount, once per opening. The stage controller subtracts it in that
// same step, so the amount is paid exactly when it is shown as claimed; the back key cannot close
// the popup while it counts.
//
// Layout: assets/layouts/popup_move_reward.json. MoveRewardPanelSeam is what the stage
// controllers reach through their seam (play/stage_seams.h).
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/task_runner.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelMoveReward : public PopupBase {
public:
    static constexpr float ACT_DURATION = 2.0f;
    static constexpr float MAX_REWARD_RATE = 50.0f;
    // The shares 10, 20, 30, 40 and 50 % are drawn with these weights.
    static constexpr std::int32_t kRateWeights[] = {35, 30, 20, 10, 5};
    // The counting number's step.
    static constexpr float kCountStepSeconds = 0.05f;

    platform::Handle<platform::ui::Button> btnSkip;
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblRewardMoveCount;
    platform::Handle<platform::Node> widClaim;
    std::int32_t rewardMoveCount = 0;
    std::int32_t maxRewardMoveCount = 0;

    // rate % of the moves, halves rounded up, at least 1 (at most the int range).
    static std::int32_t CalcMoveCount(std::int32_t moves, float rate);

    void Init(Korvo::PopupType type) override;
    // Draws the amount for the stage's current move count and starts the counting act.
    void Set(std::int32_t curMoveCount);
    // True once the result shows.
    bool CanClose() override;
    // Closing while the act runs stops it without paying: the stage it was drawn for is being
    // left.
    void Close(bool tween) override;
    // Ends the act (from the timer or the skip button): shows the result and posts MoveReward.
    void OnActEnd();

    bool ActRunning() const { return actRunning_; }

private:
    platform::Routine PlayAct_Routine();
    void StopAct();

    bool actRunning_ = false;
    platform::RoutineHandle actRoutine_;
    platform::Task actEndTimer_;
};

// Fills the open move-reward popup for the stage controllers (nothing when it is not open).
class MoveRewardPanelSeam final : public StageMoveRewardPanel {
public:
    void Set(std::int32_t curMoveCount) override;
};

PopupBase* BuildPanelMoveReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of moveReward (39).
void RegisterPanelMoveReward();
