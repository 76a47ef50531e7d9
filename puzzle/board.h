#pragma once
// One position of a puzzle: the blocks of the 6 x 6 board (element 0 is the player block), the
// board key that identifies the position, and the index of the block whose move made it.
//
// Copies of a Board share one block array, like the stage controller's shared game board and
// the values handed around from it: AddNewValue and SetExitValue move a block in place, every
// copy sees the change, and the key of every copy goes stale (only the constructors compute it).
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle/block.h"

class Board {
public:
    static constexpr std::int32_t Width = 6;
    static constexpr std::int32_t Height = 6;
    static constexpr std::int32_t HoleRow = 2;

    // Free cells a block can slide in each direction (drag limits).
    struct Movement {
        std::int32_t Left = 0;
        std::int32_t Right = 0;
        std::int32_t Up = 0;
        std::int32_t Down = 0;

        constexpr Movement() = default;
        constexpr Movement(std::int32_t left, std::int32_t right, std::int32_t up, std::int32_t down)
            : Left(left), Right(right), Up(up), Down(down) {}
        friend constexpr bool operator==(const Movement&, const Movement&) = default;
    };

    // An empty board: no blocks, empty key, highlight index -1.
    Board();
    // Stores the blocks and the highlight index and computes the key.
    Board(std::int32_t highlightIndex, std::vector<Block> blocks);
    // The same with highlight index -1 (a board built from puzzle data).
    explicit Board(std::vector<Block> blocks);
    // Shares an existing block array (raises ArgumentNullException for a null array).
    Board(std::int32_t highlightIndex, std::shared_ptr<std::vector<Block>> blocks);

    // Copying shares the block array. There are no move operations on purpose: a board that
    // was moved from would have no array, so moving copies and every board keeps one.
    Board(const Board&) = default;
    Board& operator=(const Board&) = default;

    const std::string& ID() const { return _id; }
    void SetID(std::string id) { _id = std::move(id); }
    // The shared block array: writing an element changes every copy of this board.
    std::vector<Block>& Blocks() const { return *_blocks; }
    const std::shared_ptr<std::vector<Block>>& BlocksPtr() const { return _blocks; }
    std::int32_t HighlightIndex() const { return _highlightIndex; }

    static constexpr std::int32_t GetClearCol() { return 5; }

    // The key of a block list: the block codes sorted ascending, written one after the other.
    static std::string MakeKey(const std::vector<Block>& blocks);

    // One board per legal single move, in generation order: blocks in array order (fixed
    // obstacles skipped); a horizontal block's right moves before its left moves, a vertical
    // block's up moves before its down moves; within one direction the farthest position first.
    std::vector<Board> GetLegalMoves() const;

    // True when no vertical block of length 2 or 3 covering the exit row stands right of column
    // playerPow. Horizontal and one-cell blocks never block the way out.
    bool IsCleared(std::int32_t playerPow) const;
    // The same from the player block's column (raises IndexOutOfRangeException on an empty board).
    bool IsCleared() const;

    // Same number of blocks, each equal (Block::Equals) to the block at the same index; the key
    // and the highlight index are not compared.
    bool Equals(const Board& other) const;
    friend bool operator==(const Board& a, const Board& b) { return a.Equals(b); }
    std::int32_t GetHashCode() const { return 0; }

    // Drag limits of block index, measured against all other blocks whatever its type. The player
    // block (index 0) counts one cell beyond the right edge.
    Movement CalculateMovement(std::int32_t index) const;

    // Moves block index in place to column val (horizontal) or row val (vertical) and returns the
    // moved block. No bounds or collision check, no key update.
    Block AddNewValue(std::int32_t index, std::int32_t val) const;

    // AddNewValue(0, 5) on the stage's shared game board, whatever board it is called on.
    Block SetExitValue() const;

    // The play layer binds its shared game board here; SetExitValue raises
    // InvalidOperationException while none is bound. Pass nullptr to unbind.
    static void BindGameBoard(Board* gameBoard);
    static Board* BoundGameBoard();

private:
    // True when no block of targetBlocks intersects block.
    static bool Check(const std::vector<Block>& targetBlocks, const Block& block);
    void CheckIndex(std::int32_t index, const char* operation) const;

    std::string _id;
    std::shared_ptr<std::vector<Block>> _blocks;
    std::int32_t _highlightIndex = -1;
};

std::ostream& operator<<(std::ostream& out, const Board& board);
