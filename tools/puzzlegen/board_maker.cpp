#include "tools/puzzlegen/board_maker.h"

namespace puzzlegen {

namespace {

using Orientation = BlockOrientation::Orientation;

bool Fits(const std::vector<Block>& blocks, const Block& candidate) {
    for (const Block& b : blocks) {
        if (b.Intersects(candidate)) return false;
    }
    return true;
}

}  // namespace

std::vector<Block> RandomLayout(Rng& rng, const LayoutRecipe& recipe) {
    std::vector<Block> blocks;
    blocks.emplace_back(Orientation::Horizontal, Korvo::BlockType::player, 2, rng.Range(0, 3), 2);

    const std::int32_t obstacles = rng.Range(recipe.minObstacles, recipe.maxObstacles);
    for (std::int32_t placed = 0, tries = 0; placed < obstacles && tries < 200; ++tries) {
        const std::int32_t length = rng.Percent(recipe.longPercent) ? 3 : 2;
        const bool horizontal = rng.Below(2) == 0;
        Block b;
        if (horizontal) {
            std::int32_t row = rng.Range(0, 4);
            if (row >= 2) ++row;  // never on the exit row
            b = Block(Orientation::Horizontal, Korvo::BlockType::obstacle, row, rng.Range(0, 6 - length), length);
        } else {
            b = Block(Orientation::Vertical, Korvo::BlockType::obstacle, rng.Range(0, 6 - length), rng.Range(0, 5),
                      length);
        }
        if (!Fits(blocks, b)) continue;
        blocks.push_back(b);
        ++placed;
    }

    const std::int32_t fixed = rng.Range(recipe.minFixed, recipe.maxFixed);
    for (std::int32_t placed = 0, tries = 0; placed < fixed && tries < 200; ++tries) {
        std::int32_t row = rng.Range(0, 4);
        if (row >= 2) ++row;
        const Block b(Orientation::Horizontal, Korvo::BlockType::obstacleFixed, row, rng.Range(0, 5), 1);
        if (!Fits(blocks, b)) continue;
        blocks.push_back(b);
        ++placed;
    }
    return blocks;
}

}  // namespace puzzlegen
