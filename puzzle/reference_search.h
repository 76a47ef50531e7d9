#pragma once
// The plain breadth-first search over board keys (Board::ID) and Board::GetLegalMoves. It is the
// path for boards the compact form (BoardSpace) cannot carry, and the yardstick the fast search
// is checked against.
#include <cstdint>
#include <memory>

#include "puzzle/puzzle.h"

namespace PuzzleReference {

// expanded, when given, receives the number of nodes expanded.
std::shared_ptr<BoardSolution> FindSolutionBFS(const Board& initial, std::int64_t* expanded = nullptr);

}  // namespace PuzzleReference
