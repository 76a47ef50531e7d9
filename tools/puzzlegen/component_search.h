#pragma once
// Explores every position reachable from a start board (its connected component: every slide
// inside the board can be undone, so the positions form an undirected graph) and measures each
// position's distance to the solved state in the game's move model, by a breadth-first search
// backwards from the positions that have the exit move. The moves come from the game's own
// BoardSpace, so the distances are those Puzzle::FindSolutionBFS finds; the generator still
// re-checks every board it keeps with that search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "puzzle/board_space.h"
#include "tools/puzzlegen/rng.h"

namespace puzzlegen {

struct ComponentSummary {
    static constexpr BoardSpace::Key kNoKey = ~BoardSpace::Key{0};

    bool solvable = false;
    // The component had more positions than allowed; nothing else is filled in.
    bool truncated = false;
    std::size_t size = 0;
    // The same for every start position of the component, whatever the block order.
    std::uint64_t signature = 0;
    // Greatest distance among the positions with the player block at column 0 to 3.
    std::int32_t maxDepth = 0;
    // pickAt[d]: one position at distance d with the player at column 0 to 3 (chosen at random
    // among them), or kNoKey. Index 0 is unused.
    std::vector<BoardSpace::Key> pickAt;
};

// withSignature: also compute `signature` (it costs a sort per position).
ComponentSummary ExploreComponent(const BoardSpace& space, Rng& rng, std::size_t maxStates, bool withSignature);

// An order-free fingerprint of a position: the same for the same blocks in any order.
std::uint64_t PositionFingerprint(const std::vector<Block>& blocks);

}  // namespace puzzlegen
