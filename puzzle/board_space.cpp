#include "puzzle/board_space.h"

#include "platform/runtime/errors.h"

namespace {

bool InsideGrid(const Block& b) {
    if (b._length < 1 || b._length > 3) return false;
    const auto o = static_cast<std::int32_t>(b._orientation);
    if (o != 0 && o != 1) return false;
    if (b._row < 0 || b._col < 0 || b._row >= Board::Height || b._col >= Board::Width) return false;
    const std::int32_t end = (b.IsHorizontal() ? b._col : b._row) + b._length;
    return end <= (b.IsHorizontal() ? Board::Width : Board::Height);
}

}  // namespace

bool BoardSpace::Supports(const Board& board) {
    const std::vector<Block>& blocks = board.Blocks();
    if (blocks.empty()) return false;
    if (!blocks[0].IsHorizontal() || blocks[0].BlockType() == Korvo::BlockType::obstacleFixed) return false;
    int movable = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!InsideGrid(blocks[i])) return false;
        if (blocks[i].BlockType() != Korvo::BlockType::obstacleFixed) ++movable;
        for (std::size_t j = 0; j < i; ++j) {
            if (blocks[i].Intersects(blocks[j])) return false;
        }
    }
    return movable <= MaxMovable;
}

BoardSpace::BoardSpace(const Board& start) : _blocks(start.Blocks()) {
    if (!Supports(start)) throw platform::ArgumentException("BoardSpace: board layout not supported");
    for (std::size_t i = 0; i < _blocks.size(); ++i) {
        const Block& b = _blocks[i];
        const bool horizontal = b.IsHorizontal();
        const std::int32_t pos = horizontal ? b._col : b._row;
        const std::int32_t line = horizontal ? b._row : b._col;
        // Cells of the block at position p along its line, in both layouts.
        auto cells = [&](std::int32_t p, std::uint64_t& rowMajor, std::uint64_t& colMajor) {
            for (std::int32_t k = 0; k < b._length; ++k) {
                const std::int32_t r = horizontal ? line : p + k;
                const std::int32_t c = horizontal ? p + k : line;
                rowMajor |= Bit(r, c);
                colMajor |= Bit(c, r);
            }
        };
        if (b.BlockType() == Korvo::BlockType::obstacleFixed) {
            cells(pos, _fixedOcc, _fixedOccT);
            continue;
        }
        Mover m;
        m.shift = static_cast<std::int32_t>(_movers.size()) * 3;
        m.index = static_cast<std::int32_t>(i);
        m.length = b._length;
        m.horizontal = horizontal;
        m.lineShift = line * 8;
        m.reach = horizontal ? (i == 0 ? 7 : 6) - b._length : Board::Height - b._length;
        // Positions along the line; the player's row has one column beyond the edge.
        const std::int32_t lastCell = (horizontal && i == 0) ? Board::Width : Board::Width - 1;
        for (std::int32_t p = 0; p < 8 && p + b._length - 1 <= lastCell; ++p) {
            cells(p, m.mask[static_cast<std::size_t>(p)], m.maskT[static_cast<std::size_t>(p)]);
        }
        _startKey |= Key(pos) << m.shift;
        _movers.push_back(m);
    }
}

std::vector<Block> BoardSpace::Blocks(Key key) const {
    std::vector<Block> blocks = _blocks;
    for (const Mover& m : _movers) {
        const auto pos = static_cast<std::int32_t>((key >> m.shift) & 7u);
        Block& b = blocks[static_cast<std::size_t>(m.index)];
        if (m.horizontal) {
            b._col = pos;
        } else {
            b._row = pos;
        }
    }
    return blocks;
}

Board BoardSpace::MakeBoard(Key key, std::int32_t highlightIndex) const { return Board(highlightIndex, Blocks(key)); }

std::int32_t BoardSpace::MovedBlock(Key from, Key to) const {
    for (const Mover& m : _movers) {
        if (((from >> m.shift) & 7u) != ((to >> m.shift) & 7u)) return m.index;
    }
    return -1;
}
