// The steps after a clear. Each step gets the next one as its completion action and calls it
// when its popup has closed, or at once when it has nothing to show, so the popups come one at
// a time in a fixed order and a clear with nothing to announce reaches its clear popup in the
// frame of the clear.
#include <algorithm>
#include <memory>

#include "app/game_manager.h"
#include "foundation/log_wrapper.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_controller.h"
#include "puzzle/table_stage.h"
#include "rewards/bank_opener.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_levelup.h"
#include "rewards/player_get_checker.h"
#include "services/notification_control.h"
#include "screens/review_control.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::ModeType;
using Korvo::PopupType;

namespace {

// The highest level mode that can be opened (ultimate); 5 would be the daily puzzle.
constexpr std::int32_t kHighestLevel = 4;

void Run(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

void GameManager::HandleLevelOpen(std::function<void()> onEnd) {
    const std::int32_t open = UserStorage::OpenLevel();
    if (open >= kHighestLevel) {
        Run(onEnd);
        return;
    }
    const std::int32_t stars = UserStorage::TotalStar();
    std::int32_t opened = -1;
    const std::int32_t levels = std::min<std::int32_t>(kHighestLevel, static_cast<std::int32_t>(starCountForLevelup.size()));
    for (std::int32_t level = 1; level <= levels; ++level) {
        if (stars >= starCountForLevelup[static_cast<std::size_t>(level - 1)] && level > open) {
            TableStage::instance()->UnlockLevel(static_cast<ModeType>(level));
            opened = level;
        }
    }
    if (opened < 0) {
        Run(onEnd);
        return;
    }
    // One popup, for the highest level opened.
    if (auto* panel = dynamic_cast<PanelLevelup*>(OpenPopup(PopupType::levelUp, std::move(onEnd))))
        panel->Set(static_cast<ModeType>(opened));
}

void GameManager::OpenPanel_NewPlayer(std::function<void(std::int32_t)> onEnd) {
    LogWrapper::Log("[quen] - GameManager.OpenPanel_NewPlayer()");
    if (PlayerGetChecker* c = playerGetChecker.Get()) {
        c->OpenPanel_NewPlayer(std::move(onEnd));
        return;
    }
    if (onEnd) onEnd(0);
}

void GameManager::HandleBankRewardToReceive(std::function<void()> onEnd) {
    if (!UserStorage::BankRewardToReceive()) {
        Run(onEnd);
        return;
    }
    // A claim left pending by an earlier run: the bank shows it and closes at once, no flight.
    PopupBase* popup = OpenPopup(PopupType::bank, onEnd);
    if (!popup) {
        Run(onEnd);  // already open: its close action was dropped
        return;
    }
    if (auto* bank = dynamic_cast<PanelBank*>(popup)) bank->SetCloseMode(PanelBank::CloseMode::noAct);
}

void GameManager::HandleReview(std::int32_t rewardCount) {
    if (ReviewControl* r = reviewControl.Get()) r->HandleReview(rewardCount, [] {});
}

void GameManager::HandleClearStage(GameClearResult result) {
    platform::Handle<GameManager> self(this);
    auto controller = [self]() -> GameController* {
        GameManager* gm = self.Get();
        return gm ? gm->gameController.Get() : nullptr;
    };
    // 7: the result marks, then the coin bank by its own rule.
    auto resultStep = [self, controller, result] {
        if (GameController* c = controller()) c->SetResultUI();
        if (GameManager* gm = self.Get())
            if (BankOpener* b = gm->bankOpener.Get()) b->Open(result, [] {});
    };
    // 6: the clear popup (after the all-stages popup on a mode's first full clear); the star
    // wheel runs at its opening-act end, before the result step.
    auto clearStep = [controller, resultStep] {
        if (GameController* c = controller()) {
            c->OpenClearPopup(resultStep);
        } else {
            resultStep();
        }
    };
    // 5: reminders.
    auto notificationStep = [clearStep] { NotificationControl::instance()->HandleNotification(clearStep); };
    // 4: the review prompt, told how many characters were announced.
    auto reviewStep = [self, notificationStep](std::int32_t count) {
        GameManager* gm = self.Get();
        ReviewControl* r = gm ? gm->reviewControl.Get() : nullptr;
        if (r) {
            r->HandleReview(count, notificationStep);
        } else {
            notificationStep();
        }
    };
    // 3: the stage's first-clear reward.
    auto rewardStep = [controller, reviewStep](std::int32_t count) {
        auto next = [reviewStep, count] { reviewStep(count); };
        if (GameController* c = controller()) {
            c->HandleRewardStageClearAct(next);
        } else {
            next();
        }
    };
    // 2: new characters; 1: a new level mode.
    HandleLevelOpen([self, rewardStep] {
        if (GameManager* gm = self.Get()) gm->OpenPanel_NewPlayer(rewardStep);
    });
}

void GameManager::HandleClearDailyPuzzle() {
    platform::Handle<GameManager> self(this);
    auto controller = [self]() -> DailyPuzzleController* {
        GameManager* gm = self.Get();
        return gm ? gm->dailyPuzzleController.Get() : nullptr;
    };
    auto resultStep = [controller] {
        if (DailyPuzzleController* c = controller()) c->SetResultUI();
    };
    auto clearStep = [controller, resultStep] {
        if (DailyPuzzleController* c = controller()) {
            c->OpenClearPopup(resultStep);
        } else {
            resultStep();
        }
    };
    OpenPanel_NewPlayer([controller, clearStep](std::int32_t) {
        if (DailyPuzzleController* c = controller()) {
            c->HandleRewardStageClearAct(clearStep);
        } else {
            clearStep();
        }
    });
}
