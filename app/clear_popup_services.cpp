/*
 * Connects the clear popups to the running game: adverts, reward amounts, characters on sale and
 * daily progress. Calls that need the game manager look it up each time and fall back or do
 * nothing without one. A separate flag records whether the services were installed, since a
 * wrapper may later hide them from a type check.
 */
#include "app/clear_popup_services.h"

#include <memory>
#include <utility>

#include "app/game_manager.h"
#include "platform/engine/node.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "rewards/panel_lock_player_info.h"
#include "screens/clear_popup_seams.h"
#include "services/ads_manager.h"

using Korvo::PopupType;
using Korvo::PuzzleRewardType;

namespace {

class GameManagerClearPopupServices final : public ClearPopupServices {
public:
    void ShowRewardVideo(std::function<void()> onReward) override {
        AdsManager::instance()->ShowRewardVideo(std::move(onReward));
    }

    std::int32_t GetRewardNumRandomly(PuzzleRewardType type) override {
        GameManager* gm = GameManager::instance();
        // Without a manager the base class picks the amount, so the popup still gets a number.
        return gm ? gm->GetRewardNumRandomly(type) : ClearPopupServices::GetRewardNumRandomly(type);
    }

    std::vector<std::int32_t> GetBuyablePlayerIdList() override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetBuyablePlayerIdList() : std::vector<std::int32_t>{};
    }

    // The popup has just been opened by the offer's button; it is filled only while open.
    void SetLockPlayerInfo(std::int32_t playerId) override {
        GameManager* gm = GameManager::instance();
        if (!gm) return;
        // No open popup gives null, and the cast of null stays null, so the id is then dropped.
        if (auto* info = dynamic_cast<PanelLockPlayerInfo*>(gm->GetOpeningPopup(PopupType::lockPlayerInfo)))
            info->Set(playerId);
    }

    void SetDailyProgress(platform::Node* progress) override {
        if (!progress) return;
        if (auto* p = progress->GetComponent<DailyPuzzleProgress>()) p->Set();
    }

    // As the progress display tells it: the run's index has reached its Clear step.
    bool IsDailyAllClear() override {
        // Uses at least rather than equal, so an index past the Clear step also counts as
        // finished.
        return DailyPuzzleController::GetPuzzleIndex() >= static_cast<std::int32_t>(DailyPuzzleProgress::StepType::Clear);
    }
};

}  // namespace

namespace {
bool& Installed() {
    static bool installed = false;
    return installed;
}
}  // namespace

void InstallClearPopupSeams() {
    // Replaces whatever is installed, a bank wrapper included, so the bank's part has to be
    // installed again after this.
    ClearPopupServices::Install(std::make_shared<GameManagerClearPopupServices>());
    Installed() = true;
}
void UninstallClearPopupSeams() {
    ClearPopupServices::Install(nullptr);
    Installed() = false;
}
bool ClearPopupSeamsInstalled() { return Installed(); }
