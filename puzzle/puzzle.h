#pragma once
// Shortest-solution search: a breadth-first search over the positions of a board, children in
// Board::GetLegalMoves order, so that among equally short solutions the one whose moves come
// first in that order is found.
//
// The result lists the boards from the start position to the goal (the player block at column
// 5). The start entry is the board passed in (it shares its block array); every later entry
// owns a new array and carries in HighlightIndex the index of the block its move slid.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/routine.h"
#include "puzzle/board.h"

// Boards of a solution as a stack: the start on top, the goal at the bottom. Indexing and
// ToArray read from the top, so entry k is the position after move k.
class BoardStack {
public:
    void Push(Board board) { _items.push_back(std::move(board)); }
    // Raise InvalidOperationException when empty.
    Board Pop();
    const Board& Peek() const;

    std::int32_t Count() const { return static_cast<std::int32_t>(_items.size()); }
    bool Empty() const { return _items.empty(); }
    // Entry k from the top; raises IndexOutOfRangeException outside 0..Count() - 1.
    const Board& operator[](std::int32_t indexFromTop) const;
    const Board& At(std::int32_t indexFromTop) const { return (*this)[indexFromTop]; }
    // A new array, top first.
    std::vector<Board> ToArray() const;

private:
    std::vector<Board> _items;  // bottom first
};

// One search node.
struct BoardMove {
    Board board;
    std::int32_t moveCount = 0;
    std::shared_ptr<BoardMove> previousMove;  // none for the start node
    std::vector<Board> knownBoards;           // given empty to the start node, never read
};

// The result of a search: moveCount moves, moveCount + 1 boards.
struct BoardSolution {
    std::int32_t moveCount = 0;
    BoardStack moves;

    std::int32_t MoveCount() const { return moveCount; }
    const BoardStack& Moves() const { return moves; }
};

class Puzzle {
public:
    using SolveAction = std::function<void(std::shared_ptr<BoardSolution>)>;

    Puzzle() = default;

    // The shortest solution from initial, or none (nullptr) when the position has none. A start
    // position that already satisfies the goal gives 0 moves and the start board alone.
    static std::shared_ptr<BoardSolution> FindSolutionBFS(const Board& initial);

    // The same search spread over frames (see SolutionSearch), for the routine runner: the first
    // slice runs in the frame that starts it, each later one a frame after the last, timed by the
    // engine's frame duration. Ends by calling onSolve with the solution or none. A routine that
    // is stopped before it ends never calls onSolve.
    static platform::Routine FindSolutionBFS_CRT(Board initial, SolveAction onSolve);
};

// The same search, resumable: each RunFrame expands nodes until the frame durations added up
// per expanded node reach 0.3 s (18 nodes at 60 frames per second, 9 at 30), then returns so
// that the caller can wait for the next frame. The result and its tie-breaks are those of
// Puzzle::FindSolutionBFS.
class SolutionSearch {
public:
    static constexpr float kSliceBudget = 0.3f;
    // A frame duration that is zero, negative or not a number counts as this.
    static constexpr float kFallbackFrameDuration = 1.0f / 60.0f;

    explicit SolutionSearch(const Board& initial);
    ~SolutionSearch();
    SolutionSearch(SolutionSearch&&) noexcept;
    SolutionSearch& operator=(SolutionSearch&&) noexcept;

    // One frame's slice, given the duration of the last frame in seconds. True once the search
    // has ended (solved or exhausted); further calls then do nothing.
    bool RunFrame(float lastFrameDuration);
    // Runs the search to its end.
    void RunToEnd();

    bool Finished() const;
    // The solution once finished; none while running or when there is none.
    std::shared_ptr<BoardSolution> Solution() const;
    // Nodes expanded so far (a dequeued goal is not expanded).
    std::int64_t ExpandedCount() const;

    class Engine;

private:
    std::unique_ptr<Engine> _engine;
};
