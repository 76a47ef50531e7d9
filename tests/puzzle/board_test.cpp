#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board_builders.h"
#include "platform/runtime/errors.h"
#include "puzzle/board.h"

using namespace puzzle_test;

namespace {

// (moved block index, its new column or row) of every child, in order.
std::vector<std::pair<int, int>> MovesOf(const Board& board) {
    std::vector<std::pair<int, int>> out;
    for (const Board& child : board.GetLegalMoves()) {
        const int i = child.HighlightIndex();
        const Block& b = child.Blocks().at(static_cast<std::size_t>(i));
        out.emplace_back(i, b.IsHorizontal() ? b.Column() : b.Row());
    }
    return out;
}

}  // namespace

TEST(BoardTest, KeyIsSortedBlockCodes) {
    const Board a({Player(0), V(0, 4, 3), H(5, 5, 3)});
    EXPECT_EQ(a.ID(), "153131226632");
    const Board b({H(5, 5, 3), Player(0), V(0, 4, 3)});
    EXPECT_EQ(a.ID(), b.ID());  // array order does not matter
    EXPECT_FALSE(a.Equals(b));  // but board equality goes index by index
    EXPECT_EQ(a.HighlightIndex(), -1);
    EXPECT_EQ(Board(3, {Player(0)}).HighlightIndex(), 3);
    EXPECT_EQ(Board().ID(), "");
    EXPECT_TRUE(Board().Blocks().empty());
}

TEST(BoardTest, EqualityComparesBlocksOnly) {
    const Board a(-1, {Player(1), V(0, 4, 2)});
    Board b(7, {H(2, 1, 2, T::obstacle), V(0, 4, 2, T::obstacleFixed)});
    b.SetID("anything");
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(Board({Player(1)})));
    EXPECT_FALSE(a.Equals(Board({Player(2), V(0, 4, 2)})));
    EXPECT_EQ(a.GetHashCode(), 0);
    EXPECT_EQ(Board({V(0, 0, 3), H(4, 1, 2)}).GetHashCode(), 0);
}

TEST(BoardTest, LegalMovesFollowBlockThenDirectionThenDistanceOrder) {
    const Board board({Player(3), V(3, 0, 2), H(5, 3, 3), Fixed(0, 5)});
    const std::vector<std::pair<int, int>> expected = {
        {0, 5}, {0, 4}, {0, 0}, {0, 1}, {0, 2},  // player: right farthest first (the exit), then left
        {1, 0}, {1, 1}, {1, 2}, {1, 4},          // vertical: up farthest first, then down
        {2, 0}, {2, 1}, {2, 2},                  // at the right edge: left moves only
    };                                           // the fixed obstacle never moves
    EXPECT_EQ(MovesOf(board), expected);

    for (const Board& child : board.GetLegalMoves()) {
        const auto moved = static_cast<std::size_t>(child.HighlightIndex());
        ASSERT_EQ(child.Blocks().size(), board.Blocks().size());
        for (std::size_t i = 0; i < board.Blocks().size(); ++i) {
            if (i == moved) continue;
            EXPECT_TRUE(child.Blocks()[i].Equals(board.Blocks()[i]));
            EXPECT_EQ(child.Blocks()[i].BlockType(), board.Blocks()[i].BlockType());
        }
        EXPECT_EQ(child.Blocks()[moved].BlockType(), board.Blocks()[moved].BlockType());
        EXPECT_EQ(child.Blocks()[moved].Length(), board.Blocks()[moved].Length());
        EXPECT_EQ(child.ID(), Board::MakeKey(child.Blocks()));
        EXPECT_NE(child.BlocksPtr(), board.BlocksPtr());  // each child owns a new array
    }
}

TEST(BoardTest, RightEdgeRuleAndTheExitMove) {
    // An obstacle of length 2 at column 4 has no right move, and neither has the player there:
    // the generator never offers the one-cell slide from column 4 to the exit column.
    EXPECT_EQ(MovesOf(Board({Player(0, 0), H(2, 4, 2)})),
              (std::vector<std::pair<int, int>>{{0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(MovesOf(Board({Player(4), V(0, 0, 2)})),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 3}, {1, 2}, {1, 1}}));
    // Drag limits have no edge rule: the player at column 4 may be dragged one cell out.
    EXPECT_EQ(Board({Player(4)}).CalculateMovement(0), Board::Movement(4, 1, 0, 0));
    EXPECT_EQ(Board({Player(0, 0), H(2, 4, 2)}).CalculateMovement(1), Board::Movement(4, 0, 0, 0));
    // A player of length 3 reaches column 4 at most.
    EXPECT_EQ(MovesOf(Board({H(2, 0, 3, T::player)})), (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}, {0, 1}}));
    // A blocker on row 2 stops the exit move.
    EXPECT_EQ(MovesOf(Board({Player(2), Fixed(2, 5)})), (std::vector<std::pair<int, int>>{{0, 3}, {0, 0}, {0, 1}}));
}

TEST(BoardTest, HemmedInBlocksYieldNoMoves) {
    // Row 2 full: nothing moves.
    EXPECT_TRUE(Board({Player(0), H(2, 2, 2), H(2, 4, 2)}).GetLegalMoves().empty());
    // A fixed obstacle yields no moves, the other blocks still do.
    EXPECT_EQ(MovesOf(Board({Player(0, 0), Fixed(3, 3), V(4, 3, 2)})),
              (std::vector<std::pair<int, int>>{{0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}));
}

TEST(BoardTest, DragLimitsCountFreeCells) {
    const Board board({Player(2), V(2, 5, 2), Fixed(0, 0), V(3, 0, 3)});
    EXPECT_EQ(board.CalculateMovement(0), Board::Movement(2, 1, 0, 0));
    EXPECT_EQ(board.CalculateMovement(1), Board::Movement(0, 0, 2, 2));
    EXPECT_EQ(board.CalculateMovement(2), Board::Movement(0, 5, 0, 0));  // fixed obstacles get counts too
    EXPECT_EQ(board.CalculateMovement(3), Board::Movement(0, 0, 2, 0));
    EXPECT_THROW(board.CalculateMovement(4), platform::IndexOutOfRangeException);
    EXPECT_THROW(board.CalculateMovement(-1), platform::IndexOutOfRangeException);
}

TEST(BoardTest, AddNewValueMovesInPlaceForEveryCopy) {
    const Board board({Player(0), V(0, 4, 3)});
    const std::string oldKey = board.ID();
    const Board copy = board;

    const Block moved = board.AddNewValue(0, 3);
    EXPECT_EQ(moved.Column(), 3);
    EXPECT_EQ(moved.BlockType(), T::player);
    EXPECT_EQ(copy.Blocks()[0].Column(), 3);  // the copy shares the array
    EXPECT_EQ(copy.ID(), oldKey);             // and the key is stale
    EXPECT_EQ(board.ID(), oldKey);

    EXPECT_EQ(board.AddNewValue(1, 2).Row(), 2);  // a vertical block moves along its column
    EXPECT_EQ(copy.Blocks()[1].Column(), 4);
    EXPECT_EQ(board.AddNewValue(1, 9).Row(), 9);  // no bounds check

    EXPECT_THROW(board.AddNewValue(2, 0), platform::IndexOutOfRangeException);
}

TEST(BoardTest, ExitTestLooksAtVerticalBlocksRightOfTheColumn) {
    struct Case {
        Block other;
        bool cleared;
    };
    const Case cases[] = {
        {V(2, 3, 1), true},   // one-cell block
        {V(0, 3, 2), true},   // rows 0..1
        {V(1, 3, 2), false},  // rows 1..2
        {V(0, 3, 3), false},
        {V(3, 3, 3), true},
        {H(2, 3, 2), true},   // horizontal blocks never block the way out
        {V(1, 1, 2), true},   // not right of the player's column
    };
    for (const Case& c : cases) {
        const Board board({Player(1), c.other});
        EXPECT_EQ(board.IsCleared(), c.cleared) << c.other;
    }
    const Board board({Player(0), V(1, 3, 2)});
    EXPECT_FALSE(board.IsCleared(2));
    EXPECT_TRUE(board.IsCleared(3));
    EXPECT_THROW(Board().IsCleared(), platform::IndexOutOfRangeException);
    EXPECT_TRUE(Board().IsCleared(0));
}

TEST(BoardTest, SetExitValueWorksOnTheBoundGameBoard) {
    const Board other({Player(1)});
    Board::BindGameBoard(nullptr);
    EXPECT_THROW(other.SetExitValue(), platform::InvalidOperationException);

    Board gameBoard({Player(2), V(0, 4, 2)});
    Board::BindGameBoard(&gameBoard);
    const Block exitBlock = other.SetExitValue();
    Board::BindGameBoard(nullptr);

    EXPECT_EQ(exitBlock.Column(), 5);
    EXPECT_EQ(gameBoard.Blocks()[0].Column(), 5);
    EXPECT_EQ(other.Blocks()[0].Column(), 1);
}

TEST(BoardTest, NullSharedArrayIsRejected) {
    EXPECT_THROW(Board(-1, std::shared_ptr<std::vector<Block>>()), platform::ArgumentNullException);
    auto shared = std::make_shared<std::vector<Block>>(std::vector<Block>{Player(0)});
    const Board board(-1, shared);
    (*shared)[0]._col = 2;
    EXPECT_EQ(board.Blocks()[0].Column(), 2);
}
