#pragma once
// Whether a fixed obstacle of a board is in the way of anything.
//
// A fixed obstacle blocks when, with it taken off the board, some movable block can be slid onto
// its cell: then a position that needs the cell is reachable without the obstacle and not with
// it. Reachable means by the game's slides from the start position without passing a solved one
// (the player block at the exit column). An obstacle no block can ever reach leaves the set of
// reachable positions, and so every move count, exactly as it is.
#include <cstddef>
#include <vector>

#include "puzzle/block.h"

namespace FixedObstacleReach {

// True when blocks[index] (a fixed obstacle) blocks. Boards the compact search cannot carry
// (BoardSpace::Supports) count as blocking, so that the board rules report them instead.
bool Blocks(const std::vector<Block>& blocks, std::size_t index);

// Indices of the fixed obstacles that block nothing, ascending.
std::vector<std::size_t> IdleObstacles(const std::vector<Block>& blocks);

}  // namespace FixedObstacleReach
