#include "tools/puzzlegen/board_maker.h"

namespace puzzlegen {

namespace {

using Orientation = BlockOrientation::Orientation;
using Korvo::BlockType;

constexpr int kTries = 60;

bool Fits(const std::vector<Block>& blocks, const Block& candidate, std::size_t skip = SIZE_MAX) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i != skip && blocks[i].Intersects(candidate)) return false;
    }
    return true;
}

// A row other than the exit row 2.
std::int32_t OffExitRow(Rng& rng) {
    const std::int32_t row = rng.Range(0, 4);
    return row >= 2 ? row + 1 : row;
}

Block RandomObstacle(Rng& rng, const LayoutRecipe& recipe) {
    const std::int32_t length = rng.Percent(recipe.longPercent) ? 3 : 2;
    if (rng.Below(2) == 0) {
        return Block(Orientation::Horizontal, BlockType::obstacle, OffExitRow(rng), rng.Range(0, 6 - length), length);
    }
    return Block(Orientation::Vertical, BlockType::obstacle, rng.Range(0, 6 - length), rng.Range(0, 5), length);
}

Block RandomFixed(Rng& rng) {
    return Block(Orientation::Horizontal, BlockType::obstacleFixed, OffExitRow(rng), rng.Range(0, 5), 1);
}

std::vector<std::size_t> IndicesOf(const std::vector<Block>& blocks, BlockType type) {
    std::vector<std::size_t> found;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].BlockType() == type) found.push_back(i);
    }
    return found;
}

template <class Make>
void AddOne(std::vector<Block>& blocks, Rng& rng, Make make) {
    for (int t = 0; t < kTries; ++t) {
        const Block b = make();
        if (Fits(blocks, b)) {
            blocks.push_back(b);
            return;
        }
    }
}

template <class Make>
void MoveOne(std::vector<Block>& blocks, std::size_t index, Rng& rng, Make make) {
    for (int t = 0; t < kTries; ++t) {
        const Block b = make();
        if (Fits(blocks, b, index)) {
            blocks[index] = b;
            return;
        }
    }
}

}  // namespace

std::vector<Block> RandomLayout(Rng& rng, const LayoutRecipe& recipe) {
    std::vector<Block> blocks;
    blocks.emplace_back(Orientation::Horizontal, BlockType::player, 2, rng.Range(0, 3), 2);
    const std::int32_t obstacles = rng.Range(recipe.minObstacles, recipe.maxObstacles);
    for (std::int32_t i = 0; i < obstacles; ++i) AddOne(blocks, rng, [&] { return RandomObstacle(rng, recipe); });
    const std::int32_t fixed = rng.Range(recipe.minFixed, recipe.maxFixed);
    for (std::int32_t i = 0; i < fixed; ++i) AddOne(blocks, rng, [&] { return RandomFixed(rng); });
    return blocks;
}

std::vector<Block> Mutate(std::vector<Block> blocks, Rng& rng, const LayoutRecipe& recipe) {
    const std::vector<std::size_t> obstacles = IndicesOf(blocks, BlockType::obstacle);
    const std::vector<std::size_t> fixed = IndicesOf(blocks, BlockType::obstacleFixed);
    const auto obstacleCount = static_cast<std::int32_t>(obstacles.size());
    const auto fixedCount = static_cast<std::int32_t>(fixed.size());
    const std::uint32_t kinds = recipe.maxFixed > 0 ? 6 : 3;
    switch (rng.Below(kinds)) {
        case 0:
            if (obstacleCount > recipe.minObstacles && obstacleCount > 1) {
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(obstacles[rng.Below(obstacleCount)]));
                return blocks;
            }
            break;
        case 1:
            if (obstacleCount < recipe.maxObstacles) {
                AddOne(blocks, rng, [&] { return RandomObstacle(rng, recipe); });
                return blocks;
            }
            break;
        case 3:
            if (fixedCount > recipe.minFixed) {
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(fixed[rng.Below(fixedCount)]));
                return blocks;
            }
            break;
        case 4:
            if (fixedCount < recipe.maxFixed) {
                AddOne(blocks, rng, [&] { return RandomFixed(rng); });
                return blocks;
            }
            break;
        case 5:
            if (fixedCount > 0) {
                MoveOne(blocks, fixed[rng.Below(fixedCount)], rng, [&] { return RandomFixed(rng); });
                return blocks;
            }
            break;
        default:
            break;
    }
    // Otherwise move one obstacle to a new random place.
    if (obstacleCount > 0) {
        MoveOne(blocks, obstacles[rng.Below(obstacleCount)], rng, [&] { return RandomObstacle(rng, recipe); });
    }
    return blocks;
}

}  // namespace puzzlegen
