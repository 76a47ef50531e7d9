#include "play/game_controller.h"

#include "platform/engine/node.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "play/stage_seams.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"

void GameController::Init() {
    GameControllerBase::Init();
    StageTutorials::Current()->Init();
}

void GameController::Enter() {
    GameControllerBase::Enter();
    SetTheme();
    ClearStage();
    SetPuzzle();
}

void GameController::OpenPausePanel() {
    if (!StageGameManager::Current()->OpenPopup(Korvo::PopupType::pause)) return;
    StagePausePanel::Current()->Set([] {}, [this] { SetNewLevel(); });
}

void GameController::OpenClearPopup(std::function<void()> onEnd) {
    if (!StageGameManager::Current()->OpenPopup(Korvo::PopupType::clear)) {
        if (onEnd) onEnd();
        return;
    }
    StageClearPanel::Info info;
    info.totalMove = TotalMove();
    info.starNum = StarsOf(clearResult);
    info.result = clearResult;
    info.onOpeningActEnd = std::move(onEnd);
    info.onClickReplay = [this] {
        HideTransObj();
        StopAllRoutines();
        SetNewLevel();
    };
    StageClearPanel::Current()->Set(info);
}

void GameController::HandleRewardStageClearAct(std::function<void()> onEnd) {
    if (onEnd) onEnd();
}

void GameController::SetBlockTheme() {
    const Korvo::ModeType mode = GlobalData::CurStageType();
    if (auto* modes = platform::FindComponent<GameModeControl>(true)) {
        GlobalData::SetBlockTheme(modes->GetBlockTheme(mode, GlobalData::CurStageID()));
        return;
    }
    const ModeTuning& row = Tuning::Current().Mode(mode);
    if (!row.blockThemes.empty()) GlobalData::SetBlockTheme(row.blockThemes.front());
}

void GameController::SetNewLevel() {
    ClearStage();
    SetPuzzle();
}

std::int32_t GameController::GetStageMinMove() {
    return TablePuzzle::instance()->GetMinMove(GlobalData::CurStageType(), GlobalData::CurStageID());
}

Board GameController::GetPuzzle() {
    return TablePuzzle::instance()->GetPuzzle(GlobalData::CurStageType(), GlobalData::CurStageID());
}

void GameController::HandleClearStage(Korvo::GameClearResult) { OpenClearPopup({}); }

bool GameController::IsFirstStageInFirstLevel() {
    return GlobalData::CurStageType() == Korvo::ModeType::beginner && GlobalData::CurStageID() == 1;
}
