#pragma once
// One straight block of the 6 x 6 board: its top or left cell, its length, the axis it slides
// along and its kind. A plain 20-byte value, copied into arrays and lists.
//
// Header-only on purpose: the collection helpers of the foundation library work over blocks
// without linking the puzzle layer.
#include <cstdint>
#include <ostream>
#include <type_traits>

#include "shared/korvo_enums.h"

// Holder of the block axis enumeration.
class BlockOrientation {
public:
    enum class Orientation : std::int32_t { Vertical = 0, Horizontal = 1 };

    BlockOrientation() = default;
};

struct Block {
    // Fields in their stored order. _row/_col name the top (vertical) or left (horizontal) cell.
    std::int32_t _row = 0;
    std::int32_t _col = 0;
    std::int32_t _length = 0;
    BlockOrientation::Orientation _orientation = BlockOrientation::Orientation::Vertical;
    Korvo::BlockType _blockType = Korvo::BlockType::obstacle;

    constexpr Block() = default;

    // Note the argument order: orientation and type first, then row, column and length.
    constexpr Block(BlockOrientation::Orientation orientation, Korvo::BlockType blockType, std::int32_t row,
                    std::int32_t col, std::int32_t length)
        : _row(row), _col(col), _length(length), _orientation(orientation), _blockType(blockType) {}

    constexpr std::int32_t Row() const { return _row; }
    constexpr std::int32_t Column() const { return _col; }
    constexpr std::int32_t Length() const { return _length; }
    constexpr BlockOrientation::Orientation Orientation() const { return _orientation; }
    constexpr Korvo::BlockType BlockType() const { return _blockType; }
    constexpr void SetBlockType(Korvo::BlockType type) { _blockType = type; }

    constexpr bool IsHorizontal() const { return _orientation == BlockOrientation::Orientation::Horizontal; }

    // Four-digit code: row + 1, column + 1, length, orientation + 1. The type is not part of it.
    constexpr std::int32_t ID() const {
        return 1000 * _row + 100 * _col + 10 * _length + static_cast<std::int32_t>(_orientation) + 1101;
    }

    static constexpr bool IsInRange(std::int32_t x, std::int32_t start, std::int32_t end) {
        return start <= x && x <= end;
    }

    // True when the two blocks share at least one cell (a block intersects itself).
    constexpr bool Intersects(const Block& other) const {
        const bool h = IsHorizontal();
        const bool otherH = other.IsHorizontal();
        if (h && otherH) {
            return _row == other._row && Overlaps(_col, _length, other._col, other._length);
        }
        if (!h && !otherH) {
            return _col == other._col && Overlaps(_row, _length, other._row, other._length);
        }
        const Block& hb = h ? *this : other;
        const Block& vb = h ? other : *this;
        return IsInRange(hb._row, vb._row, vb._row + vb._length - 1) &&
               IsInRange(vb._col, hb._col, hb._col + hb._length - 1);
    }

    // True when a vertical block covers the exit row 2 (lengths 2 and 3 only).
    constexpr bool IsOnPlayerLine() const {
        if (IsHorizontal()) return false;
        if (_length == 3) return _row >= 0 && _row <= 2;
        if (_length == 2) return _row == 1 || _row == 2;
        return false;
    }

    // Same row, column, length and orientation; the block type is ignored.
    constexpr bool Equals(const Block& other) const {
        return _row == other._row && _col == other._col && _length == other._length &&
               _orientation == other._orientation;
    }
    // A missing block is never equal.
    constexpr bool Equals(const Block* other) const { return other != nullptr && Equals(*other); }

    // The block's only equality, so standard searches and removals use Equals.
    friend constexpr bool operator==(const Block& a, const Block& b) { return a.Equals(b); }

private:
    // Inclusive intervals [a, a + la - 1] and [b, b + lb - 1] share at least one cell.
    static constexpr bool Overlaps(std::int32_t a, std::int32_t la, std::int32_t b, std::int32_t lb) {
        const std::int32_t lo = a > b ? a : b;
        const std::int32_t aEnd = a + la - 1;
        const std::int32_t bEnd = b + lb - 1;
        const std::int32_t hi = aEnd < bEnd ? aEnd : bEnd;
        return lo <= hi;
    }
};

static_assert(sizeof(Block) == 20, "Block is five 32-bit fields");
static_assert(std::is_standard_layout_v<Block> && std::is_trivially_copyable_v<Block>);

inline std::ostream& operator<<(std::ostream& out, const Block& b) {
    return out << "Block(" << (b.IsHorizontal() ? "H" : "V") << ", " << b._blockType << ", row " << b._row
               << ", col " << b._col << ", len " << b._length << ")";
}
