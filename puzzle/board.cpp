#include "puzzle/board.h"

#include "foundation/list_util.h"

#include <algorithm>

#include "platform/runtime/errors.h"

namespace {

using Orientation = BlockOrientation::Orientation;

Board* g_gameBoard = nullptr;

// The same block at another position along its own axis.
Block MovedTo(const Block& block, std::int32_t pos) {
    Block moved = block;
    if (block.IsHorizontal()) {
        moved._col = pos;
    } else {
        moved._row = pos;
    }
    return moved;
}

}  // namespace

Board::Board() : _blocks(std::make_shared<std::vector<Block>>()) {}

Board::Board(std::int32_t highlightIndex, std::vector<Block> blocks)
    : Board(highlightIndex, std::make_shared<std::vector<Block>>(std::move(blocks))) {}

Board::Board(std::vector<Block> blocks) : Board(-1, std::move(blocks)) {}

Board::Board(std::int32_t highlightIndex, std::shared_ptr<std::vector<Block>> blocks)
    : _blocks(std::move(blocks)), _highlightIndex(highlightIndex) {
    if (!_blocks) throw platform::ArgumentNullException("Board: blocks is null");
    _id = MakeKey(*_blocks);
}

std::string Board::MakeKey(const std::vector<Block>& blocks) {
    std::vector<std::int32_t> codes;
    codes.reserve(blocks.size());
    for (const Block& block : blocks) codes.push_back(block.ID());
    std::sort(codes.begin(), codes.end());
    std::string key;
    key.reserve(codes.size() * 4);
    for (std::int32_t code : codes) key += std::to_string(code);
    return key;
}

bool Board::Check(const std::vector<Block>& targetBlocks, const Block& block) {
    for (const Block& other : targetBlocks) {
        if (other.Intersects(block)) return false;
    }
    return true;
}

void Board::CheckIndex(std::int32_t index, const char* operation) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _blocks->size()) {
        throw platform::IndexOutOfRangeException(std::string("Board.") + operation + ": block index " +
                                                 std::to_string(index) + " outside 0.." +
                                                 std::to_string(static_cast<long long>(_blocks->size()) - 1));
    }
}

std::vector<Board> Board::GetLegalMoves() const {
    const std::vector<Block>& blocks = *_blocks;
    std::vector<Board> result;
    std::vector<std::int32_t> first;   // right (horizontal) or up (vertical) positions
    std::vector<std::int32_t> second;  // left (horizontal) or down (vertical) positions

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        if (block.BlockType() == Korvo::BlockType::obstacleFixed) continue;
        const std::vector<Block> others = Extensions::ExceptElement(blocks, static_cast<std::int32_t>(i));
        const std::int32_t len = block._length;
        first.clear();
        second.clear();

        // Collects the free positions start, start + step, .. (count of them at most), stopping at
        // the first one taken, then reverses them so that the farthest comes first.
        auto collect = [&](std::vector<std::int32_t>& out, std::int32_t start, std::int32_t step,
                           std::int32_t count) {
            for (std::int32_t k = 0; k < count; ++k) {
                const std::int32_t pos = start + step * k;
                if (!Check(others, MovedTo(block, pos))) break;
                out.push_back(pos);
            }
            std::reverse(out.begin(), out.end());
        };

        if (block.IsHorizontal()) {
            const std::int32_t col = block._col;
            collect(second, col - 1, -1, col);  // left: col - 1 .. 0
            const std::int32_t rightCount = (i == 0 ? 7 : 6) - len - col;
            collect(first, col + 1, +1, rightCount);
            if (col == 0) second.clear();
            if (col + len == Width) first.clear();
        } else {
            const std::int32_t row = block._row;
            collect(first, row - 1, -1, row);  // up: row - 1 .. 0
            collect(second, row + 1, +1, Height - len - row);
            if (row == 0) first.clear();
            if (row + len == Height) second.clear();
        }

        auto append = [&](const std::vector<std::int32_t>& positions) {
            for (std::int32_t pos : positions) {
                std::vector<Block> childBlocks = blocks;
                childBlocks[i] = MovedTo(block, pos);
                result.emplace_back(static_cast<std::int32_t>(i), std::move(childBlocks));
            }
        };
        append(first);
        append(second);
    }
    return result;
}

bool Board::IsCleared(std::int32_t playerPow) const {
    for (const Block& block : *_blocks) {
        if (block._col > playerPow && block.IsOnPlayerLine()) return false;
    }
    return true;
}

bool Board::IsCleared() const {
    CheckIndex(0, "IsCleared");
    return IsCleared((*_blocks)[0]._col);
}

bool Board::Equals(const Board& other) const {
    const std::vector<Block>& a = *_blocks;
    const std::vector<Block>& b = *other._blocks;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Equals(b[i])) return false;
    }
    return true;
}

Board::Movement Board::CalculateMovement(std::int32_t index) const {
    CheckIndex(index, "CalculateMovement");
    const std::vector<Block>& blocks = *_blocks;
    const Block& block = blocks[static_cast<std::size_t>(index)];
    const std::vector<Block> others = Extensions::ExceptElement(blocks, index);
    const std::int32_t len = block._length;

    // Consecutive free positions start, start + step, .. (count of them at most).
    auto countFree = [&](std::int32_t start, std::int32_t step, std::int32_t count) {
        std::int32_t n = 0;
        for (std::int32_t k = 0; k < count; ++k) {
            if (!Check(others, MovedTo(block, start + step * k))) break;
            ++n;
        }
        return n;
    };

    Movement m;
    if (block.IsHorizontal()) {
        const std::int32_t col = block._col;
        m.Left = countFree(col - 1, -1, col);
        m.Right = countFree(col + 1, +1, (index == 0 ? 7 : 6) - len - col);
    } else {
        const std::int32_t row = block._row;
        m.Up = countFree(row - 1, -1, row);
        m.Down = countFree(row + 1, +1, Height - len - row);
    }
    return m;
}

Block Board::AddNewValue(std::int32_t index, std::int32_t val) const {
    CheckIndex(index, "AddNewValue");
    Block& stored = (*_blocks)[static_cast<std::size_t>(index)];
    stored = MovedTo(stored, val);
    return stored;
}

Block Board::SetExitValue() const {
    if (g_gameBoard == nullptr) {
        throw platform::InvalidOperationException("Board.SetExitValue: no game board is bound");
    }
    return g_gameBoard->AddNewValue(0, GetClearCol());
}

void Board::BindGameBoard(Board* gameBoard) { g_gameBoard = gameBoard; }

Board* Board::BoundGameBoard() { return g_gameBoard; }

std::ostream& operator<<(std::ostream& out, const Board& board) {
    out << "Board(" << board.ID() << ", highlight " << board.HighlightIndex() << ", [";
    const std::vector<Block>& blocks = board.Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i) out << ", ";
        out << blocks[i];
    }
    return out << "])";
}
