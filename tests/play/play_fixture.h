#pragma once
// Shared set-up of the play tests: the puzzle database fixture (temporary folders, headless
// engine, tagged store) with the shipped puzzles.db loaded, the packaged block templates, a
// block pool, a recording game manager that hands out the pool's objects, and a plain stage
// controller on the shared play state.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/value_tween.h"
#include "play/block_movement.h"
#include "play/game_block_pool.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/play_components.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "puzzledb/puzzledb_fixture.h"
#include "storage/user_storage.h"

namespace play_test {

// The game manager's facade over a real block pool; records the popups it was asked for.
class RecordingGameManager : public StageGameManager {
public:
    GameBlockPool* pool = nullptr;
    std::vector<Korvo::PopupType> opened, closed;
    Korvo::PopupType topPopup = Korvo::PopupType::none;
    int blockerOpen = 0, blockerClose = 0;

    platform::Node* GetPlayerBlock() override { return pool->GetPlayerBlock(); }
    platform::Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation o, Korvo::BlockType t,
                             std::int32_t length) override {
        if (t == Korvo::BlockType::obstacleFixed)
            return pool->GetObstacleFixedBlock(BlockPoolSource::Current()->GetObstacleFixedType(mode));
        return pool->GetBlock(o, t, length);
    }
    platform::Node* GetHintBlock(std::int32_t length) override {
        return length == 2 ? pool->GetHintBlock_2() : pool->GetHintBlock_3();
    }
    void ClearBlocks() override { pool->Clear(); }
    void OpenBlock() override { ++blockerOpen; }
    void CloseBlock() override { ++blockerClose; }
    platform::ui::Label* GetLabel_CurMove() override { return nullptr; }
    Korvo::PopupType TopPopupType() override { return topPopup; }
    bool OpenPopup(Korvo::PopupType type, std::function<void()>) override {
        opened.push_back(type);
        return true;
    }
    void ClosePopup(Korvo::PopupType type, bool) override { closed.push_back(type); }
    void RegistAdsCallbacks(bool) override {}
};

// A stage controller whose clear only records the grade.
class TestController : public GameController {
public:
    int clears = 0;
    void HandleClearStage(Korvo::GameClearResult) override { ++clears; }
};

class PlayTest : public puzzledb_test::PuzzleDbTest {
protected:
    PlayTest() : layouts_(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts") {
        PlayComponents::Register();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        const std::filesystem::path shipped = std::filesystem::path(KORVO_SOURCE_DIR) / "assets";
        std::filesystem::copy_file(shipped / "puzzles.db", PackagedDb());
        std::filesystem::copy_file(shipped / "tuning.json", AssetsFolder() / "tuning.json");
        table = platform::Node::Create("Tables")->AddComponent<TablePuzzle>();
        table->Init("puzzles.db", true);
        stages = platform::Node::Create("Stages")->AddComponent<TableStage>();
        stages->Set();
        pool = platform::Node::Create("Pool")->AddComponent<GameBlockPool>();
        pool->layouts = &layouts_;
        manager->pool = pool;
        pool->Init(Korvo::BlockTheme::theme_001);
        controller = platform::Node::Create("Game")->AddComponent<TestController>();
        controller->layouts = &layouts_;
        controller->Init();
    }
    ~PlayTest() override {
        controller->Exit();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
    }

    // Plays a stage: the mode stored and in the play state, then the controller's Enter.
    void Play(Korvo::ModeType mode, std::int32_t stage) {
        GlobalData::SetCurStageType(mode);
        GlobalData::SetCurStageID(stage);
        UserStorage::SetCurStageType(mode);
        controller->Exit();
        controller->Enter();
    }

    static PlayState& State() { return PlayState::Shared(); }
    platform::Node* Obj(std::size_t i) const { return State().gameObjs.at(i).Get(); }
    BlockMovement* Movement(std::size_t i) const { return Obj(i)->GetComponent<BlockMovement>(); }

    // Slides block i by `cells` along its axis with the finger and lets go, then steps frames
    // of `frame` seconds until the block has settled.
    void Slide(std::size_t i, int cells, double frame = 1.0 / 60.0) {
        BlockMovement* m = Movement(i);
        ASSERT_NE(m, nullptr) << "block " << i << " has no movement";
        const float c = State().CellSize();
        const platform::Vector3 start = Obj(i)->Position();
        // A quarter cell short of the target: the release rounds to the target cell.
        const float d = (static_cast<float>(std::abs(cells)) - 0.25f) * c * (cells < 0 ? -1.0f : 1.0f);
        platform::Vector3 to = start;
        if (m->thisBlock.IsHorizontal()) {
            to.x += d;
        } else {
            to.y -= d;  // rows grow downwards
        }
        m->On_TouchStart(start);
        m->On_TouchDown(to);
        m->On_TouchUp(to);
        for (int k = 0; k < 100 && platform::ui::ValueTweens::IsRunning(Obj(i), "TouchUpTween"); ++k) engine_.Step(frame);
    }

    // Plays one move of a solution: the block whose cell differs between the boards.
    void PlayMove(const Board& before, const Board& after, double frame = 1.0 / 60.0) {
        for (std::size_t i = 0; i < before.Blocks().size(); ++i) {
            const Block& a = before.Blocks()[i];
            const Block& b = after.Blocks()[i];
            if (a.Equals(b)) continue;
            Slide(i, a.IsHorizontal() ? b.Column() - a.Column() : b.Row() - a.Row(), frame);
            return;
        }
        FAIL() << "no block moves between the two boards";
    }

    // Every object sits exactly where the placement formula puts its block.
    void ExpectPlacement() const {
        const auto& blocks = State().GameBoard.Blocks();
        ASSERT_EQ(State().gameObjs.size(), blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            SCOPED_TRACE("block " + std::to_string(i));
            platform::Node* n = Obj(i);
            ASSERT_NE(n, nullptr);
            EXPECT_TRUE(n->ActiveSelf());
            const platform::Vector3 want = State().GetBlockPosition(blocks[i]);
            EXPECT_LT(platform::Vector3::Distance(n->Position(), want), 1e-5f);
            EXPECT_EQ(n->Name(), std::to_string(i));
            EXPECT_EQ(n->Tag(), i == 0 ? "Player" : "Game");
            const platform::Vector3 e = n->LocalEulerAngles();
            if (blocks[i].IsHorizontal()) {
                EXPECT_EQ(e.y, 0.0f);
                EXPECT_EQ(e.z, 0.0f);
            } else {
                EXPECT_EQ(e.y, 180.0f);
                EXPECT_EQ(e.z, -90.0f);
            }
        }
    }

    platform::layout::LayoutLibrary layouts_;
    std::shared_ptr<RecordingGameManager> manager = std::make_shared<RecordingGameManager>();
    Korvo::ScopedSeam<StageGameManager> managerSeam_{manager};
    TablePuzzle* table = nullptr;
    TableStage* stages = nullptr;
    GameBlockPool* pool = nullptr;
    TestController* controller = nullptr;
};

}  // namespace play_test
