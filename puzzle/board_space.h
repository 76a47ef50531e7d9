#pragma once
// Compact form of the positions reachable from one start board, for fast searches.
//
// In a board whose blocks lie inside the 6 x 6 grid without overlapping, every block keeps its
// line (a horizontal block its row, a vertical one its column) and only its position along the
// line changes. A position of the whole board is then the list of those positions, packed three
// bits a movable block into one 64-bit key. Blocks never pass each other on a line, so two
// reachable positions with equal board keys (Board::ID) have equal compact keys and vice versa:
// a search over compact keys visits exactly the positions a search over board keys visits.
//
// ForEachChild yields the children of a position in the order of Board::GetLegalMoves.
#include <array>
#include <cstdint>
#include <vector>

#include "puzzle/board.h"

class BoardSpace {
public:
    using Key = std::uint64_t;

    // Boards this form can carry: at least one block, block 0 horizontal and movable, every
    // block of length 1 to 3 and orientation 0 or 1 inside the grid, no two blocks sharing a
    // cell, at most MaxMovable movable blocks.
    static constexpr int MaxMovable = 21;
    static bool Supports(const Board& board);

    // Raises ArgumentException when the board is not supported.
    explicit BoardSpace(const Board& start);

    Key StartKey() const { return _startKey; }
    std::int32_t BlockCount() const { return static_cast<std::int32_t>(_blocks.size()); }

    // The player's (block 0's) column.
    std::int32_t PlayerColumn(Key key) const { return static_cast<std::int32_t>(key & 7u); }
    // The search's goal: the player block at the clear column or beyond.
    bool IsGoal(Key key) const { return PlayerColumn(key) >= Board::GetClearCol(); }

    // The full block array of a position (types as in the start board).
    std::vector<Block> Blocks(Key key) const;
    // A new board over Blocks(key).
    Board MakeBoard(Key key, std::int32_t highlightIndex) const;
    // Index of the block whose position differs between two positions one move apart, -1 if none.
    std::int32_t MovedBlock(Key from, Key to) const;

    // Calls f(childKey, blockIndex) for every legal single move, in Board::GetLegalMoves order.
    template <class F>
    void ForEachChild(Key key, F&& f) const {
        std::uint64_t occ = _fixedOcc;
        for (const Mover& m : _movers) occ |= m.mask[(key >> m.shift) & 7u];
        for (const Mover& m : _movers) {
            const std::int32_t pos = static_cast<std::int32_t>((key >> m.shift) & 7u);
            const Key base = key & ~(Key{7} << m.shift);
            if (m.horizontal) {
                // Right: leading cells pos + len, pos + len + 1, .. on the block's row.
                std::int32_t rightCount = m.rightReach - pos;
                if (pos + m.length == Board::Width) rightCount = 0;
                std::int32_t right = 0;
                std::uint64_t cell = std::uint64_t{1} << (m.lineBit + pos + m.length);
                while (right < rightCount && (occ & cell) == 0) {
                    ++right;
                    cell <<= 1;
                }
                std::int32_t left = 0;
                cell = std::uint64_t{1} << (m.lineBit + pos);
                while (left < pos && (occ & (cell >> 1)) == 0) {
                    ++left;
                    cell >>= 1;
                }
                for (std::int32_t p = pos + right; p > pos; --p) f(base | (Key(p) << m.shift), m.index);
                for (std::int32_t p = pos - left; p < pos; ++p) f(base | (Key(p) << m.shift), m.index);
            } else {
                // Up: cells above the top cell; down: cells below the bottom cell, in the column.
                std::int32_t up = 0;
                while (up < pos && (occ & (std::uint64_t{1} << (m.lineBit + (pos - 1 - up) * kStride))) == 0) ++up;
                const std::int32_t downCount = Board::Height - m.length - pos;
                std::int32_t down = 0;
                while (down < downCount &&
                       (occ & (std::uint64_t{1} << (m.lineBit + (pos + m.length + down) * kStride))) == 0) {
                    ++down;
                }
                for (std::int32_t p = pos - up; p < pos; ++p) f(base | (Key(p) << m.shift), m.index);
                for (std::int32_t p = pos + down; p > pos; --p) f(base | (Key(p) << m.shift), m.index);
            }
        }
    }

private:
    // Cell (row, col) is bit row * kStride + col; column 6 holds the player's cell beyond the exit.
    static constexpr int kStride = 8;

    struct Mover {
        std::array<std::uint64_t, 8> mask{};  // cells covered at each position along the line
        std::int32_t shift = 0;               // bit offset of the position in the key
        std::int32_t index = 0;               // index in the block array
        std::int32_t length = 0;
        std::int32_t lineBit = 0;     // horizontal: bit of (row, 0); vertical: bit of (0, col)
        std::int32_t rightReach = 0;  // horizontal: farthest column the right-hand scan may reach
        bool horizontal = false;
    };

    std::vector<Block> _blocks;           // the start blocks
    std::vector<std::int32_t> _slotOf;    // array index -> mover slot, -1 for fixed obstacles
    std::vector<Mover> _movers;           // movable blocks in array order
    std::uint64_t _fixedOcc = 0;
    Key _startKey = 0;
};
