// A fixed obstacle counts as in the way only when, without it, some block can be slid onto its
// cell, directly or after other blocks have made room.
#include "tools/puzzlerules/fixed_obstacle_reach.h"

#include <gtest/gtest.h>

namespace puzzledb_test {
namespace {

using Orientation = BlockOrientation::Orientation;
using Korvo::BlockType;

Block Player(std::int32_t col) { return Block(Orientation::Horizontal, BlockType::player, 2, col, 2); }
Block H(std::int32_t row, std::int32_t col, std::int32_t length) {
    return Block(Orientation::Horizontal, BlockType::obstacle, row, col, length);
}
Block V(std::int32_t row, std::int32_t col, std::int32_t length) {
    return Block(Orientation::Vertical, BlockType::obstacle, row, col, length);
}
Block Fixed(std::int32_t row, std::int32_t col) {
    return Block(Orientation::Horizontal, BlockType::obstacleFixed, row, col, 1);
}

TEST(FixedObstacleReach, AnObstacleBlocksOnlyWhereSomeBlockCanReachItsCell) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<std::size_t> idle;  // indices of the fixed obstacles in no block's way
    };
    const Case cases[] = {
        {"a corner no block can reach", {Player(0), V(1, 3, 2), Fixed(0, 0)}, {2}},
        {"a block on its row slides onto it", {Player(0), H(0, 2, 2), Fixed(0, 0)}, {}},
        {"a block in its column slides onto it", {Player(2), V(3, 0, 2), Fixed(0, 0)}, {}},
        {"a block reaches it once another has moved aside",
         {Player(2), V(0, 1, 2), H(0, 2, 2), Fixed(0, 0)}, {}},
        {"a second fixed obstacle shields it", {Player(0), H(0, 2, 2), Fixed(0, 0), Fixed(0, 1)}, {2}},
        // The player can only leave (the solved position); the block above it could come down
        // only after that.
        {"a block freed only by the solution does not count",
         {Player(3), V(0, 4, 2), Fixed(2, 2), Fixed(4, 4)}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FixedObstacleReach::IdleObstacles(c.blocks), c.idle);
    }
}

}  // namespace
}  // namespace puzzledb_test
