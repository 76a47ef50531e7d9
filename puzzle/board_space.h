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

    // The player block's length.
    std::int32_t PlayerLength() const { return _blocks[0]._length; }

    // The most moves one position can have: five a block, six for a player block of length 1.
    static constexpr std::size_t kMaxChildren = MaxMovable * 6;

    // Calls f(childKey, blockIndex) for every legal single move, in Board::GetLegalMoves order.
    // The moves of block skipBlock (an array index; -1 for none) are left out.
    template <class F>
    void ForEachChild(Key key, F&& f, std::int32_t skipBlock = -1) const {
        // Occupied cells, row by row (occ) and column by column (occT), one byte a line.
        std::uint64_t occ = _fixedOcc;
        std::uint64_t occT = _fixedOccT;
        for (const Mover& m : _movers) {
            const std::size_t pos = (key >> m.shift) & 7u;
            occ |= m.mask[pos];
            occT |= m.maskT[pos];
        }
        for (const Mover& m : _movers) {
            if (m.index == skipBlock) continue;
            const auto pos = static_cast<std::uint32_t>((key >> m.shift) & 7u);
            const Key base = key & ~(Key{7} << m.shift);
            const auto line = static_cast<std::uint32_t>(((m.horizontal ? occ : occT) >> m.lineShift) & 0xFFu);
            // Free cells before the block (left or up): down to the nearest taken cell or the edge.
            const std::uint32_t low = line & ((1u << pos) - 1u);
            const std::uint32_t before = low != 0 ? pos - 1u - static_cast<std::uint32_t>(31 - __builtin_clz(low)) : pos;
            // Free cells after the block (right or down), at most reach - pos; none at the right edge.
            std::int32_t afterCount = m.reach - static_cast<std::int32_t>(pos);
            if (static_cast<std::int32_t>(pos) + m.length == Board::Width || afterCount < 0) afterCount = 0;
            const auto after = static_cast<std::uint32_t>(
                __builtin_ctz((line >> (pos + static_cast<std::uint32_t>(m.length))) | (1u << afterCount)));
            // Horizontal: right moves, then left; vertical: up, then down; farthest first.
            if (m.horizontal) {
                for (std::uint32_t p = pos + after; p > pos; --p) f(base | (Key(p) << m.shift), m.index);
                for (std::uint32_t p = pos - before; p < pos; ++p) f(base | (Key(p) << m.shift), m.index);
            } else {
                for (std::uint32_t p = pos - before; p < pos; ++p) f(base | (Key(p) << m.shift), m.index);
                for (std::uint32_t p = pos + after; p > pos; --p) f(base | (Key(p) << m.shift), m.index);
            }
        }
    }

private:
    // Cell (row, col) is bit row * 8 + col of occ (column 6 holds the player's cell beyond the
    // exit) and bit col * 8 + row of occT.
    static std::uint64_t Bit(std::int32_t line, std::int32_t at) { return std::uint64_t{1} << (line * 8 + at); }

    struct Mover {
        std::array<std::uint64_t, 8> mask{};   // cells covered at each position, row-major
        std::array<std::uint64_t, 8> maskT{};  // the same, column-major
        std::int32_t shift = 0;                // bit offset of the position in the key
        std::int32_t index = 0;                // index in the block array
        std::int32_t length = 0;
        std::int32_t lineShift = 0;  // bit offset of the block's line: row * 8 in occ, col * 8 in occT
        std::int32_t reach = 0;      // farthest position the right or down scan may reach
        bool horizontal = false;
    };

    std::vector<Block> _blocks;           // the start blocks
    std::vector<Mover> _movers;           // movable blocks in array order
    std::uint64_t _fixedOcc = 0;
    std::uint64_t _fixedOccT = 0;
    Key _startKey = 0;
};
