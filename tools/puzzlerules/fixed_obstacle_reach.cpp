/*
 * Takes one fixed obstacle off the board and walks the positions reachable from the start until a
 * movable block covers the freed cell. IdleObstacles repeats this walk for each fixed obstacle and
 * keeps the indices where no such position turns up.
 */
#include "tools/puzzlerules/fixed_obstacle_reach.h"

#include <unordered_set>

#include "puzzle/board_space.h"

namespace FixedObstacleReach {

bool Blocks(const std::vector<Block>& blocks, std::size_t index) {
    const Block cell = blocks[index];
    std::vector<Block> without = blocks;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(index));
    const Board board(without);
    if (!BoardSpace::Supports(board)) return true;
    const BoardSpace space(board);

    auto coversCell = [&](BoardSpace::Key key) {
        for (const Block& b : space.Blocks(key)) {
            if (b.BlockType() != Korvo::BlockType::obstacleFixed && b.Intersects(cell)) return true;
        }
        return false;
    };
    // A key is marked as seen when it is queued, so no position is expanded twice and the walk
    // ends.
    std::unordered_set<BoardSpace::Key> seen{space.StartKey()};
    std::vector<BoardSpace::Key> queue{space.StartKey()};
    for (std::size_t at = 0; at < queue.size(); ++at) {
        if (coversCell(queue[at])) return true;
        // A solved position is tested for the cell but not expanded, since play stops there.
        if (space.IsGoal(queue[at])) continue;
        space.ForEachChild(queue[at], [&](BoardSpace::Key child, std::int32_t) {
            if (seen.insert(child).second) queue.push_back(child);
        });
    }
    return false;
}

std::vector<std::size_t> IdleObstacles(const std::vector<Block>& blocks) {
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].BlockType() == Korvo::BlockType::obstacleFixed && !Blocks(blocks, i)) idle.push_back(i);
    }
    return idle;
}

}  // namespace FixedObstacleReach
