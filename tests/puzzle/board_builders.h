#pragma once
// Short block and board builders for the puzzle tests.
#include <cstdint>
#include <random>
#include <vector>

#include "puzzle/board.h"

namespace puzzle_test {

using O = BlockOrientation::Orientation;
using T = Korvo::BlockType;

inline Block H(int row, int col, int len, T type = T::obstacle) { return Block(O::Horizontal, type, row, col, len); }
inline Block V(int row, int col, int len, T type = T::obstacle) { return Block(O::Vertical, type, row, col, len); }
inline Block Player(int col, int row = 2) { return H(row, col, 2, T::player); }
inline Block Fixed(int row, int col) { return H(row, col, 1, T::obstacleFixed); }

// A random board: the player on row 2 at columns 0..3 (sometimes elsewhere or of another length),
// then up to three vertical blockers across row 2, then blocks of lengths 1..3 placed where they fit, some of them fixed. Overlap-free.
inline Board RandomBoard(std::mt19937& rng, int maxBlocks) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Block> blocks;
    if (pick(0, 9) == 0) {
        const int len = pick(1, 3);
        blocks.push_back(H(pick(0, 5), pick(0, 6 - len), len, T::player));
    } else {
        blocks.push_back(Player(pick(0, 3)));
    }
    const int wanted = pick(1, maxBlocks);
    auto tryAdd = [&](const Block& b) {
        bool free = true;
        for (const Block& other : blocks) free = free && !other.Intersects(b);
        if (free) blocks.push_back(b);
    };
    // Blockers across the exit row first, so that most boards need real moves.
    for (int k = pick(0, 3); k > 0; --k) {
        const int len = pick(2, 3);
        tryAdd(V(pick(3 - len, 2), pick(2, 5), len));
    }
    for (int attempt = 0; attempt < 200 && static_cast<int>(blocks.size()) <= wanted; ++attempt) {
        const int len = pick(0, 5) == 0 ? 1 : pick(2, 3);
        const bool horizontal = pick(0, 1) == 1;
        const T type = pick(0, 12) == 0 ? T::obstacleFixed : T::obstacle;
        const Block b = horizontal ? H(pick(0, 5), pick(0, 6 - len), len, type) : V(pick(0, 6 - len), pick(0, 5), len, type);
        tryAdd(b);
    }
    return Board(blocks);
}

}  // namespace puzzle_test
