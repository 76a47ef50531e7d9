/*
 * Owns the single play state, returns it to its initial values and converts grid cells to world
 * positions.
 */
#include "play/play_state.h"

#include "play/hint_block.h"

PlayState& PlayState::Shared() {
    static PlayState* state = [] {
        auto* s = new PlayState();
        Board::BindGameBoard(&s->GameBoard);
        return s;
    }();
    return *state;
}

void PlayState::Reset() {
    BoxSize = kDefaultBoxSize;
    LeftTopPositon = kDefaultLeftTop;
    // Assigning into the same member keeps the address given to BindGameBoard valid.
    GameBoard = Board();
    gameObjs.clear();
    blockpositionList.clear();
    HintMode = false;
    sln.reset();
    hintBlock.reset();
}

void PlayState::ResetForTesting() { Shared().Reset(); }

// With the default geometry a cell is 0.77 wide, so column 2, row 1 lies at x -0.81, y 1.28.
platform::Vector3 PlayState::GetBlockPosition(const Block& block) const {
    const float cell = CellSize();
    return {LeftTopPositon.x + cell * static_cast<float>(block.Column()),
            LeftTopPositon.y - cell * static_cast<float>(block.Row()), 0.0f};
}

platform::Vector3 PlayState::GetExitPosition() const {
    return {LeftTopPositon.x + CellSize() * static_cast<float>(Board::GetClearCol() + 3), 0.0f, 0.0f};
}
