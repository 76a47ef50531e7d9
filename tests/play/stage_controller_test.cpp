// The stage controller over the shipped puzzles: set-up and placement for every kind of mode,
// moves through the blocks' touch handling, the clear at the minimum, grading, undo, and the
// guards around undo, settling moves, fixed obstacles and hints.
#include "play_fixture.h"

#include "platform/engine/collider.h"
#include "platform/engine/math_types.h"
#include "puzzle/puzzle.h"

namespace play_test {
namespace {

using Korvo::GameClearResult;
using Korvo::ModeType;

std::vector<ModeType> StageModes() {
    std::vector<ModeType> modes;
    for (int m = 0; m <= 4; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 101; m <= 117; ++m) modes.push_back(static_cast<ModeType>(m));
    for (int m = 1001; m <= 1018; ++m) modes.push_back(static_cast<ModeType>(m));
    return modes;
}

// The engine's rotation for vertical blocks turns a template drawn to the right so that it runs
// down from its top cell, its width to the right: the mirror of a plain quarter turn.
TEST(VerticalBlockRotation, TurnsRightIntoDownAndMirrorsTheWidth) {
    platform::TestEngine engine;
    platform::Node* n = platform::Node::Create("Block");
    n->SetLocalEulerAngles({0, 180, -90});
    const platform::Vector3 along = n->TransformDirection({1, 0, 0});
    const platform::Vector3 across = n->TransformDirection({0, -1, 0});
    EXPECT_NEAR(along.x, 0, 1e-5);
    EXPECT_NEAR(along.y, -1, 1e-5);
    EXPECT_NEAR(across.x, 1, 1e-5);
    EXPECT_NEAR(across.y, 0, 1e-5);
}

TEST_F(PlayTest, GeometryWithTheDefaults) {
    const platform::Vector3 p = State().GetBlockPosition(Block(BlockOrientation::Orientation::Horizontal,
                                                               Korvo::BlockType::obstacle, 2, 3, 2));
    EXPECT_NEAR(p.x, -0.04f, 1e-5);
    EXPECT_NEAR(p.y, 0.51f, 1e-5);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(State().GetExitPosition().x, 3.81f, 1e-5);
    EXPECT_EQ(State().GetExitPosition().y, 0.0f);
}

// Every mode's stages are set up with each block's object where the formula puts it, turned
// by its orientation, named by its index; fixed obstacles carry nothing that moves or picks.
TEST_F(PlayTest, EveryModeSetsUpItsStagesWithEveryBlockPlaced) {
    for (ModeType mode : StageModes()) {
        const std::int32_t count = table->GetPuzzelCount(mode);
        for (std::int32_t stage : {1, 2, count}) {
            SCOPED_TRACE(Korvo::EnumToString(mode) + " " + std::to_string(stage));
            Play(mode, stage);
            ExpectPlacement();
            for (std::size_t i = 0; i < State().GameBoard.Blocks().size(); ++i) {
                const bool fixed = State().GameBoard.Blocks()[i].BlockType() == Korvo::BlockType::obstacleFixed;
                BlockMovement* m = Movement(i);
                auto* collider = Obj(i)->GetComponent<platform::BoxCollider2D>();
                if (fixed) {
                    EXPECT_TRUE(m == nullptr || !m->Enabled());
                    EXPECT_TRUE(collider == nullptr || !collider->Enabled());
                } else {
                    ASSERT_NE(m, nullptr);
                    EXPECT_EQ(m->thisblockId, static_cast<std::int32_t>(i));
                    EXPECT_TRUE(m->thisBlock.Equals(State().GameBoard.Blocks()[i]));
                }
            }
            EXPECT_EQ(controller->bestMoves, table->GetMinMove(mode, stage));
            EXPECT_EQ(controller->TotalMove(), 0);
        }
    }
}

// Replaying a stage reuses the same pooled objects.
TEST_F(PlayTest, ReplayReusesThePooledObjects) {
    Play(ModeType::hard_003, 4);
    std::vector<platform::Node*> first;
    for (std::size_t i = 0; i < State().gameObjs.size(); ++i) first.push_back(Obj(i));
    controller->SetNewLevel();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Obj(i), first[i]) << i;
    ExpectPlacement();
}

// A template with a movement and a collider, placed as a fixed obstacle, is made immovable:
// fixed obstacles never take a pick, whatever their template carries.
TEST_F(PlayTest, AFixedObstacleNeverTakesAPickEvenWithAMovableTemplate) {
    pool->obstacleFixedTemplates.assign(18, "blocks/theme_001_h2");
    pool->obstacleFixedType = Korvo::ObstacleFixedType::none;
    Play(ModeType::hard_001, 1);
    bool sawFixed = false;
    for (std::size_t i = 0; i < State().GameBoard.Blocks().size(); ++i) {
        const Block& b = State().GameBoard.Blocks()[i];
        if (b.BlockType() != Korvo::BlockType::obstacleFixed) continue;
        sawFixed = true;
        const platform::Vector3 p = State().GetBlockPosition(b);
        const float half = State().CellSize() / 2;
        platform::Node* picked = platform::BoxCollider2D::PickTopmost({p.x + half, p.y - half});
        EXPECT_NE(picked, Obj(i)) << "fixed obstacle " << i << " was picked";
        EXPECT_FALSE(Movement(i)->Enabled());
    }
    EXPECT_TRUE(sawFixed);
}

// The search's solution played as touches clears exactly at its last move, in the minimum,
// graded perfect; with 1/60 s frames and with long stalled frames.
TEST_F(PlayTest, TheSolutionPlayedMoveByMoveClearsAtTheMinimumWithPerfect) {
    for (double frame : {1.0 / 60.0, 0.7}) {
        for (auto [mode, stage] : std::vector<std::pair<ModeType, int>>{
                 {ModeType::beginner, 3}, {ModeType::master, 5}, {ModeType::paris, 2}, {ModeType::hard_002, 3}, {ModeType::hard_018, 1}}) {
            SCOPED_TRACE(Korvo::EnumToString(mode) + " " + std::to_string(stage) + " frame " + std::to_string(frame));
            Play(mode, stage);
            const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
            ASSERT_TRUE(solution);
            ASSERT_EQ(solution->MoveCount(), controller->bestMoves);
            const int before = controller->clears;
            for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
                EXPECT_FALSE(controller->levelClear) << "cleared before move " << k;
                PlayMove(solution->Moves()[k - 1], solution->Moves()[k], frame);
                EXPECT_EQ(controller->TotalMove(), k);
            }
            EXPECT_TRUE(controller->levelClear);
            EXPECT_EQ(controller->clears, before + 1);
            EXPECT_EQ(controller->clearResult, GameClearResult::perfect);
            EXPECT_EQ(static_cast<std::int32_t>(State().blockpositionList.size()), solution->MoveCount());
        }
    }
}

struct GradeCase {
    int moves;
    bool hint;
    bool firstStage;
    GameClearResult grade;
};

TEST_F(PlayTest, GradesAgainstTheMinimum) {
    struct FirstStage : TestController {
        bool first = false;
        bool IsFirstStageInFirstLevel() override { return first; }
    };
    auto* c = platform::Node::Create("Graded")->AddComponent<FirstStage>();
    c->bestMoves = 10;
    const GradeCase cases[] = {
        {10, false, false, GameClearResult::perfect}, {9, false, false, GameClearResult::perfect},
        {10, true, false, GameClearResult::wonderful}, {10, true, true, GameClearResult::perfect},
        {11, false, false, GameClearResult::wonderful}, {13, false, false, GameClearResult::wonderful},
        {14, false, false, GameClearResult::great},  {17, false, false, GameClearResult::great},
        {18, false, false, GameClearResult::good},   {40, true, false, GameClearResult::good},
    };
    for (const GradeCase& g : cases) {
        c->useHint = g.hint;
        c->first = g.firstStage;
        c->SetTotalMove(g.moves);
        EXPECT_EQ(c->CalcClearResult(), g.grade) << g.moves << " moves, hint " << g.hint;
    }
    EXPECT_EQ(GameControllerBase::StarsOf(GameClearResult::perfect), 3);
    EXPECT_EQ(GameControllerBase::StarsOf(GameClearResult::wonderful), 3);
    EXPECT_EQ(GameControllerBase::StarsOf(GameClearResult::great), 2);
    EXPECT_EQ(GameControllerBase::StarsOf(GameClearResult::good), 1);
    auto same = [](platform::ui::Color a, int r, int g, int b) {
        return std::lround(a.r * 255) == r && std::lround(a.g * 255) == g && std::lround(a.b * 255) == b;
    };
    EXPECT_TRUE(same(GameControllerBase::MoveCounterColor(GameClearResult::perfect), 78, 143, 16));
    EXPECT_TRUE(same(GameControllerBase::MoveCounterColor(GameClearResult::wonderful), 78, 143, 16));
    EXPECT_TRUE(same(GameControllerBase::MoveCounterColor(GameClearResult::great), 214, 132, 0));
    EXPECT_TRUE(same(GameControllerBase::MoveCounterColor(GameClearResult::good), 252, 90, 40));
    c->SetTotalMove(-3);
    EXPECT_EQ(c->TotalMove(), 0);
}

// After any prefix of the solution, undoing every move restores the exact board and puts every
// object back on its cell.
TEST_F(PlayTest, UndoAfterAnyPrefixRestoresTheBoardAndTheBlocks) {
    for (double frame : {1.0 / 60.0, 0.9}) {
        Play(ModeType::hard_005, 2);
        const Board start(std::vector<Block>(State().GameBoard.Blocks()));
        const auto solution = Puzzle::FindSolutionBFS(start);
        ASSERT_TRUE(solution);
        for (std::int32_t prefix = 1; prefix < solution->MoveCount(); ++prefix) {
            SCOPED_TRACE("prefix " + std::to_string(prefix) + " frame " + std::to_string(frame));
            controller->SetNewLevel();
            for (std::int32_t k = 1; k <= prefix; ++k) PlayMove(solution->Moves()[k - 1], solution->Moves()[k], frame);
            ASSERT_EQ(controller->TotalMove(), prefix);
            for (std::int32_t k = 0; k < prefix; ++k) {
                controller->Undo();
                for (int f = 0; f < 200 && controller->isUndoing; ++f) engine_.Step(frame);
                ASSERT_FALSE(controller->isUndoing);
            }
            EXPECT_EQ(controller->TotalMove(), 0);
            EXPECT_TRUE(State().GameBoard.Equals(start));
            EXPECT_TRUE(State().blockpositionList.empty());
            ExpectPlacement();
        }
    }
}

// A new puzzle set up while an undo slides a block back: undo still works on the new puzzle.
TEST_F(PlayTest, UndoWorksAfterANewPuzzleInterruptedAnUndo) {
    Play(ModeType::beginner, 5);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    PlayMove(solution->Moves()[0], solution->Moves()[1]);
    controller->Undo();
    ASSERT_TRUE(controller->isUndoing);
    controller->SetNewLevel();  // the undo tween's object is deactivated: the tween ends silently
    engine_.Steps(30);
    PlayMove(solution->Moves()[0], solution->Moves()[1]);
    ASSERT_EQ(controller->TotalMove(), 1);
    controller->Undo();
    engine_.Steps(60);
    EXPECT_EQ(controller->TotalMove(), 0);
    EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[0]));
    ExpectPlacement();
}

// A touch on the block that an undo is sliding back is refused: board and block stay together.
TEST_F(PlayTest, ATouchOnABlockBeingUndoneIsRefused) {
    Play(ModeType::beginner, 5);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    PlayMove(solution->Moves()[0], solution->Moves()[1]);
    const BlockData record = State().blockpositionList.back();
    controller->Undo();
    BlockMovement* m = Movement(static_cast<std::size_t>(record.index));
    m->On_TouchStart(Obj(static_cast<std::size_t>(record.index))->Position());
    EXPECT_FALSE(m->IsMoving());
    engine_.Steps(60);
    EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[0]));
    ExpectPlacement();
}

// A block released and touched again while it settles, then released again, makes one move:
// one record, one count.
TEST_F(PlayTest, AMoveTakenOverWhileItSettlesIsRecordedOnce) {
    Play(ModeType::beginner, 5);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    const Board& a = solution->Moves()[0];
    const Board& b = solution->Moves()[1];
    std::size_t i = 0;
    while (a.Blocks()[i].Equals(b.Blocks()[i])) ++i;
    BlockMovement* m = Movement(i);
    const int cells = a.Blocks()[i].IsHorizontal() ? b.Blocks()[i].Column() - a.Blocks()[i].Column()
                                                   : b.Blocks()[i].Row() - a.Blocks()[i].Row();
    const float d = (static_cast<float>(std::abs(cells)) - 0.25f) * State().CellSize() * (cells < 0 ? -1.0f : 1.0f);
    platform::Vector3 p = Obj(i)->Position();
    platform::Vector3 to = p;
    if (m->thisBlock.IsHorizontal()) to.x += d; else to.y -= d;
    m->On_TouchStart(p);
    m->On_TouchDown(to);
    m->On_TouchUp(to);
    ASSERT_EQ(controller->TotalMove(), 1);
    // Within the settle window, before the snap has run a frame.
    m->On_TouchStart(to);
    m->On_TouchUp(to);
    engine_.Steps(5);
    EXPECT_EQ(controller->TotalMove(), 1);
    EXPECT_EQ(State().blockpositionList.size(), 1u);
    EXPECT_TRUE(State().GameBoard.Equals(b));
    controller->Undo();
    engine_.Steps(60);
    EXPECT_TRUE(State().GameBoard.Equals(a));
}

// After a clear the board solves in 0 moves, and a search may find nothing: a hint of either
// shows nothing and breaks nothing.
TEST_F(PlayTest, AHintWithoutAMoveToShowShowsNothing) {
    Play(ModeType::beginner, 3);
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) PlayMove(solution->Moves()[k - 1], solution->Moves()[k]);
    ASSERT_TRUE(controller->levelClear);
    const auto cleared = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    ASSERT_TRUE(cleared);
    ASSERT_EQ(cleared->MoveCount(), 0);
    using Korvo::EventBusSystem::EventBus;
    EXPECT_NO_THROW(EventBus::Dispatch(Korvo::GameEventType::ShowHint, Korvo::EventBusSystem::EventParam::Object(*cleared)));
    EXPECT_NO_THROW(controller->SetHint(cleared, 1));
    EXPECT_NO_THROW(controller->SetHint(nullptr, 1));
    EXPECT_EQ(controller->HintedBlockIndex(), -1);
    // On a fresh board the first move's block is hinted.
    controller->SetNewLevel();
    const auto fresh = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    controller->SetHint(fresh, 1);
    EXPECT_GE(controller->HintedBlockIndex(), 0);
}

// Two overlapping moves: A touched first, B touched second and released first. The records are
// sorted by touch order, so the first undo takes back B.
TEST_F(PlayTest, UndoTakesBackTheMoveTouchedLast) {
    Play(ModeType::beginner, 5);
    controller->RecordMove(1, 0, State().GameBoard.Blocks()[1]);
    controller->RecordMove(2, 1, State().GameBoard.Blocks()[2]);
    std::vector<BlockData>& list = State().blockpositionList;
    list.clear();
    controller->RecordMove(2, 1, State().GameBoard.Blocks()[2]);  // B released first
    controller->RecordMove(1, 0, State().GameBoard.Blocks()[1]);  // A's flick ends later
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back().index, 2);
}

TEST_F(PlayTest, ResumeOpensThePauseOnlyDuringPlayWithoutAPopup) {
    Play(ModeType::beginner, 2);
    using Korvo::EventBusSystem::EventBus;
    manager->opened.clear();
    manager->topPopup = Korvo::PopupType::hint;
    EventBus::Dispatch(Korvo::GameEventType::ApplicationResume);
    EXPECT_TRUE(manager->opened.empty());
    manager->topPopup = Korvo::PopupType::none;
    EventBus::Dispatch(Korvo::GameEventType::ApplicationResume);
    EXPECT_EQ(manager->opened, std::vector<Korvo::PopupType>{Korvo::PopupType::pause});
}

}  // namespace
}  // namespace play_test
