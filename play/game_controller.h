#pragma once
// The stage controller of the game screen for the level, theme and hard modes: the puzzle and
// its minimum come from the puzzle table for the play state's mode and stage, the block skin
// from the mode table. Its Enter sets the mode's theme, clears the stage and sets the puzzle up.
//
// The stage records, stars, stage buttons, tutorials and the after-clear chain are the level
// controller's; this one only plays and grades, and a clear ends with the clear popup opened.
#include <cstdint>
#include <functional>

#include "play/game_controller_base.h"

class GameController : public GameControllerBase {
public:
    void Init() override;
    void Enter() override;

    void SetResultUI() override {}
    void OpenPausePanel() override;
    void OpenClearPopup(std::function<void()> onEnd) override;
    void HandleRewardStageClearAct(std::function<void()> onEnd) override;
    void SetBlockTheme() override;
    void SetEnterAct() override {}
    void SetTutorial() override {}
    void SetNewLevel() override;
    std::int32_t GetStageMinMove() override;
    Board GetPuzzle() override;
    void HandleClearStage(Korvo::GameClearResult result) override;
    bool IsFirstStageInFirstLevel() override;
};
