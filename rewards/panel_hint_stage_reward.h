#pragma once
// The reward popup through which every hint and coin reward is paid (hintStageReward, and
// attendanceReward for the attendance reward). The reward is credited the moment the popup is
// given it, so closing the popup, or quitting the game while it shows, never loses or repeats
// it. Callers open it through the game manager and call Set on it at once; when no popup comes
// back (one is already open) they pay nothing.
//
// For now it shows the reward's icon (hint or coin), the amount and an OK button.
//
// Layout: assets/layouts/popup_hint_stage_reward.json. The two fillers below are what the stage and
// daily controllers reach through their seams (play/stage_seams.h, play/daily_seams.h).
#include <cstdint>

#include "platform/engine/object.h"
#include "play/daily_seams.h"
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

class PanelHintStageReward : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnOK;
    platform::Handle<platform::ui::Label> lblAmount;
    platform::Handle<platform::Node> iconHint, iconCoin;
    Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Hint;
    std::int32_t amount = 0;

    enum class Mode : std::int32_t { Bonus = 0 };
    enum class GiftBoxType : std::int32_t { Normal = 0, Bronze = 1, Silver = 2, Gold = 3, Star = 4 };
    // Its value is the gift box of the step (Bronze, Silver, Gold).
    enum class DailyClearType : std::int32_t { Step1 = 1, Step2 = 2, AllClear = 3 };

    void Init(Korvo::PopupType type) override;
    // Shows the reward and credits it at once: hints for Hint, coins for Coin; any other type,
    // or an amount of 0 or less, shows and credits nothing.
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode = Mode::Bonus,
             GiftBoxType box = GiftBoxType::Normal);
    // Shows a reward its payer has already credited (a claim that marks itself taken in the
    // same store step as it pays): the same display as Set, nothing credited.
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode = Mode::Bonus,
                      GiftBoxType box = GiftBoxType::Normal);
    // Set with the gift box of the daily step.
    void SetDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, DailyClearType step);
    void OnClick_OK();
};

// Fills the open reward popup for the stage controllers (nothing when it is not open).
class HintStageRewardStageSeam final : public StageHintRewardPanel {
public:
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override;
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override;
};

// The same for the daily puzzle's rewards.
class HintStageRewardDailySeam final : public DailyRewardPanel {
public:
    void SetDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, std::int32_t puzzleNumber) override;
};

PopupBase* BuildPanelHintStageReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of hintStageReward (13) and attendanceReward (37).
void RegisterHintStageRewardPopup();
