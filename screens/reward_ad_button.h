#pragma once
// The rewarded-video offer of the popups and the title screen: a hint offer and a coin offer,
// each a clickable button with an off look beside it; one of the two shows. The owner fixes
// the type (Hint or Coin) or lets the widget roll it (Random: hints in HINT_RATE of 100 rolls).
// A click tells the owner which type was offered and rolls again; the owner runs the video and
// pays. While the device is offline the off look shows. With a countdown label (the title
// screen's offer) the offer is off, and shows the time left, until the stored reward time plus
// maxRemainSec has passed, and is hidden while offline.
//
//   adButton->Init(Korvo::PuzzleRewardType::Coin, [this](Korvo::PuzzleRewardType t) { OnClick_AD(t); });
//
// The state poll runs while the component is enabled: once at once, then every 0.5 s; Init
// runs one pass too, so a countdown or the offline look shows from the first frame. A stored
// reward time ahead of the clock waits no longer than maxRemainSec.
// Main thread only.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/runtime/date_time.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class RewardAdButton : public platform::Component {
public:
    std::int32_t HINT_RATE = 30;
    platform::Handle<platform::ui::Button> onButtonHint, onButtonCoin;
    platform::Handle<platform::Node> offButtonHint, offButtonCoin;
    platform::Handle<platform::ui::Label> lblRemainTime;
    platform::RoutineHandle stateChecker;
    bool showRemain = false;
    std::int32_t maxRemainSec = 0;
    platform::DateTime targetTimeForReward;
    Korvo::PuzzleRewardType rewardSetType = Korvo::PuzzleRewardType::Random;
    Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Coin;

    void Init(std::function<void(Korvo::PuzzleRewardType)> onClick);
    void Init(Korvo::PuzzleRewardType setType, std::function<void(Korvo::PuzzleRewardType)> onClick);
    // Stores the owner's choice and rolls the offered type again.
    void SetRewardType(Korvo::PuzzleRewardType setType);
    // Starts the countdown from the stored reward time (only with a countdown label).
    void SetTargetTimeForReward();
    void SetRemainTime(std::int32_t minutes);

    Korvo::PuzzleRewardType GetRewardType() const;
    void InitButtons(std::function<void(Korvo::PuzzleRewardType)> onClick);
    // Shows the offered type's pair, clickable when `on`, its off look when not.
    void SetButtonState(bool on);
    void HideAllButtons();
    // Whole seconds until the offer is ready, -1 once it is.
    std::int32_t GetRemainSec() const;
    // One pass of the state poll.
    void CheckState();

    void OnGameEvent(Korvo::GameEventType e);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine StateLoop();
    bool subscribed_ = false;
};

// Binds a RewardAdButton on a node of the offer layout: children "OnHint" and "OnCoin"
// (buttons), "OffHint" and "OffCoin" (off looks), and an optional label "LblRemainTime".
RewardAdButton* BindRewardAdButton(platform::Node* node);
