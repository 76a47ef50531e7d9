#pragma once
// The reward popup (hintStageReward) in its simple form: the reward's icon (hint or coin), the
// amount, and an OK button that closes it. The reward is credited the moment the popup is given
// it, so closing the popup, or quitting the game while it shows, never loses or repeats it. It
// stands in for the full reward popup (its act and its video doubling) until that is built.
//
// Layout: assets/layouts/popup_simple_reward.json. The two fillers below are what the stage and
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

class PanelSimpleReward : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnOK;
    platform::Handle<platform::ui::Label> lblAmount;
    platform::Handle<platform::Node> iconHint, iconCoin;
    Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Hint;
    std::int32_t amount = 0;

    void Init(Korvo::PopupType type) override;
    // Shows the reward and credits it at once: hints for Hint, coins for Coin; any other type,
    // or an amount of 0 or less, shows and credits nothing.
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount);
    void OnClick_OK();
};

// Fills the open reward popup for the stage controllers (nothing when it is not open).
class SimpleStageRewardSeam final : public StageHintRewardPanel {
public:
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override;
};

// The same for the daily puzzle's rewards.
class SimpleDailyRewardSeam final : public DailyRewardPanel {
public:
    void SetDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, std::int32_t puzzleNumber) override;
};

PopupBase* BuildPanelSimpleReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of hintStageReward (13).
void RegisterSimpleRewardPopup();
