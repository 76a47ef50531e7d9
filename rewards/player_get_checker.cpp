#include "rewards/player_get_checker.h"

#include <utility>

#include "rewards/catalog_seams.h"
#include "rewards/panel_player_reward.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

void PlayerGetChecker::OpenPanel_NewPlayer(std::function<void(std::int32_t)> onEnd) {
    ++run_;
    curScheduleIndex = -1;
    onEnd_ = std::move(onEnd);
    {
        StoreTransaction queue;
        for (std::int32_t id : CatalogServices::Current()->GetRewardPlayerIdList()) UserStorage::PushPlayerQueue(id);
    }
    // Characters left queued by an earlier run are announced and counted too.
    rewardCount = UserStorage::GetPlayerQueueCount();
    Next();
}

void PlayerGetChecker::Next() {
    ++curScheduleIndex;
    if (curScheduleIndex >= rewardCount || UserStorage::GetPlayerQueueCount() == 0) {
        const std::int32_t shown = curScheduleIndex;
        curScheduleIndex = -1;
        if (auto end = std::exchange(onEnd_, nullptr)) end(shown);
        return;
    }
    const std::int32_t id = UserStorage::PlayerGetQueue().front();
    const std::int32_t run = run_;
    platform::Handle<PlayerGetChecker> self(this);
    PopupBase* popup = ScreensGameManager::Current()->OpenPopup(Korvo::PopupType::playerReward, [self, run] {
        PlayerGetChecker* c = self.Get();
        if (c && c->run_ == run) c->Next();
    });
    auto* panel = dynamic_cast<PanelPlayerReward*>(popup);
    if (!panel) {
        // Nothing could show it: it stays queued for the next check, and the caller goes on.
        ++run_;
        const std::int32_t shown = curScheduleIndex;
        curScheduleIndex = -1;
        if (auto end = std::exchange(onEnd_, nullptr)) end(shown);
        return;
    }
    // Dequeued and granted in one store step: never dequeued and left unowned.
    StoreTransaction grant;
    UserStorage::PopPlayerQueue();
    panel->Set(id);
}
