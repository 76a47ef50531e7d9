/*
 * Plays the rewarded coin video while the stored allowance lasts and pays through the reward
 * popup. The allowance is checked before the video but lowered only in its callback, after the
 * popup has opened, so a video that is not earned costs nothing.
 */
#include "rewards/limited_coin_video.h"

#include <algorithm>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void ShowLimitedCoinVideo(const std::string& place, std::function<std::int32_t()> rollAmount,
                          std::function<void()> onRewardClosed) {
    if (UserStorage::AdCountForCoin() <= 0) return;
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(place));
    auto services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    services->ShowRewardVideo([place, roll = std::move(rollAmount), closed = std::move(onRewardClosed)] {
        EventBus::Dispatch(GameEventType::AD_END, EventParam(place));
        auto* reward = ScreensGameManager::Current()->OpenPopupAs<PanelHintStageReward>(PopupType::hintStageReward, closed);
        if (!reward) return;
        StoreTransaction paid;
        // Without a roll function the amount is 0.
        reward->Set(PuzzleRewardType::Coin, roll ? roll() : 0, PanelHintStageReward::Mode::Bonus,
                    PanelHintStageReward::GiftBoxType::Normal);
        // Read from the store again, as it may have changed during the video; the floor keeps it
        // from going below 0.
        UserStorage::SetAdCountForCoin(std::max(0, UserStorage::AdCountForCoin() - 1));
    });
}
