#pragma once
// The stage controller of the daily puzzle screen: it plays the puzzles of the open daily run
// (the store's CurDailyDay, and CurDailyIndex from DAILY_FIRST_INDEX). Set-up, moves, undo,
// hints, grading and the clear detection are the base's; this controller picks the day's
// puzzle, draws the skin from the daily row of the mode table, shows the run's progress
// ("n/3", one moon and one gift box per puzzle), pays the puzzle's reward after a clear and
// moves the run on, closing it after its last puzzle.
//
// The minimum is 0 moves, so a daily clear is never perfect: wonderful up to 3 moves, great up
// to 7, good beyond. While the daily screen is entered the stored current mode is the daily
// puzzle; Exit stores the mode that was current before again.
//
// Exit also takes the hint arrow off the player object: the object is shared with the game
// screen, whose character change destroys it, and the arrow must not go with it.
//
// The daily scene calls Init once, then Enter and Exit around each visit; the game manager's
// daily after-clear chain calls HandleRewardStageClearAct, OpenClearPopup and SetResultUI.
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "play/game_controller_base.h"

class DailyPuzzleController : public GameControllerBase {
public:
    // The stored index of a run's first puzzle.
    static constexpr std::int32_t DAILY_FIRST_INDEX = 1;

    // --- scene data ---
    platform::Handle<platform::ui::Button> btnPlayerChange;
    platform::Handle<platform::ui::Label> lblInfo;
    std::vector<platform::Handle<platform::Node>> moons;      // one per puzzle of a run
    std::vector<platform::Handle<platform::Node>> giftBoxes;  // one per puzzle of a run

    // The stored current mode at Enter, stored again at Exit.
    Korvo::ModeType stageTypeSource = Korvo::ModeType::beginner;

    // The 0-based puzzle index of the run, and the run's day.
    static std::int32_t GetPuzzleIndex();
    static std::int32_t GetDay();

    // Hide every node of the list and show the one at the index (none when out of range).
    void SetMoons(std::int32_t curPuzzleIndex);
    void SetGiftBoxes(std::int32_t curPuzzleIndex);

    // The popups' actions.
    void OnClickNextOfPopup();
    void OnClickReplayOfPopup();
    void OnClickCloseOfPopup();

    void SetResultUI() override {}
    void OpenPausePanel() override;
    void OpenClearPopup(std::function<void()> onEnd) override;
    void HandleRewardStageClearAct(std::function<void()> onEnd) override;
    void SetBlockTheme() override {}
    void Enter() override;
    void Exit() override;
    void Init() override;
    void SetEnterAct() override {}
    void SetTutorial() override {}
    void SetNewLevel() override;
    std::int32_t GetStageMinMove() override { return 0; }
    Board GetPuzzle() override;
    void HandleClearStage(Korvo::GameClearResult result) override;
    void SetTheme() override;
    void SetUI() override;

private:
    static void ShowOnly(std::vector<platform::Handle<platform::Node>>& nodes, std::int32_t index);
    bool entered_ = false;
};
