/*
 * Plays the stored daily run puzzle by puzzle. The store holds the position: GetPuzzle, the
 * progress display and the reward all derive day and index from it, and in this controller
 * HandleRewardStageClearAct alone moves the index on. After a clear, HandleClearStage hands over
 * to the game manager, whose chain comes back for the reward and the clear popup. That popup's
 * next button loads whatever puzzle the store then points at, so the reward step has to run before
 * it.
 */
#include "play/daily_puzzle_controller.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "play/daily_seams.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "play/stage_seams.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::ModeType;
using Korvo::PopupType;

namespace {


}  // namespace

// A stored 1 gives 0, the first puzzle; after the last clear of a three-puzzle run the stored 4
// gives 3, one past the last puzzle.
std::int32_t DailyPuzzleController::GetPuzzleIndex() { return UserStorage::CurDailyIndex() - DAILY_FIRST_INDEX; }

std::int32_t DailyPuzzleController::GetDay() { return UserStorage::CurDailyDay(); }

// ---------------------------------------------------------------------------------------------
// Life cycle and set-up

void DailyPuzzleController::Init() {
    GameControllerBase::Init();
    if (auto* b = btnPlayerChange.Get())
        b->SetOnClick([] { StageGameManager::Current()->OpenPopup(PopupType::playerSelect); }, this);
}

void DailyPuzzleController::Enter() {
    GameControllerBase::Enter();
    entered_ = true;
    // Read before the next line overwrites it; afterwards the store would only answer daily.
    stageTypeSource = UserStorage::CurStageType();
    UserStorage::SetCurStageType(ModeType::daily);
    SetTheme();
    ClearStage();
    SetPuzzle();
}

void DailyPuzzleController::Exit() {
    GameControllerBase::Exit();
    // The arrow may hang on the player object, which the game screen's character change
    // destroys: it comes back to the controller before the screen is left.
    DetachHintArrow();
    HideArrow();
    // Without a matching Enter, stageTypeSource may still hold its default beginner or an older
    // mode, and storing that would overwrite the player's current one.
    if (!entered_) return;
    entered_ = false;
    UserStorage::SetCurStageType(stageTypeSource);
}

void DailyPuzzleController::SetTheme() {
    GameControllerBase::SetTheme();
    // The scene's mode control decides the block theme when there is one; otherwise the first
    // theme of the daily tuning row is taken, and an empty list sets none here.
    if (auto* modes = platform::FindComponent<GameModeControl>(true)) {
        GlobalData::SetBlockTheme(modes->GetBlockTheme_DailyPuzzle());
        return;
    }
    const ModeTuning& row = Tuning::Current().Mode(ModeType::daily);
    if (!row.blockThemes.empty()) GlobalData::SetBlockTheme(row.blockThemes.front());
}

void DailyPuzzleController::SetNewLevel() {
    ClearStage();
    SetPuzzle();
}

Board DailyPuzzleController::GetPuzzle() { return TablePuzzle::instance()->GetDailyPuzzle(GetDay(), GetPuzzleIndex()); }

// ---------------------------------------------------------------------------------------------
// What the screen shows

void DailyPuzzleController::SetUI() {
    GameControllerBase::SetUI();
    const std::int32_t index = GetPuzzleIndex();
    if (auto* l = lblInfo.Get()) l->SetText(std::to_string(index + 1) + "/3");
    SetMoons(index);
    SetGiftBoxes(index);
}

void DailyPuzzleController::ShowOnly(std::vector<platform::Handle<platform::Node>>& nodes, std::int32_t index) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (auto* n = nodes[i].Get()) n->SetActive(static_cast<std::int32_t>(i) == index);
}

void DailyPuzzleController::SetMoons(std::int32_t curPuzzleIndex) { ShowOnly(moons, curPuzzleIndex); }

void DailyPuzzleController::SetGiftBoxes(std::int32_t curPuzzleIndex) { ShowOnly(giftBoxes, curPuzzleIndex); }

// ---------------------------------------------------------------------------------------------
// The clear

void DailyPuzzleController::HandleClearStage(GameClearResult result) {
    DailyGameManager::Current()->HandleClearDailyPuzzle(result);
}

void DailyPuzzleController::HandleRewardStageClearAct(std::function<void()> onEnd) {
    // Both are read before the index moves on below, so the reward and the number in the popup
    // belong to the puzzle just cleared.
    const std::int32_t day = GetDay();
    const std::int32_t index = GetPuzzleIndex();
    auto* table = TablePuzzle::instance();
    const Korvo::PuzzleRewardType type = table->GetDailyPuzzleRewardType(day, index);
    const std::int32_t amount = table->GetDailyPuzzleRewardNum(day, index);
    {
        // The run moves on in the same store step as the puzzle's reward is credited: a game
        // killed in between neither loses the reward nor pays it again on a replay.
        StoreTransaction step;
        UserStorage::AddReward(type, amount);
        UserStorage::SetCurDailyIndex(UserStorage::CurDailyIndex() + 1);
        // Compares the count with the index already moved on: with 3 puzzles, clearing the second
        // stores 3 and the run stays open, while clearing the third stores 4 and 3 < 4 closes it.
        if (table->GetDailyPuzzleCount(day) < UserStorage::CurDailyIndex()) UserStorage::SetDailyPuzzleOpen(false);
    }
    // The popup only shows what is credited; without it the chain goes on.
    if (!StageGameManager::Current()->OpenPopup(PopupType::hintStageReward, onEnd)) {
        if (onEnd) onEnd();
        return;
    }
    DailyRewardPanel::Current()->ShowCreditedDailyReward(type, amount, index + 1);
}

void DailyPuzzleController::OpenClearPopup(std::function<void()> onEnd) {
    if (!StageGameManager::Current()->OpenPopup(PopupType::clearDailyPuzzle)) {
        if (onEnd) onEnd();
        return;
    }
    DailyClearPanel::Info info;
    info.totalMove = TotalMove();
    info.result = clearResult;
    info.onOpeningActEnd = std::move(onEnd);
    // The callbacks hold a bare this, so the controller must still exist when a button is pressed.
    info.onClickNext = [this] { OnClickNextOfPopup(); };
    info.onClickClose = [this] { OnClickCloseOfPopup(); };
    DailyClearPanel::Current()->Set(info);
}

void DailyPuzzleController::OpenPausePanel() {
    if (!StageGameManager::Current()->OpenPopup(PopupType::pauseDailyPuzzle)) return;
    DailyPausePanel::Current()->Set([this] { OnClickCloseOfPopup(); }, [this] { OnClickReplayOfPopup(); });
}

// ---------------------------------------------------------------------------------------------
// The popups' actions

void DailyPuzzleController::OnClickNextOfPopup() {
    // The stored index already moved on with the reward, so SetNewLevel only has to fetch the
    // puzzle again. The work sits in the callback given to the ad call, so the old stage stays
    // until that is called.
    StageAds::Current()->ShowInterstitial([this] {
        HideTransObj();
        SetNewLevel();
    });
}

void DailyPuzzleController::OnClickReplayOfPopup() {
    HideTransObj();
    Replay();
}

void DailyPuzzleController::OnClickCloseOfPopup() {
    HideTransObj();
    ClearStage();
    StageGameManager::Current()->ChangeTo(Korvo::SceneType::title);
}
