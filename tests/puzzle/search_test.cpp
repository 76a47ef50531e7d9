#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "board_builders.h"
#include "platform/engine/task_runner.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/errors.h"
#include "puzzle/board_space.h"
#include "puzzle/puzzle.h"
#include "puzzle/reference_search.h"

using namespace puzzle_test;

namespace {

// The column (horizontal) or row (vertical) of block i of entry k.
int PosAt(const BoardSolution& s, int k, int i) {
    const Block& b = s.Moves()[k].Blocks().at(static_cast<std::size_t>(i));
    return b.IsHorizontal() ? b.Column() : b.Row();
}

void ExpectSameSolution(const std::shared_ptr<BoardSolution>& actual, const std::shared_ptr<BoardSolution>& expected,
                        const Board& start) {
    ASSERT_EQ(actual == nullptr, expected == nullptr) << start;
    if (!expected) return;
    ASSERT_EQ(actual->MoveCount(), expected->MoveCount()) << start;
    ASSERT_EQ(actual->Moves().Count(), expected->Moves().Count()) << start;
    for (int k = 0; k < expected->Moves().Count(); ++k) {
        const Board& a = actual->Moves()[k];
        const Board& e = expected->Moves()[k];
        EXPECT_TRUE(a.Equals(e)) << "entry " << k << " of " << start;
        EXPECT_EQ(a.HighlightIndex(), e.HighlightIndex()) << "entry " << k << " of " << start;
        EXPECT_EQ(a.ID(), e.ID()) << "entry " << k << " of " << start;
        for (std::size_t i = 0; i < e.Blocks().size(); ++i) {
            EXPECT_EQ(a.Blocks()[i].BlockType(), e.Blocks()[i].BlockType());
        }
    }
}

// A mid-sized puzzle (several hundred positions) for the time-sliced form.
Board MediumBoard() {
    return Board({Player(1), V(0, 0, 3), V(1, 3, 2), H(0, 1, 2), V(0, 5, 3), H(3, 0, 3), V(4, 3, 2), H(4, 4, 2),
                  H(5, 4, 2), V(1, 4, 2)});
}

}  // namespace

TEST(SearchTest, AlreadySolvedGivesZeroMovesAndTheStartAlone) {
    for (const Board& start : {Board({Player(5), V(0, 3, 3)}), Board({H(2, 5, 1, T::player), V(0, 3, 3)})}) {
        const auto s = Puzzle::FindSolutionBFS(start);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->MoveCount(), 0);
        ASSERT_EQ(s->Moves().Count(), 1);
        EXPECT_EQ(s->Moves()[0].BlocksPtr(), start.BlocksPtr());
        EXPECT_THROW(s->Moves()[1], platform::IndexOutOfRangeException);  // no next move to read
    }
}

TEST(SearchTest, FreeRowGivesTheExitMove) {
    const Board start({Player(3), V(3, 4, 3)});
    const auto s = Puzzle::FindSolutionBFS(start);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->MoveCount(), 1);
    ASSERT_EQ(s->Moves().Count(), 2);
    EXPECT_EQ(PosAt(*s, 1, 0), 5);
    EXPECT_EQ(s->Moves()[1].HighlightIndex(), 0);
    EXPECT_EQ(s->Moves().Peek().BlocksPtr(), start.BlocksPtr());  // start on top
}

TEST(SearchTest, FromColumnFourThePlayerFirstSlidesLeftFarthest) {
    const auto s = Puzzle::FindSolutionBFS(Board({Player(4), V(0, 0, 2)}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->MoveCount(), 2);
    EXPECT_EQ(PosAt(*s, 1, 0), 0);
    EXPECT_EQ(PosAt(*s, 2, 0), 5);
}

TEST(SearchTest, TieBreakUpBeforeDown) {
    // The blocker clears the row by moving up to row 0 or down to row 3 or 4.
    const auto s = Puzzle::FindSolutionBFS(Board({Player(0), V(1, 3, 2)}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->MoveCount(), 2);
    EXPECT_EQ(s->Moves()[1].HighlightIndex(), 1);
    EXPECT_EQ(PosAt(*s, 1, 1), 0);
}

TEST(SearchTest, TieBreakRightBeforeLeft) {
    // The long blocker must go down to rows 3..5; the obstacle under it can clear (5, 3) to
    // either side.
    const auto s = Puzzle::FindSolutionBFS(Board({Player(0), V(1, 3, 3), H(5, 2, 2)}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->MoveCount(), 3);
    EXPECT_EQ(s->Moves()[1].HighlightIndex(), 2);
    EXPECT_EQ(PosAt(*s, 1, 2), 4);
    EXPECT_EQ(PosAt(*s, 2, 1), 3);
    EXPECT_EQ(PosAt(*s, 3, 0), 5);
}

TEST(SearchTest, TieBreakLowerBlockIndexFirst) {
    // The blocker is stuck between two obstacles; freeing either side takes the same number of
    // moves, and the obstacle earlier in the array moves first.
    const Block blocker = V(1, 3, 2), above = H(0, 3, 2), below = H(3, 3, 2);
    const auto aboveFirst = Puzzle::FindSolutionBFS(Board({Player(0), blocker, above, below}));
    ASSERT_NE(aboveFirst, nullptr);
    EXPECT_EQ(aboveFirst->MoveCount(), 3);
    EXPECT_EQ(aboveFirst->Moves()[1].HighlightIndex(), 2);
    EXPECT_EQ(PosAt(*aboveFirst, 1, 2), 4);
    EXPECT_EQ(PosAt(*aboveFirst, 2, 1), 0);

    const auto belowFirst = Puzzle::FindSolutionBFS(Board({Player(0), blocker, below, above}));
    ASSERT_NE(belowFirst, nullptr);
    EXPECT_EQ(belowFirst->MoveCount(), 3);
    EXPECT_EQ(belowFirst->Moves()[1].HighlightIndex(), 2);
    EXPECT_EQ(PosAt(*belowFirst, 1, 2), 4);
    EXPECT_EQ(PosAt(*belowFirst, 2, 1), 4);
}

TEST(SearchTest, SolutionBoardsAreConsecutiveSingleMoves) {
    const Board start = MediumBoard();
    const auto s = Puzzle::FindSolutionBFS(start);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Moves().Count(), s->MoveCount() + 1);
    const std::vector<Board> boards = s->Moves().ToArray();
    EXPECT_EQ(boards.front().BlocksPtr(), start.BlocksPtr());
    EXPECT_GE(boards.back().Blocks()[0].Column(), 5);
    for (std::size_t k = 1; k < boards.size(); ++k) {
        bool found = false;
        for (const Board& child : boards[k - 1].GetLegalMoves()) {
            if (child.Equals(boards[k]) && child.HighlightIndex() == boards[k].HighlightIndex()) found = true;
        }
        EXPECT_TRUE(found) << "entry " << k << " is not one move from entry " << k - 1;
        EXPECT_NE(boards[k].BlocksPtr(), start.BlocksPtr());
    }
    // The start entry shares the caller's array; the later entries do not.
    start.AddNewValue(0, 0);
    EXPECT_EQ(s->Moves()[0].Blocks()[0].Column(), 0);
    EXPECT_NE(s->Moves()[1].Blocks()[0].Column(), 0);
}

TEST(SearchTest, UnsolvablePositionsGiveNone) {
    const Board cases[] = {
        Board({Player(0), V(0, 3, 3), Fixed(3, 3)}),  // the blocker can never leave row 2
        Board({Player(0), Fixed(2, 4)}),              // a fixed obstacle on the exit row
        Board({V(0, 0, 2, T::player)}),               // a vertical block 0 never changes column
        Board({Player(0), H(2, 6, 2)}),               // outside the grid (the plain search path)
    };
    for (const Board& start : cases) {
        EXPECT_EQ(Puzzle::FindSolutionBFS(start), nullptr) << start;
        EXPECT_EQ(PuzzleReference::FindSolutionBFS(start), nullptr) << start;
    }
    EXPECT_THROW(Puzzle::FindSolutionBFS(Board()), platform::IndexOutOfRangeException);
}

TEST(SearchTest, BoardsOutsideTheCompactFormUseThePlainSearch) {
    const Board cases[] = {
        Board({Player(0), V(1, 3, 2), V(1, 3, 2)}),           // two blocks on the same cells
        Board({Player(1), V(1, 4, 0)}),                       // a length-0 block
        Board({Player(0), Block(static_cast<O>(4), T::obstacle, 0, 3, 3)}),  // an unknown orientation
        Board({Player(2), H(4, 5, 2)}),                       // reaching past the right edge
    };
    for (const Board& start : cases) {
        EXPECT_FALSE(BoardSpace::Supports(start)) << start;
        ExpectSameSolution(Puzzle::FindSolutionBFS(start), PuzzleReference::FindSolutionBFS(start), start);
    }
}

TEST(SearchTest, CompactChildrenMatchTheMoveGenerator) {
    std::mt19937 rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        const Board board = RandomBoard(rng, 14);
        ASSERT_TRUE(BoardSpace::Supports(board)) << board;
        const BoardSpace space(board);
        EXPECT_TRUE(space.MakeBoard(space.StartKey(), -1).Equals(board));
        const std::vector<Board> expected = board.GetLegalMoves();
        std::size_t k = 0;
        space.ForEachChild(space.StartKey(), [&](BoardSpace::Key child, std::int32_t index) {
            ASSERT_LT(k, expected.size()) << board;
            EXPECT_EQ(index, expected[k].HighlightIndex()) << board << " child " << k;
            EXPECT_EQ(space.MovedBlock(space.StartKey(), child), index);
            EXPECT_TRUE(space.MakeBoard(child, index).Equals(expected[k])) << board << " child " << k;
            ++k;
        });
        EXPECT_EQ(k, expected.size()) << board;
    }
}

TEST(SearchTest, FastSearchVisitsExactlyWhatThePlainSearchVisits) {
    std::mt19937 rng(7);
    int compared = 0, solved = 0;
    for (int n = 0; n < 40000 && compared < 100; ++n) {
        const Board board = RandomBoard(rng, 14);
        SolutionSearch fast(board);
        while (!fast.RunFrame(1.0f / 60.0f) && fast.ExpandedCount() <= 500) {
        }
        if (!fast.Finished()) continue;  // keep the plain search quick under sanitizers
        // Mostly real puzzles, with some trivial and unsolvable boards among them.
        const bool puzzle = fast.Solution() && fast.Solution()->MoveCount() >= 3;
        if (!puzzle && n % 16 != 0) continue;
        std::int64_t plainExpanded = 0;
        const auto plain = PuzzleReference::FindSolutionBFS(board, &plainExpanded);
        ExpectSameSolution(fast.Solution(), plain, board);
        ExpectSameSolution(Puzzle::FindSolutionBFS(board), plain, board);
        EXPECT_EQ(fast.ExpandedCount(), plainExpanded) << board;
        ++compared;
        if (plain && plain->MoveCount() >= 3) ++solved;
    }
    EXPECT_EQ(compared, 100);
    EXPECT_GT(solved, 70);  // the sample holds real puzzles, not only trivial ones
}

TEST(SearchTest, TimeSlicedSearchCountsFrameDurationsPerNode) {
    const Board start = MediumBoard();
    ASSERT_TRUE(BoardSpace::Supports(start));
    SolutionSearch reference(start);
    reference.RunToEnd();
    ASSERT_GT(reference.ExpandedCount(), 9 + 18 + 18 + 18);

    SolutionSearch search(start);
    EXPECT_FALSE(search.RunFrame(1.0f / 30.0f));
    EXPECT_EQ(search.ExpandedCount(), 9);
    EXPECT_FALSE(search.RunFrame(1.0f / 60.0f));
    EXPECT_EQ(search.ExpandedCount(), 27);
    EXPECT_FALSE(search.RunFrame(0.0f));  // a zero duration counts as a 60 fps frame
    EXPECT_EQ(search.ExpandedCount(), 45);
    EXPECT_FALSE(search.RunFrame(-1.0f));
    EXPECT_EQ(search.ExpandedCount(), 63);
    EXPECT_EQ(search.Solution(), nullptr);

    int frames = 4;
    while (!search.RunFrame(1.0f / 60.0f)) ++frames;
    EXPECT_TRUE(search.Finished());
    EXPECT_TRUE(search.RunFrame(1.0f / 60.0f));  // nothing more to do
    EXPECT_EQ(search.ExpandedCount(), reference.ExpandedCount());
    EXPECT_EQ(frames - 4, (reference.ExpandedCount() - 63) / 18);  // 18 a frame, the last frame ends it
    ExpectSameSolution(search.Solution(), Puzzle::FindSolutionBFS(start), start);
}

TEST(SearchTest, TimeSlicedSearchEndsWithNoneWhenUnsolvable) {
    SolutionSearch search(Board({Player(0), V(0, 3, 3), Fixed(3, 3), H(5, 0, 2), V(3, 5, 2)}));
    int frames = 0;
    while (!search.RunFrame(1.0f / 60.0f)) ASSERT_LT(++frames, 10000);
    EXPECT_EQ(search.Solution(), nullptr);
    EXPECT_GT(search.ExpandedCount(), 0);
}

TEST(SearchTest, BoardStackReadsFromTheTop) {
    BoardStack stack;
    EXPECT_THROW(stack.Pop(), platform::InvalidOperationException);
    EXPECT_THROW(stack.Peek(), platform::InvalidOperationException);
    stack.Push(Board({Player(5)}));  // the goal is pushed first
    stack.Push(Board({Player(0)}));
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack[0].Blocks()[0].Column(), 0);
    EXPECT_EQ(stack.ToArray()[1].Blocks()[0].Column(), 5);
    EXPECT_EQ(stack.Pop().Blocks()[0].Column(), 0);
    EXPECT_EQ(stack.Peek().Blocks()[0].Column(), 5);
    EXPECT_THROW(stack[1], platform::IndexOutOfRangeException);
}

TEST(SearchRoutineTest, RunsOverFramesAndHandsOverTheSolution) {
    platform::TestEngine engine;
    const Board start = MediumBoard();
    SolutionSearch whole(start);
    whole.RunToEnd();

    int calls = 0;
    std::shared_ptr<BoardSolution> result;
    platform::Task task = platform::TaskRunner::Start(
        Puzzle::FindSolutionBFS_CRT(start, [&](std::shared_ptr<BoardSolution> s) {
            ++calls;
            result = std::move(s);
        }));
    int frames = 0;
    while (calls == 0) {
        ASSERT_LT(frames, 1000);
        engine.Step(1.0 / 30.0);  // 9 nodes a frame
        ++frames;
    }
    EXPECT_EQ(calls, 1);
    // About nine nodes a frame after a first slice in the starting call.
    EXPECT_GE(frames, static_cast<int>(whole.ExpandedCount() / 10) - 2);
    EXPECT_LE(frames, static_cast<int>(whole.ExpandedCount() / 9) + 2);
    ExpectSameSolution(result, Puzzle::FindSolutionBFS(start), start);
    engine.Steps(3);
    EXPECT_EQ(calls, 1);
}

TEST(SearchRoutineTest, UnsolvableEndsWithNoneAndAStoppedRoutineNeverCalls) {
    platform::TestEngine engine;
    int calls = 0;
    bool gotNone = false;
    platform::Task unsolvable = platform::TaskRunner::Start(Puzzle::FindSolutionBFS_CRT(
        Board({Player(0), Fixed(2, 4)}), [&](std::shared_ptr<BoardSolution> s) {
            ++calls;
            gotNone = s == nullptr;
        }));
    engine.Steps(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNone);

    int stoppedCalls = 0;
    platform::Task stopped = platform::TaskRunner::Start(
        Puzzle::FindSolutionBFS_CRT(MediumBoard(), [&](std::shared_ptr<BoardSolution>) { ++stoppedCalls; }));
    engine.Step();
    stopped.Stop();
    engine.Steps(200);
    EXPECT_EQ(stoppedCalls, 0);
}
