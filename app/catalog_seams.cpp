/*
 * Answers the character catalogue's and the daily gift's questions from the game manager, the
 * clock and the time service, and opens the title's subscription popup. The manager is looked up
 * at each call, so the services can be installed before it exists; until then the lists and texts
 * come back empty.
 */
#include "app/catalog_seams.h"

#include <memory>

#include "app/game_manager.h"
#include "app/game_manager_seams.h"
#include "foundation/time_util.h"
#include "rewards/catalog_seams.h"
#include "services/ntp_date_time.h"

using Korvo::PopupType;

namespace {

class GameManagerCatalog final : public CatalogServices {
public:
    std::vector<std::int32_t> GetRewardPlayerIdList() override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetRewardPlayerIdList() : std::vector<std::int32_t>{};
    }
    std::string GetPlayerRewardCondition(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerRewardCondition(id) : std::string();
    }
    std::vector<std::int32_t> GetSubscriptionPlayerIdList() override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetSubscriptionPlayerIdList() : std::vector<std::int32_t>{};
    }
    // The time and the flag below have separate sources: a time is returned even while the date is
    // not synchronized.
    platform::DateTime Now() override { return TimeUtil::Now(); }
    bool IsDateSynchronized() override { return NtpDateTime::instance()->DateSynchronized(); }
};

}  // namespace

void GameManagerTitleServices::OpenSubscription(std::function<void()> onClose) {
    // Passes a copy of onClose to the popup, so the original can still be called below when
    // nothing opens. The caller is thus not left waiting.
    GameManager* gm = GameManager::instance();
    // Shown already, or no game manager: the caller goes on at once.
    if (!gm || !gm->OpenPopup(PopupType::subscriptionReward, onClose)) {
        if (onClose) onClose();
    }
}

void InstallCatalogSeams() { CatalogServices::Install(std::make_shared<GameManagerCatalog>()); }
void UninstallCatalogSeams() { CatalogServices::Install(nullptr); }
