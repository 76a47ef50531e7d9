#include "tools/puzzlegen/climber.h"

#include "puzzle/board_space.h"
#include "tools/puzzlegen/component_search.h"

namespace puzzlegen {

namespace {

struct Measured {
    bool usable = false;
    ComponentSummary summary;
    std::vector<Block> deepest;  // the blocks of the deepest position
};

Measured Measure(const std::vector<Block>& blocks, Rng& rng, std::size_t maxStates) {
    Measured m;
    const Board board(blocks);
    if (!BoardSpace::Supports(board)) return m;
    const BoardSpace space(board);
    m.summary = ExploreComponent(space, rng, maxStates, false);
    if (m.summary.truncated || !m.summary.solvable || m.summary.maxDepth < 1) return m;
    m.usable = true;
    m.deepest = space.Blocks(m.summary.pickAt[static_cast<std::size_t>(m.summary.maxDepth)]);
    return m;
}

bool HasTarget(const Measured& m, std::int32_t target) {
    const auto at = static_cast<std::size_t>(target);
    return m.usable && at < m.summary.pickAt.size() && m.summary.pickAt[at] != ComponentSummary::kNoKey;
}

// The result for one position of a measured layout, with its component's signature.
ClimbResult Harvest(const std::vector<Block>& layout, std::int32_t depth, Rng& rng, const ClimbGoal& goal,
                    std::int32_t steps) {
    const BoardSpace space{Board(layout)};
    const ComponentSummary full = ExploreComponent(space, rng, goal.maxStates, true);
    ClimbResult result;
    result.found = true;
    result.blocks = space.Blocks(full.pickAt[static_cast<std::size_t>(depth)]);
    result.depth = depth;
    result.signature = full.signature;
    result.steps = steps;
    return result;
}

bool Avoided(const ClimbGoal& goal, const ClimbResult& result) {
    return goal.avoid != nullptr && goal.avoid->count(result.signature) != 0;
}

}  // namespace

ClimbResult Climb(std::uint64_t seed, const ClimbGoal& goal) {
    Rng rng(seed);
    std::vector<Block> layout = RandomLayout(rng, goal.recipe);
    Measured current = Measure(layout, rng, goal.maxStates);
    std::vector<Block> bestLayout;
    std::int32_t bestDepth = 0;
    std::int32_t idle = 0;
    std::int32_t floorReachedAt = -1;

    for (std::int32_t step = 0;; ++step) {
        if (goal.target > 0 && HasTarget(current, goal.target)) {
            // The harvest measures again with its own random source, so the pick does not
            // depend on how the climb went.
            Rng pick(seed ^ 0xA5A5A5A5A5A5A5A5ull);
            ClimbResult result = Harvest(current.deepest, goal.target, pick, goal, step);
            if (!Avoided(goal, result)) return result;
            current = Measured{};  // a component already taken: start afresh
        }
        if (current.usable && current.summary.maxDepth > bestDepth) {
            bestDepth = current.summary.maxDepth;
            bestLayout = current.deepest;
        }
        if (goal.target == 0) {
            if (floorReachedAt < 0 && bestDepth >= goal.floor && bestDepth > 0) floorReachedAt = step;
            if (floorReachedAt >= 0 && step - floorReachedAt >= goal.deepenSteps) {
                Rng pick(seed ^ 0xA5A5A5A5A5A5A5A5ull);
                ClimbResult result = Harvest(bestLayout, bestDepth, pick, goal, step);
                return Avoided(goal, result) ? ClimbResult{} : result;
            }
        }
        if (floorReachedAt < 0 && step >= goal.maxSteps) return ClimbResult{};

        if (++idle > goal.patience || !current.usable) {
            idle = 0;
            layout = RandomLayout(rng, goal.recipe);
            current = Measure(layout, rng, goal.maxStates);
            continue;
        }
        const std::vector<Block> candidate = Mutate(current.deepest, rng, goal.recipe);
        Measured next = Measure(candidate, rng, goal.maxStates);
        if (!next.usable || next.summary.maxDepth < current.summary.maxDepth) continue;
        if (next.summary.maxDepth > current.summary.maxDepth) idle = 0;
        current = std::move(next);
    }
}

}  // namespace puzzlegen
