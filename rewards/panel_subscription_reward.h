#pragma once
// The daily gift (subscriptionReward): once per day of the game clock the player collects the
// first gift character not owned yet, then 10 hints, then 200 coins, each shown in its own
// popup in that order. With every gift character owned the gift is the hints and coins alone.
//
// The press claims the whole gift in one store step before anything shows: the next gift date
// (00:00 of the following game-clock day, UserStorage::SHORT_DATE_FORMAT), the character, the
// hints and the coins. The popups after it only display, so quitting midway or pressing twice
// never pays twice; a press while the gift is not due pays nothing. The reward button has
// three looks, refreshed every 0.5 s while the popup shows: due, the countdown, and no network
// time (whenever the network clock is not synchronized).
//
// Layout: assets/layouts/popup_subscription_reward.json.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/object.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class Sprite;
class Texture;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelSubscriptionReward : public PopupBase {
public:
    static constexpr std::int32_t NONE_PLAYER_REWARD_ID = -1;
    static constexpr std::size_t INDEX_ON = 0;
    static constexpr std::size_t INDEX_OFF = 1;
    static constexpr std::size_t INDEX_DISCONNECT = 2;
    static constexpr std::int32_t REWARD_COUNT_HINT = 10;
    static constexpr std::int32_t REWARD_COUNT_COIN = 200;
    static constexpr float kCheckInterval = 0.5f;

    platform::Handle<platform::ui::Button> btnClose, btnReward;
    std::vector<platform::Handle<platform::Node>> rewardBtnState;
    std::vector<platform::Handle<platform::Node>> flonkRewardState;
    platform::Handle<platform::ui::Label> lblRemainTime;
    // The picture of the gift character on offer.
    platform::Handle<platform::ui::Texture> texture;
    platform::Handle<platform::ui::Sprite> imgEyeOpen, imgEyeClose;
    std::int32_t rewardPlayerID = NONE_PLAYER_REWARD_ID;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;

    // The first gift character not owned, or none; shows the matching look.
    void SetFlonkRewardState();
    // Whole seconds until the stored date's 00:00; -1 once it has passed (the gift is due).
    std::int32_t GetRemainSec() const;
    void SetRewardBtnState(bool on);
    // One refresh of the reward button's look and countdown.
    void RefreshState();
    void OnClick_Reward();
    void OnClick_Close();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine CheckState();
    // Shows the claimed gift's popups one after another, then closes the gift popup.
    void ShowCharacter(std::int32_t id);
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t count, std::function<void()> next);
    platform::RoutineHandle stateChecker;
};

PopupBase* BuildPanelSubscriptionReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of subscriptionReward (41).
void RegisterSubscriptionRewardPopup();
// Both popups of the catalogue: playerReward and subscriptionReward.
void RegisterCatalogPopups();
