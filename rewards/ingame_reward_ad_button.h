#pragma once
// The bonus video offer during play, on the game screen. Every stage start counts (restarts too,
// in every mode) except the beginner mode's first stage; at the second counted start it waits a
// random whole number of seconds, SHOW_TIMING_MIN to SHOW_TIMING_MAX, then slides one of its
// offers in (hints or coins at random, with a small character beside it) and starts counting
// again. A clear hides the offer and cancels a pending one, keeping the count, so the next start
// schedules again. The video's reward opens the reward popup with the game manager's reward roll.
//
//   BindInGameRewardAdButton(screen.Get<platform::Node>("InGameReward"))->Init();
//
// Layout (screen_game.json): a node with children "Item0", "Item1", ...; each carries a
// TweenPosition (the slide-in), an offer "Offer" (screens/reward_ad_button.h) and the characters
// "Characters/*". The timings are the component's values; Init expects MIN <= MAX, at least one
// item and one character per item. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class TweenPosition;
}
class RewardAdButton;

class InGameRewardAdButton : public platform::Component {
public:
    static constexpr std::int32_t COUNT_FOR_SHOWING = 2;
    // Seconds from the scheduling start to the offer, both bounds included.
    std::int32_t SHOW_TIMING_MIN = 20;
    std::int32_t SHOW_TIMING_MAX = 40;

    struct Item {
        platform::Handle<platform::ui::TweenPosition> tweenPos;
        platform::Handle<RewardAdButton> btn;
        std::vector<platform::Handle<platform::Node>> characters;

        void Show();
        void Hide();
        void ShowCharacter();
        void PlayTween();
    };
    std::vector<Item> items;
    platform::RoutineHandle doRoutine;
    std::int32_t stagePlayCount = 0;

    void Init();
    void OnGameEvent(Korvo::GameEventType e);
    void ShowRewardButton();
    std::int32_t GetShowTiming() const;
    void StopTimer();
    void AllHideButton();
    bool IsNoFirstStageOfBeginner() const;
    bool CanShow() const { return stagePlayCount >= COUNT_FOR_SHOWING; }
    void OnClick_AD(Korvo::PuzzleRewardType rewardType);

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine DoAfterDelay(std::int32_t delay);
    bool subscribed_ = false;
};

// Binds the offer on its node (see above) and returns it; null for a null node.
InGameRewardAdButton* BindInGameRewardAdButton(platform::Node* node);
