#pragma once
// The base of the stage controllers (the level, theme and hard modes' GameController and the
// daily puzzle's controller): it plays one puzzle at a time on its screen. It builds the shared
// board from the puzzle data, places a pooled object on every block, counts and records moves,
// grades the clear against the stage's minimum and undoes moves. The shared state (board,
// objects, geometry, undo records, hint mode) lives in PlayState, one for both controllers.
//
// The game screen calls Init once, then Enter and Exit around each visit; per puzzle ClearStage
// then SetPuzzle. Calls above play (game manager, popups, ads) go through play/stage_seams.h.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_types.h"
#include "play/play_state.h"
#include "puzzle/board.h"
#include "puzzle/puzzle.h"
#include "shared/korvo_enums.h"

namespace platform::layout {
class LayoutLibrary;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class HintButton;
class HintChecker;

class GameControllerBase : public platform::Component {
public:
    using blockdata = BlockData;

    static constexpr float kDefaultDragFactor = 0.1f;
    static constexpr float kDragFactorInitStep = 0.003f;
    static constexpr float kUndoSpeed = 20.0f;  // world units per second
    static constexpr const char* kUndoTween = "UndoTween";

    // --- scene data (defaults hold when the scene sets none) ---
    float dragFactor = kDefaultDragFactor;
    platform::Handle<platform::ui::Button> btnDragFactorDown, btnDragFactorUp;
    platform::Handle<platform::ui::Label> lblDragFactor;
    platform::Handle<platform::ui::Label> lblCurrentMoves;
    platform::Handle<platform::ui::Button> btnPause, btnRetry, btnUnDo;
    platform::Handle<platform::Node> transObj;
    platform::Handle<platform::Node> hintButtonGuide;
    float boxSize = PlayState::kDefaultBoxSize;
    platform::Handle<platform::Node> HintArrow, Solvingobj;
    // Init makes the arrow from this layout when the scene gives none, read from `layouts`
    // (the packaged layouts when none is set).
    static constexpr const char* kHintArrowLayout = "hint_arrow";
    platform::layout::LayoutLibrary* layouts = nullptr;
    platform::Vector2 LeftTopPos = PlayState::kDefaultLeftTop;
    platform::Handle<HintButton> hintButton;
    // The automatic hint; Init adds one to the controller's node when the scene has none.
    platform::Handle<HintChecker> hintChecker;

    // --- per puzzle ---
    std::int32_t touchOrder = 0;
    Korvo::GameClearResult clearResult = Korvo::GameClearResult::good;
    std::int32_t hintMove = 0;
    bool useHint = false;
    bool levelClear = false;
    bool isUndoing = false;
    std::int32_t bestMoves = 0;

    // The shared play state.
    static PlayState& State() { return PlayState::Shared(); }
    // Board geometry from the shared BoxSize and LeftTopPositon.
    static platform::Vector3 GetBlockPosition(const Block& block) { return State().GetBlockPosition(block); }
    static platform::Vector3 GetExitPosition() { return State().GetExitPosition(); }
    // The move counter's colour for a grade.
    static platform::ui::Color MoveCounterColor(Korvo::GameClearResult result);
    // Stars of a grade: perfect 3, the others their value.
    static std::int32_t StarsOf(Korvo::GameClearResult result) {
        return result == Korvo::GameClearResult::perfect ? 3 : static_cast<std::int32_t>(result);
    }

    float DragFactor() const { return dragFactor; }
    void SetDragFactor(float add);

    std::int32_t TotalMove() const { return totalMove; }
    void SetTotalMove(std::int32_t value);
    // Counts one move (and the stored push counter).
    void SetCurrMove();
    // Records a move of block index (touch order, the block before the move) for undo.
    void RecordMove(std::int32_t index, std::int32_t order, const Block& before);

    Korvo::GameClearResult CalcClearResult() const;
    bool IsCleared() const;
    bool IsCleared(std::int32_t column) const;
    void LevelClear();
    void Undo();
    void UndoDone();
    void Replay();

    void ClearStage();
    void SetPuzzle();
    void InitPlayer(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects, std::int32_t index);
    void InitBlock(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects, std::int32_t index);
    void InitBlock(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects, std::int32_t index,
                   const std::string& tag);
    static void SetTransformBlock(platform::Node* object, const Block& block);
    void OnChangePlayer();
    void ShowTransObj();
    void HideTransObj();
    void DetachHintArrow();
    void HideArrow();

    // Shows move `move` of a solution in the hint mode. A missing solution, one without that
    // move, or a cleared puzzle shows nothing.
    void SetHint(std::shared_ptr<const BoardSolution> solution, std::int32_t move);
    // Shows the current move of sln again (after an undo or a finished hinted move).
    virtual void SetHint();
    // The next move of sln becomes the hinted one.
    virtual void UpdateHintMove() { ++hintMove; }
    // The block index the current hint move slides, -1 when none is shown.
    std::int32_t HintedBlockIndex() const { return hintedBlock_; }

    // --- the hint mode ---
    static constexpr int kSolvingFrames = 2;  // frames the solving popup shows before the search
    // The hint button's use (its face turns to Using, then OnUseHint).
    void UseHint();
    // Opens the solving popup and solves the current board two frames later; then the first
    // move shows and only its block can be moved. No move to show ends it quietly.
    void OnUseHint();
    // Ghost and arrow vanish, every block moves freely again.
    void OnPauseHint();
    // The solving routine is running.
    bool Solving() const { return getSolution_.IsRunning(); }
    // Places the ghost on newBlock's cell (the exit when the way is free) and the arrow on
    // block `index`, pointing the way it moves.
    void SetHintObjArrows(std::int32_t index, const Block& newBlock, const Block& oldBlock);
    void SetTransformHintBlock(platform::Node* ghost, const Block& block) const;
    void AttachHintArrow(platform::Node* object);
    // A parked arrow from kHintArrowLayout, under the controller's node.
    void CreateHintArrow();

    // Event handlers (subscribed from Enter to Exit).
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void OnGameEvent_NoParam(Korvo::GameEventType e);

    // --- virtual slots ---
    virtual void SetResultUI() = 0;
    virtual void OpenPausePanel() = 0;
    virtual void OpenClearPopup(std::function<void()> onEnd) = 0;
    virtual void HandleRewardStageClearAct(std::function<void()> onEnd) = 0;
    virtual void SetBlockTheme() = 0;
    virtual void Enter();
    virtual void Exit();
    virtual void Init();
    virtual void SetEnterAct() = 0;
    virtual void SetTutorial() = 0;
    virtual void SetNewLevel() = 0;
    virtual std::int32_t GetStageMinMove() = 0;
    virtual Board GetPuzzle() = 0;
    virtual void HandleClearStage(Korvo::GameClearResult result) = 0;
    virtual void SetStageInfo() {}
    virtual void SetTheme();
    virtual bool IsFirstStageInFirstLevel() { return false; }
    virtual void SetUI();
    virtual void SetBestMovesUI() {}
    virtual void UpdateClearRecord() { clearResult = CalcClearResult(); }

protected:
    // The hint button's pause state (the hint button is wired by the layers above).
    virtual void PauseHintButton();
    // Restart after the retry confirmation: the interstitial step, then the same stage again.
    void OnTryRetry();

    std::int32_t totalMove = 0;
    std::int32_t hintedBlock_ = -1;

private:
    static platform::Routine GetSolution(GameControllerBase* self);
    void EndHintWithoutMove();
    platform::RoutineHandle getSolution_;

private:
    platform::Handle<platform::Node> undoObject_;  // the object of the running undo tween
};
