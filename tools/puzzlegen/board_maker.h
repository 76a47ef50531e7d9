#pragma once
// Random start layouts for the generator, and the small changes its climb tries on them: the
// player block on the exit row, movable obstacles of length 2 and 3 (no horizontal obstacle on
// the exit row, which could never let the player pass) and, for the hard packs, one-cell fixed
// obstacles off the exit row.
#include <cstdint>
#include <vector>

#include "puzzle/block.h"
#include "tools/puzzlegen/rng.h"

namespace puzzlegen {

struct LayoutRecipe {
    std::int32_t minObstacles = 4;
    std::int32_t maxObstacles = 8;
    std::int32_t minFixed = 0;
    std::int32_t maxFixed = 0;
    std::uint32_t longPercent = 35;  // chance of a length-3 obstacle
};

// Block 0 is the player (row 2, column 0 to 3). Blocks that do not fit after a number of tries
// are left out, so a layout may hold fewer than asked for.
std::vector<Block> RandomLayout(Rng& rng, const LayoutRecipe& recipe);

// One random change within the recipe's limits: an obstacle removed, added or moved elsewhere,
// or a fixed obstacle added, removed or moved. The player block stays block 0.
std::vector<Block> Mutate(std::vector<Block> blocks, Rng& rng, const LayoutRecipe& recipe);

}  // namespace puzzlegen
