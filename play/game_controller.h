#pragma once
// The stage controller of the game screen for the level, theme and hard modes. The puzzle and
// its minimum come from the puzzle table for the play state's mode and stage, the block skin
// from the mode table; it keeps the stage records (stars, best moves, perfect) through the
// stage table, shows them with the mode's name and the stage's number, and moves between
// stages with the previous and next buttons, across into the neighbouring level for the level
// modes.
//
// The stored current mode (UserStorage::CurStageType) and the play state's mode are kept
// equal: whenever the controller moves into another level it stores the new mode as well and
// sets the theme up again, so the move counter and best-moves label are those of the mode on
// screen.
//
// The game screen calls Init once, then Enter and Exit around each visit; the game manager's
// after-clear chain calls HandleRewardStageClearAct, OpenClearPopup and SetResultUI. Main
// thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "play/game_controller_base.h"

class GameController : public GameControllerBase {
public:
    // --- scene data ---
    platform::Handle<platform::ui::Label> lblLevel, lblStage;
    platform::Handle<platform::ui::Button> btnStagePrev, btnStageNext, btnPlayerChange;
    std::vector<platform::Handle<platform::Node>> stars;  // the star marks, shown from the first
    platform::Handle<platform::Node> perfectMark;
    platform::Handle<platform::ui::Label> lblBestMoves;  // the current mode's, set by SetTheme

    // --- per stage ---
    std::int32_t curStageID = 1;
    std::int32_t clearStarNum = 0;   // stars of the last clear
    std::int32_t addedStarNum = 0;   // what the last clear added to the player's total
    bool canReceiveReward = false;   // the stage's reward is still to be given
    // The first-clear reward the last clear credited, in the table's sign (hints above 0,
    // coins below); 0: none.
    std::int32_t clearReward = 0;
    bool noClearedStage = false;     // the stage had never been cleared when it was set up

    // The mode's last stage id.
    std::int32_t EndStageID() const;

    void SetResultUI() override;
    void OpenPausePanel() override;
    void OpenClearPopup(std::function<void()> onEnd) override;
    void HandleRewardStageClearAct(std::function<void()> onEnd) override;
    void SetBlockTheme() override;
    void Enter() override;
    void Init() override;
    void SetEnterAct() override;
    void SetTutorial() override;
    void SetNewLevel() override;
    std::int32_t GetStageMinMove() override;
    Board GetPuzzle() override;
    void HandleClearStage(Korvo::GameClearResult result) override;
    void SetStageInfo() override;
    void SetTheme() override;
    bool IsFirstStageInFirstLevel() override;
    void SetUI() override;
    void SetBestMovesUI() override;
    void UpdateClearRecord() override;

    // The in-play stage buttons.
    void OnClick_StagePrev();
    void OnClick_StageNext();
    // The clear popup's stages button and the pause popup's exit: to the stage selection.
    void OnClickStagesOfPopup();
    // The clear popup's next button.
    void OnClickNextOfPopup();
    // The pause popup's replay.
    void OnClickReplayOfPopup();
    void OpenStageClearPopup(Korvo::GameClearResult result, std::int32_t starNum, std::int32_t addedStars,
                             std::function<void()> onOpeningActEnd);

    bool IsSecondStageInFirstLevel() const;
    // True when the current mode is no level mode, or `mode` is ultimate or above.
    static bool IsMaxLevel(Korvo::ModeType mode);
    void SetNextStageButton();
    void SetPrevStageButton();
    // Moves on after a clear: the next stage, or the first stage of the next level (entered
    // even while that level is still locked), or the same stage at the end of the line.
    void GotoNextStage();

private:
    // The stars and perfect mark of the stage's record.
    void SetStars();
    void SetPerfectMark();
    // Plays stage `stage` of the current mode.
    void MoveToStage(std::int32_t stage);
    // Plays stage `stage` of another level: the mode stored too and the theme set up again.
    void MoveToLevel(Korvo::ModeType mode, std::int32_t stage);
    // Runs a stage move now, or behind the stage-move confirmation when `confirm`.
    void RunStageMove(std::function<void()> move, bool confirm);
};
