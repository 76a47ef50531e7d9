#pragma once
// Finds a start position of a wanted difficulty by climbing: a random layout, then small random
// changes (board_maker's Mutate), keeping a change when the deepest position of the changed
// layout's component is at least as deep as before; a fresh random layout when the climb has
// not improved for a while. Every candidate is measured over its whole component
// (ExploreComponent), so the climb works with true distances.
//
// Deterministic: the same seed and goal give the same position.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "puzzle/block.h"
#include "tools/puzzlegen/board_maker.h"

namespace puzzlegen {

struct ClimbGoal {
    // A position exactly this many moves from the solution; 0: the deepest position found.
    std::int32_t target = 0;
    // Steps allowed to reach the target (or, for the deepest position, the floor).
    std::int32_t maxSteps = 1000;
    // Deepest position only: the least depth to reach, and the steps spent going deeper once
    // it is reached.
    std::int32_t floor = 0;
    std::int32_t deepenSteps = 500;
    // Steps without a deeper component before starting again from a fresh layout.
    std::int32_t patience = 150;
    LayoutRecipe recipe;
    std::size_t maxStates = 100000;
    // Components already taken (by signature): a climb that lands in one goes on elsewhere.
    const std::set<std::uint64_t>* avoid = nullptr;
};

struct ClimbResult {
    bool found = false;
    std::vector<Block> blocks;   // player first
    std::int32_t depth = 0;      // distance of the position to the solution
    std::uint64_t signature = 0;  // of its component (ComponentSummary::signature)
    std::int32_t steps = 0;
};

ClimbResult Climb(std::uint64_t seed, const ClimbGoal& goal);

}  // namespace puzzlegen
