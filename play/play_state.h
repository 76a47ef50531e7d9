#pragma once
// The state shared by everything on the board while a stage plays: the board on screen, the
// block objects showing it, the board geometry, the undo records, the hint mode with its
// solution and ghost pair. Both stage controllers, block dragging, the hint and the board coins
// read and write this one object; only the controller of the visible screen touches it.
//
//   PlayState& state = PlayState::Shared();
//   platform::Vector3 p = state.GetBlockPosition(state.GameBoard.Blocks()[0]);
//   PlayState::ResetForTesting();                   // tests: back to the initial values
//
// The shared game board is bound to Board::SetExitValue for the whole run (Board::BindGameBoard).
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "puzzle/block.h"
#include "puzzle/board.h"
#include "puzzle/puzzle.h"

class HintBlock;

// One recorded move, for undo: the block as it was before the move.
struct BlockData {
    std::int32_t index = 0;            // the block's index in the game board
    std::int32_t order = 0;            // touch order of the move (records are kept ascending)
    Block block;                       // the block before the move
    std::int32_t SolutionBoardNo = 0;  // the move count before the move
};

class PlayState {
public:
    static constexpr float kDefaultBoxSize = 77.0f;
    static constexpr platform::Vector2 kDefaultLeftTop{-2.35f, 2.05f};

    // The one shared state (made on first use, with the game board bound).
    static PlayState& Shared();
    // Every field back to its initial value; the game board binding stays.
    static void ResetForTesting();

    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // --- geometry: one cell is BoxSize / 100 world units ---
    float BoxSize = kDefaultBoxSize;
    platform::Vector2 LeftTopPositon = kDefaultLeftTop;  // world position of the top-left cell
    float CellSize() const { return BoxSize / 100.0f; }
    // The position of a block's top or left cell: rows grow downwards, columns to the right.
    platform::Vector3 GetBlockPosition(const Block& block) const;
    // The x of column 8 (exit column 5 plus 3); y and z are 0.
    platform::Vector3 GetExitPosition() const;

    // --- the board on screen ---
    Board GameBoard;                                        // element 0 is the player block
    std::vector<platform::Handle<platform::Node>> gameObjs; // element i shows block i

    // --- moves and hints ---
    std::vector<BlockData> blockpositionList;  // undo records, ascending touch order
    bool HintMode = false;
    std::shared_ptr<const BoardSolution> sln;       // the hint's solution; none until a hint runs
    std::shared_ptr<HintBlock> hintBlock;      // the ghost pair; none until a controller's Init

private:
    PlayState() = default;
    void Reset();
};
