/*
 * Takes the game screen through set-up, stage moves, the recording of a clear and the popups that
 * follow. GlobalData holds the mode and stage that most table lookups use, while curStageID is the
 * controller's own cursor; SetNewLevel copies the cursor into GlobalData before the puzzle is set
 * up. UpdateClearRecord stores a clear and leaves its outcome in fields, which the after-clear
 * popups read later. That chain runs on callbacks, and where one of its popups does not open, the
 * next step is called directly so the game is not left waiting.
 */
#include "play/game_controller.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "play/stage_seams.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "shared/constants.h"
#include "shared/enum_names.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;

namespace {

ModeType Mode() { return GlobalData::CurStageType(); }
// Plain arithmetic on the enum value without a range check, so callers first rule out non-level
// modes and the end they are moving towards.
ModeType Shifted(ModeType mode, int by) { return static_cast<ModeType>(Korvo::ToInt(mode) + by); }
bool IsLevel(ModeType mode) { return GameModeControl::IsLevelMode(mode); }
std::int32_t StartId(ModeType mode) { return TablePuzzle::instance()->GetStartStageId(mode); }
std::int32_t EndId(ModeType mode) { return TablePuzzle::instance()->GetEndStageID(mode); }
bool Locked(ModeType mode, std::int32_t stage) { return TableStage::instance()->IsLocked(mode, stage); }


}  // namespace

std::int32_t GameController::EndStageID() const { return EndId(Mode()); }

// ---------------------------------------------------------------------------------------------
// Life cycle and set-up

void GameController::Init() {
    GameControllerBase::Init();
    StageTutorials::Current()->Init();
    // Each button is optional: an empty handle is skipped and the rest are still wired.
    if (auto* b = btnPlayerChange.Get())
        b->SetOnClick([] { StageGameManager::Current()->OpenPopup(PopupType::playerSelect); }, this);
    if (auto* b = btnStagePrev.Get()) b->SetOnClick([this] { OnClick_StagePrev(); }, this);
    if (auto* b = btnStageNext.Get()) b->SetOnClick([this] { OnClick_StageNext(); }, this);
}

void GameController::Enter() {
    GameControllerBase::Enter();
    SetTheme();
    ClearStage();
    // Entry reads the cursor from the play state, the opposite direction to SetNewLevel, which
    // writes it back.
    curStageID = GlobalData::CurStageID();
    SetPuzzle();
}

void GameController::SetTheme() {
    GameControllerBase::SetTheme();
    // Fetched again on every theme set-up because the label belongs to the mode, and
    // SetBestMovesUI writes through this handle.
    lblBestMoves = StageGameManager::Current()->GetLabel_BestMove();
}

void GameController::SetBlockTheme() {
    const ModeType mode = Mode();
    // A GameModeControl in the scene decides by mode and stage. Without one, the first theme of
    // the tuning row is used, and an empty row leaves the current theme alone.
    if (auto* modes = platform::FindComponent<GameModeControl>(true)) {
        GlobalData::SetBlockTheme(modes->GetBlockTheme(mode, GlobalData::CurStageID()));
        return;
    }
    const ModeTuning& row = Tuning::Current().Mode(mode);
    if (!row.blockThemes.empty()) GlobalData::SetBlockTheme(row.blockThemes.front());
}

void GameController::SetNewLevel() {
    ClearStage();
    // Has to come before SetPuzzle: GetPuzzle, GetStageMinMove and the record lookups ask
    // GlobalData for the stage, not curStageID.
    GlobalData::SetCurStageID(curStageID);
    SetPuzzle();
}

std::int32_t GameController::GetStageMinMove() {
    return TablePuzzle::instance()->GetMinMove(Mode(), GlobalData::CurStageID());
}

Board GameController::GetPuzzle() { return TablePuzzle::instance()->GetPuzzle(Mode(), GlobalData::CurStageID()); }

// Remembered at set-up because OpenClearPopup needs it after the clear has already been written to
// the record.
void GameController::SetStageInfo() { noClearedStage = !TableStage::instance()->IsCleared(Mode(), GlobalData::CurStageID()); }

bool GameController::IsFirstStageInFirstLevel() {
    return Mode() == ModeType::beginner && GlobalData::CurStageID() == 1;
}

bool GameController::IsSecondStageInFirstLevel() const {
    return Mode() == ModeType::beginner && GlobalData::CurStageID() == 2;
}

void GameController::SetEnterAct() {
    const ModeType mode = Mode();
    const std::int32_t stage = GlobalData::CurStageID();
    const std::int32_t reward = TablePuzzle::instance()->GetRewardNum(mode, stage);
    // A reward of either sign counts, so -50 (coins) on an uncleared stage qualifies just as 2
    // (hints) does. UpdateClearRecord relies on this answer later.
    canReceiveReward = reward != 0 && !TableStage::instance()->IsCleared(mode, stage);
    clearReward = 0;
    if (canReceiveReward) StageGameManager::Current()->OpenPopup(PopupType::rewardStageEnter);
}

void GameController::SetTutorial() {
    // The first stage opens its tutorial at each set-up, while the second stage's depends on a
    // stored flag.
    if (IsFirstStageInFirstLevel()) {
        StageGameManager::Current()->OpenPopup(PopupType::tutorialStageEnter);
    } else if (IsSecondStageInFirstLevel() && !UserStorage::HintTutorial()) {
        StageTutorials::Current()->ShowHintTutorial();
    }
}

// ---------------------------------------------------------------------------------------------
// What the screen shows

void GameController::SetUI() {
    GameControllerBase::SetUI();
    const ModeType mode = Mode();
    // The mode is captured by value, so the text names the mode of this call even if it is
    // evaluated after a level change.
    if (auto* l = lblLevel.Get())
        l->SetLocalizedText([mode] { return StageGameManager::Current()->GetModeName(mode); });
    if (auto* l = lblStage.Get()) l->SetText(std::to_string(TablePuzzle::instance()->GetStageNumber(mode, curStageID)));
    StageLevelMark::Current()->Set();
    SetNextStageButton();
    SetPrevStageButton();
    // The first stage begins with the hint running, which is why OnClick_StageNext does not count
    // hint mode there as a reason to confirm.
    if (IsFirstStageInFirstLevel()) UseHint();
}

void GameController::SetResultUI() {
    SetStars();
    SetPerfectMark();
}

void GameController::SetStars() {
    const std::int32_t n = TableStage::instance()->GetStarNum(Mode(), GlobalData::CurStageID());
    // Each mark is set on or off, so none remains from the stage before: with n = 2, marks 0 and 1
    // show and mark 2 is hidden.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (auto* star = stars[i].Get()) star->SetActive(static_cast<std::int32_t>(i) < n);
}

void GameController::SetPerfectMark() {
    if (auto* mark = perfectMark.Get()) mark->SetActive(TableStage::instance()->IsPerfect(Mode(), GlobalData::CurStageID()));
}

void GameController::SetBestMovesUI() {
    auto* label = lblBestMoves.Get();
    if (label == nullptr) return;
    const std::int32_t best = TableStage::instance()->GetBestMoves(Mode(), GlobalData::CurStageID());
    // A best of 12 with a minimum of 9 reads "12/9"; a stage without a record reads "-/9".
    label->SetText((best > 0 ? std::to_string(best) : std::string("-")) + "/" + std::to_string(GetStageMinMove()));
}

bool GameController::IsMaxLevel(ModeType mode) {
    return !IsLevel(Mode()) || Korvo::ToInt(mode) >= Korvo::ToInt(ModeType::ultimate);
}

void GameController::SetNextStageButton() {
    const ModeType mode = Mode();
    bool locked;
    if (curStageID >= EndId(mode)) {
        // On the last stage the first stage of the next level decides. IsMaxLevel is tested first
        // so that the mode is not shifted past ultimate.
        locked = IsMaxLevel(mode) || Locked(Shifted(mode, 1), StartId(Shifted(mode, 1)));
    } else {
        locked = Locked(mode, curStageID + 1);
    }
    if (auto* b = btnStageNext.Get()) b->SetInteractable(!locked);
}

void GameController::SetPrevStageButton() {
    const ModeType mode = Mode();
    bool enabled = true;
    if (curStageID <= StartId(mode)) {
        // Only stepping back into another level needs a lock test; inside a mode the previous
        // stage is always enabled. Beginner is excluded before the mode is shifted below it.
        enabled = IsLevel(mode) && mode != ModeType::beginner &&
                  !Locked(Shifted(mode, -1), EndId(Shifted(mode, -1)));
    }
    if (auto* b = btnStagePrev.Get()) b->SetInteractable(enabled);
}

// ---------------------------------------------------------------------------------------------
// Moving between stages

void GameController::MoveToStage(std::int32_t stage) {
    curStageID = stage;
    SetNewLevel();
}

void GameController::MoveToLevel(ModeType mode, std::int32_t stage) {
    // The mode changes before the theme and the stage, since the lookups that follow go through
    // Mode() and would otherwise describe the level being left.
    GlobalData::SetCurStageType(mode);
    // The stored mode follows, and the theme is set up again for it: the mode's decor, music,
    // fixed obstacles and its move labels.
    UserStorage::SetCurStageType(mode);
    SetTheme();
    MoveToStage(stage);
}

void GameController::RunStageMove(std::function<void()> move, bool confirm) {
    if (!confirm) {
        move();
        return;
    }
    // The move waits in the confirmation panel. If the popup does not open, the move is dropped
    // and the current stage goes on.
    if (StageGameManager::Current()->OpenPopup(PopupType::stageMoveConfirm))
        StageMoveConfirmPanel::Current()->Set(std::move(move));
}

void GameController::OnClick_StagePrev() {
    const ModeType mode = Mode();
    std::function<void()> move;
    if (curStageID > StartId(mode)) {
        const std::int32_t stage = curStageID - 1;
        move = [this, stage] { MoveToStage(stage); };
    } else if (IsLevel(mode) && mode != ModeType::beginner) {
        const ModeType prev = Shifted(mode, -1);
        // Going back enters the earlier level at its last stage, so the stages read as one
        // continuous line.
        move = [this, prev] { MoveToLevel(prev, EndId(prev)); };
    }
    // With no earlier stage the function stays empty and nothing moves. Confirmation is asked once
    // a move has been made or a hint is running, as the board is about to be replaced.
    if (move) RunStageMove(std::move(move), TotalMove() > 0 || State().HintMode);
    // Sent for every click, including one that moves nowhere or still waits for confirmation.
    EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("PrevStage"));
}

void GameController::OnClick_StageNext() {
    const ModeType mode = Mode();
    std::function<void()> move;
    if (curStageID < EndId(mode)) {
        const std::int32_t stage = curStageID + 1;
        // Mode and stage are fixed at the click, but the lock is tested when the move runs, which
        // may be after the confirmation. A locked target leaves the stage as it is.
        move = [this, mode, stage] {
            if (!Locked(mode, stage)) MoveToStage(stage);
        };
    } else if (IsLevel(mode) && mode != ModeType::ultimate) {
        const ModeType next = Shifted(mode, 1);
        move = [this, next] {
            if (!Locked(next, StartId(next))) MoveToLevel(next, StartId(next));
        };
    }
    if (move) RunStageMove(std::move(move), TotalMove() > 0 || (State().HintMode && !IsFirstStageInFirstLevel()));
    EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("NextStage"));
}

void GameController::GotoNextStage() {
    HideTransObj();
    const ModeType mode = Mode();
    if (curStageID < EndId(mode)) {
        MoveToStage(curStageID + 1);
    } else if (IsLevel(mode) && mode != ModeType::ultimate) {
        const ModeType next = Shifted(mode, 1);
        MoveToLevel(next, StartId(next));
    } else {
        // curStageID is unchanged here, so this sets up the same stage again.
        SetNewLevel();
    }
}

void GameController::OnClickStagesOfPopup() {
    HideTransObj();
    ClearStage();
    StageGameManager::Current()->ChangeTo(Korvo::SceneType::SelectStage);
}

void GameController::OnClickNextOfPopup() {
    // The move happens inside the callback, so code placed after this call must not assume that
    // the stage has changed.
    StageAds::Current()->ShowInterstitial([this] {
        HideTransObj();
        GotoNextStage();
    });
}

void GameController::OnClickReplayOfPopup() {
    HideTransObj();
    // Running routines are stopped before the new set-up, so that none started for the old board
    // acts on the fresh one.
    StopAllRoutines();
    SetNewLevel();
}

// ---------------------------------------------------------------------------------------------
// The clear

void GameController::UpdateClearRecord() {
    clearResult = CalcClearResult();
    clearStarNum = StarsOf(clearResult);
    // The clear marks the stage's first-clear reward taken, so the reward is credited in the
    // same store step: a game killed in between neither loses it nor pays it twice. The reward
    // popup of the after-clear chain only shows it.
    StoreTransaction clear;
    // Read before the clear is stored, because the gain is the difference. If the total goes from
    // 40 to 41, one star was added, even when this clear earned three.
    const std::int32_t before = UserStorage::TotalStar();
    TableStage::instance()->SetStageClear(Mode(), GlobalData::CurStageID(), clearStarNum, TotalMove(), clearResult);
    addedStarNum = UserStorage::TotalStar() - before;
    // Only the gain counts towards the star reward, so a clear that leaves the total unchanged
    // brings it no closer.
    UserStorage::SetStarForReward(UserStorage::StarForReward() + addedStarNum);
    // Uses the answer SetEnterAct gave before the clear; asking the record now would find the
    // stage already cleared.
    clearReward = canReceiveReward ? TablePuzzle::instance()->GetRewardNum(Mode(), GlobalData::CurStageID()) : 0;
    // Switched off at once, so another pass without a new set-up credits nothing.
    canReceiveReward = false;
    // n > 0 gives n hints, n < 0 gives -n coins.
    if (clearReward > 0) UserStorage::AddReward(Korvo::PuzzleRewardType::Hint, clearReward);
    // Widened before the sign is turned, so that even the lowest 32-bit value can be negated.
    if (clearReward < 0) UserStorage::AddReward(Korvo::PuzzleRewardType::Coin, -static_cast<std::int64_t>(clearReward));
}

void GameController::HandleClearStage(GameClearResult result) { StageGameManager::Current()->HandleClearStage(result); }

void GameController::HandleRewardStageClearAct(std::function<void()> onEnd) {
    // Credited with the clear (UpdateClearRecord); shown here once.
    const std::int32_t reward = clearReward;
    // Emptied before the popup opens, so a second call finds 0 and goes straight to onEnd.
    clearReward = 0;
    // onEnd either goes to the popup or is run here, never both. A zero reward does not try to
    // open the popup at all.
    if (reward == 0 || !StageGameManager::Current()->OpenPopup(PopupType::hintStageReward, onEnd)) {
        if (onEnd) onEnd();
        return;
    }
    if (reward < 0) {
        StageHintRewardPanel::Current()->ShowCredited(Korvo::PuzzleRewardType::Coin, -reward,
                                                      StageHintRewardPanel::Mode::Bonus);
    } else {
        StageHintRewardPanel::Current()->ShowCredited(Korvo::PuzzleRewardType::Hint, reward,
                                                      StageHintRewardPanel::Mode::Bonus);
    }
}

void GameController::OpenClearPopup(std::function<void()> onEnd) {
    // The lambda reads the result fields when it runs, possibly after the all-clear popup, so they
    // must keep this clear's values until then.
    auto open = [this, onEnd] { OpenStageClearPopup(clearResult, clearStarNum, addedStarNum, onEnd); };
    // The all-clear popup comes first only when the mode's last stage is cleared for the first
    // time. It carries the normal clear popup as its callback; if it does not open, that popup
    // follows directly.
    if (noClearedStage && curStageID == EndStageID()) {
        if (StageGameManager::Current()->OpenPopup(PopupType::StageAllClear, open)) return;
    }
    open();
}

void GameController::OpenStageClearPopup(GameClearResult result, std::int32_t starNum, std::int32_t addedStars,
                                         std::function<void()> onOpeningActEnd) {
    if (!StageGameManager::Current()->OpenPopup(PopupType::clear)) {
        if (onOpeningActEnd) onOpeningActEnd();
        return;
    }
    StageClearPanel::Info info;
    info.totalMove = TotalMove();
    info.starNum = starNum;
    info.addedStarNum = addedStars;
    info.result = result;
    info.hideBtnDaily = false;
    info.onOpeningActEnd = [onOpeningActEnd] {
        // Read when the opening act ends, so it already includes the stars UpdateClearRecord added
        // for this clear.
        const std::int32_t s = UserStorage::StarForReward();
        // Wraps the callback because calling an empty std::function throws, and the caller may
        // pass none.
        auto next = [onOpeningActEnd] {
            if (onOpeningActEnd) onOpeningActEnd();
        };
        if (s < Korvo::Constants::STAR_FOR_COIN_REWARD) {
            next();
            return;
        }
        // The wheel spends the stars itself, in the same store step as it pays the prize.
        if (!StageGameManager::Current()->OpenPopup(PopupType::starReward, next)) next();
    };
    // The handlers hold a plain pointer to this controller, which must therefore outlive the
    // panel's use of them.
    info.onClickStages = [this] { OnClickStagesOfPopup(); };
    info.onClickNext = [this] { OnClickNextOfPopup(); };
    info.onClickReplay = [this] {
        // Replay from the clear popup passes through the ad step first, unlike replay from the
        // pause popup, which restarts directly.
        StageAds::Current()->ShowInterstitial([this] {
            HideTransObj();
            StopAllRoutines();
            SetNewLevel();
        });
    };
    StageClearPanel::Current()->Set(info);
}

void GameController::OpenPausePanel() {
    // The panel is filled only once its popup has opened. The first callback leaves for stage
    // selection and the second restarts, so their order matters.
    if (!StageGameManager::Current()->OpenPopup(PopupType::pause)) return;
    StagePausePanel::Current()->Set([this] { OnClickStagesOfPopup(); }, [this] { OnClickReplayOfPopup(); });
}
