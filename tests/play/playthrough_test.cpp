// The shipped stages played the way a player plays them: pointer events through the input
// layer, picked through the world camera, routed to the block, with frames of 1/60 s and with
// long stalls. Each sampled stage clears in exactly its minimum and grades perfect; undo after a
// prefix restores the exact board; one throw per stage checks the flick.
#include <chrono>

#include "touch_fixture.h"

namespace play_test {
namespace {

using Korvo::GameClearResult;
using Korvo::ModeType;

std::vector<ModeType> AllStageModes() {
    std::vector<ModeType> modes;
    for (int m = 0; m <= 4; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 101; m <= 117; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 1001; m <= 1018; ++m) modes.push_back(static_cast<ModeType>(m));
    return modes;
}

TEST_F(TouchPlayTest, SampledStagesOfEveryModeClearInTheMinimumThroughTheInputLayer) {
    const auto modes = AllStageModes();
    int flicks = 0;
    for (std::size_t mi = 0; mi < modes.size(); ++mi) {
        const ModeType mode = modes[mi];
        const std::int32_t count = table->GetPuzzelCount(mode);
        ASSERT_GT(count, 0);
        // Two stages a mode, spread over the mode: one at 1/60 s with a throw, one with stalls.
        const std::int32_t stages[] = {1 + static_cast<std::int32_t>(mi * 7) % count,
                                       count - static_cast<std::int32_t>(mi * 3) % count};
        for (int pass = 0; pass < 2; ++pass) {
            const std::int32_t stage = stages[pass];
            const double frame = pass == 0 ? 1.0 / 60.0 : 0.6;
            SCOPED_TRACE(Korvo::EnumToString(mode) + " stage " + std::to_string(stage) + " frame " +
                         std::to_string(frame));
            Play(mode, stage);
            // The level's very first stage starts the hint for the player: a few frames let it
            // solve and show the first move, as a player would see before touching.
            for (int f = 0; f < 5; ++f) engine_.Step(1.0 / 60.0);
            const Board start(std::vector<Block>(State().GameBoard.Blocks()));
            const auto solution = Puzzle::FindSolutionBFS(start);
            ASSERT_TRUE(solution);
            ASSERT_EQ(solution->MoveCount(), controller->bestMoves);
            const std::int32_t n = solution->MoveCount();

            // A prefix, then undo back to the start: the exact board again.
            const std::int32_t prefix = n > 1 ? 1 + (stage + pass) % (n - 1) : 0;
            for (std::int32_t k = 1; k <= prefix; ++k) {
                const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
                FingerDrag(i, static_cast<float>(cells), frame);
                ASSERT_TRUE(State().GameBoard.Equals(solution->Moves()[k])) << "after move " << k;
            }
            for (std::int32_t k = 0; k < prefix; ++k) {
                controller->Undo();
                for (int f = 0; f < 400 && controller->isUndoing; ++f) engine_.Step(frame);
            }
            ASSERT_TRUE(State().GameBoard.Equals(start)) << "undo after " << prefix << " moves";
            ASSERT_EQ(controller->TotalMove(), 0);
            ExpectPlacement();

            // The whole solution; at 1/60 s the first move is thrown.
            const int clearsBefore = controller->clears;
            for (std::int32_t k = 1; k <= n; ++k) {
                ASSERT_FALSE(controller->levelClear) << "cleared before move " << k;
                const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
                if (pass == 0 && k == 1 && i != 0) {
                    FingerFlick(i, cells);
                    ++flicks;
                    ASSERT_LT(platform::Vector3::Distance(Obj(i)->Position(),
                                                          State().GetBlockPosition(State().GameBoard.Blocks()[i])),
                              1e-6f)
                        << "a thrown block rests exactly on its cell";
                } else {
                    FingerDrag(i, static_cast<float>(cells), frame);
                }
                if (k < n) {
                    ASSERT_TRUE(State().GameBoard.Equals(solution->Moves()[k])) << "after move " << k;
                }
                ASSERT_EQ(controller->TotalMove(), k);
            }
            EXPECT_TRUE(controller->levelClear);
            EXPECT_EQ(controller->clears, clearsBefore + 1);
            EXPECT_EQ(controller->TotalMove(), n);
            EXPECT_EQ(controller->clearResult, GameClearResult::perfect);
        }
    }
    EXPECT_GT(flicks, 20);
}

// A machine that stalls for a whole drag delivers the press, every move and the lift in one long
// frame: the block still ends on the cell where the finger lifted.
TEST_F(TouchPlayTest, AWholeDragInOneStalledFrameLandsWhereTheFingerLifts) {
    for (std::int32_t stage : {2, 3, 4}) {
        SCOPED_TRACE("beginner stage " + std::to_string(stage));
        Play(ModeType::beginner, stage);
        const Board start(std::vector<Block>(State().GameBoard.Blocks()));
        const auto solution = Puzzle::FindSolutionBFS(start);
        ASSERT_TRUE(solution);
        const auto [i, cells] = MoveOf(solution->Moves()[0], solution->Moves()[1]);
        const platform::Vector3 from = Grip(i);
        const platform::Vector3 to = from + Axis(i) * static_cast<float>(cells);
        platform::Input::InjectPointerDown(Screen(from));
        for (int k = 1; k <= 8; ++k) platform::Input::InjectPointerMove(Screen(from + (to - from) * (k / 8.0f)));
        platform::Input::InjectPointerUp(Screen(to));
        engine_.Step(0.7);
        StepUntilSettled(i, 1.0 / 60.0);
        EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[1]));
        EXPECT_EQ(controller->TotalMove(), 1);
        ExpectPlacement();
    }
}

// A finger on a fixed obstacle drags nothing: the board, the objects and the move count stay.
TEST_F(TouchPlayTest, DraggingAFixedObstacleChangesNothing) {
    int tried = 0;
    for (ModeType mode : {ModeType::hard_001, ModeType::hard_007, ModeType::hard_018}) {
        Play(mode, 1);
        const Board start(std::vector<Block>(State().GameBoard.Blocks()));
        for (std::size_t i = 0; i < start.Blocks().size(); ++i) {
            if (start.Blocks()[i].BlockType() != Korvo::BlockType::obstacleFixed) continue;
            for (float cells : {1.0f, -1.0f, 2.0f}) {
                FingerDrag(i, cells, 1.0 / 60.0);
                ++tried;
            }
        }
        EXPECT_TRUE(State().GameBoard.Equals(start));
        EXPECT_EQ(controller->TotalMove(), 0);
        EXPECT_TRUE(State().blockpositionList.empty());
        ExpectPlacement();
    }
    EXPECT_GT(tried, 0);
}

}  // namespace
}  // namespace play_test
