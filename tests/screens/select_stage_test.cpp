// The stage-selection screen bound to its layout over a small puzzle database: rows of five
// with the rest hidden, the state each stage button shows, the row brought into view two frames
// after entering, the per-mode scroll memory across a game and back, presses on locked and open
// stages, a mode the memory list does not hold, the header texts and colours, and the picture
// (written to KORVO_RENDER_OUT).
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "foundation/enum_util.h"
#include "platform/layout/layout_library.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/services/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "puzzledb/puzzledb_fixture.h"
#include "screens/popup_seams.h"
#include "screens/scene_select_stage.h"
#include "screens/stage_scroll_view.h"
#include "screens_fixture.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::GameClearResult;
using Korvo::ModeType;

// Stages per mode of the fixture database; every other mode has one stage.
const std::map<ModeType, int> kStageCounts = {
    {ModeType::beginner, 12}, {ModeType::advanced, 60}, {ModeType::master, 10}, {ModeType::paris, 7}};
// First-clear rewards of beginner stages (hints > 0, coins < 0).
const std::map<int, int> kBeginnerRewards = {{2, 3}, {4, -20}, {11, 1}};

// Records and does nothing else, so no popup and no other scene ever appears during these tests.
class RecordingManager : public ScreensGameManager {
public:
    using ScreensGameManager::OpenPopup;
    // Returning null means that the caller gets no popup to fill in. The using declaration above
    // keeps the other OpenPopup overloads callable beside this override.
    PopupBase* OpenPopup(PopupType type, std::function<void()>) override {
        calls.push_back("OpenPopup(" + std::string(Korvo::EnumName(type)) + ")");
        return nullptr;
    }
    void ChangeTo(SceneType type) override { calls.push_back("ChangeTo(" + std::string(Korvo::EnumName(type)) + ")"); }
    void ChangeToGame(std::int32_t id) override { calls.push_back("ChangeToGame(" + std::to_string(id) + ")"); }
    std::vector<std::string> calls;
};

class FakePopupServices : public PopupServices {
public:
    std::string GetModeName(ModeType mode) override { return "Mode " + std::string(Korvo::EnumName(mode)); }
    // Keeps each node it is given, so a test can check which mark was filled and how often.
    void SetLevelMark(Node* mark) override { marks.push_back(mark); }
    std::vector<Node*> marks;
};

// Sets up an isolated data folder, a small database and the bound screen for each test. The scene
// is shown but not entered; tests first choose a mode and prepare its stages.
class SelectStageTest : public ScreensTest {
protected:
    SelectStageTest()
        : layouts(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts"),
          manager(std::make_shared<RecordingManager>()),
          services(std::make_shared<FakePopupServices>()),
          gmGuard(manager),
          servicesGuard(services) {
        // The play state and the storage outlive a single test, so both are reset before anything
        // reads them. By now the member initialisers have already pointed the data folder at the
        // temporary one.
        GlobalData::ResetForTesting();
        UserStorage::ResetForTesting();
        WriteDatabase();
        Node* tables = Node::Create("Tables");
        // The file has to be written before Init opens it, and Set follows once the puzzles are
        // available.
        tables->AddComponent<TablePuzzle>()->Init("select_stage.db", false);
        tables->AddComponent<TableStage>()->Set();
        screen = layouts.Instantiate("screen_select_stage", root);
        // The row layout is loaded separately and passed in, as the scroll view builds its rows
        // from it while the list changes.
        scene = BindSelectStageScreen(screen, layouts.Load("row_stage"));
        scene->Init();
        scene->Show();
        view = scene->scrollView.Get();
    }
    ~SelectStageTest() override {
        // The body of the destructor runs before the members go, so the temporary folder and its
        // variable are still in place during these resets.
        GlobalData::ResetForTesting();
        UserStorage::ResetForTesting();
    }

    // Gives every mode at least one stage, so any of them can be entered. The four modes in
    // kStageCounts get more, to produce full rows, a short last row and a list longer than the
    // view.
    static void WriteDatabase() {
        puzzledb_test::FixtureDb db;
        const std::string grid = std::string(12, '.') + "X" + std::string(23, '.');
        for (ModeType mode : Korvo::EnumUtil::GetAllStageType()) {
            const bool hard = Korvo::ToInt(mode) >= 1001;
            const auto count = kStageCounts.find(mode);
            const int n = count == kStageCounts.end() ? 1 : count->second;
            for (int id = 1; id <= n; ++id) {
                // Zero stands for no reward. Only the three beginner stages listed above carry
                // one.
                int reward = 0;
                if (mode == ModeType::beginner && kBeginnerRewards.count(id)) reward = kBeginnerRewards.at(id);
                (hard ? db.hard : db.puzzles).push_back({Korvo::ToInt(mode), 3, hard ? grid : "0,2,1,1,2 4,0,0,0,3", id, reward});
            }
        }
        db.daily.push_back({1, 3, "0,2,1,1,2", 1, "h", 1});
        db.Write(DataDir() / "select_stage.db");
    }
    // Depends on dataEnv having set the variable: getenv would otherwise return null, from which
    // no path can be built.
    static std::filesystem::path DataDir() { return std::filesystem::path(std::getenv("KORVO_DATA_DIR")); }

    TableStage* Stages() const { return TableStage::instance(); }
    // Stages first..last of the mode cleared with that many stars (the next one opens).
    void ClearStages(ModeType mode, int first, int last, int stars = 3) {
        for (int id = first; id <= last; ++id) {
            Stages()->Unlock(mode, id);
            Stages()->SetStageClear(mode, id, stars, 10, stars == 3 ? GameClearResult::perfect : GameClearResult::great);
        }
    }
    // The mode chosen on level selection, as the scene changer leaves it.
    void ChooseMode(ModeType mode) {
        UserStorage::SetCurStageType(mode);
        GlobalData::SetCurStageType(mode);
    }
    // Enter, then the frames a machine runs: a stalled frame of half a second among them.
    void EnterAndSettle() {
        scene->Enter();
        engine.Step(0.5);
        engine.Steps(3);
    }

    // A row is addressed by the id of its first stage. The result is null when no row object
    // exists for it at the moment, for example because it is far outside the view.
    StageScrollViewItem* Row(int dataID) const { return static_cast<StageScrollViewItem*>(view->GetItem(dataID)); }
    // Integer division finds the start of the row: for stage 23, 22 / 5 * 5 + 1 = 21, and the
    // button is slot 2. Returns null when that row is not built, so callers dealing with long
    // lists have to check.
    StageButton* ButtonOf(int stageID) const {
        const int start = (stageID - 1) / 5 * 5 + 1;
        StageScrollViewItem* row = Row(start);
        if (!row) return nullptr;
        return row->stageButtons.at(static_cast<std::size_t>(stageID - start)).Get();
    }
    // The rows lying wholly inside the clip area, by their first stage.
    std::set<int> ShownRows() const {
        std::set<int> out;
        for (const auto& h : view->itemList)
            if (h->data && view->IsItemShown(h->data->dataID, 0.0f)) out.insert(h->data->dataID);
        return out;
    }
    static bool On(const platform::Handle<Node>& n) { return n->ActiveSelf(); }

    platform::layout::LayoutLibrary layouts;
    testing_support::TempFolder dataFolder;
    // Declared after the folder whose path it uses and before everything that may read the
    // variable. Members are built in this order whatever the initialiser list says, so do not move
    // it.
    puzzledb_test::ScopedEnv dataEnv{"KORVO_DATA_DIR", dataFolder.path().string()};
    // Gives the encrypted preferences a fixed key for as long as the fixture lives.
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY,
                                               std::string("SelectStageTestKey0123456")};
    std::shared_ptr<RecordingManager> manager;
    std::shared_ptr<FakePopupServices> services;
    // The two guards install what the members above hold, so they must stay below manager and
    // services.
    ScopedScreensSeam<ScreensGameManager> gmGuard;
    ScopedScreensSeam<PopupServices> servicesGuard;
    platform::layout::LayoutInstance screen;
    SceneSelectStage* scene = nullptr;
    StageScrollView* view = nullptr;
};

// Covers a short last row, an exact multiple of five and a single stage. Ten stages must give two
// rows and no empty third one.
TEST_F(SelectStageTest, RowsHoldFiveStagesAndTheLastRowHidesTheButtonsItDoesNotNeed) {
    struct Case {
        ModeType mode;
        std::vector<std::pair<int, int>> rows;  // start and end id of each record
    };
    const Case cases[] = {
        {ModeType::beginner, {{1, 5}, {6, 10}, {11, 12}}},
        {ModeType::master, {{1, 5}, {6, 10}}},
        {ModeType::paris, {{1, 5}, {6, 7}}},
        {ModeType::super, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Korvo::EnumName(c.mode));
        ChooseMode(c.mode);
        EnterAndSettle();
        // The records describe the whole list, whether or not a row object exists for each, so the
        // number of rows is checked here.
        ASSERT_EQ(view->itemDataList.size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const auto& rec = static_cast<const StageScrollViewItem::Data&>(*view->itemDataList[r]);
            EXPECT_EQ(rec.dataID, c.rows[r].first);
            EXPECT_EQ(rec.startIndex, c.rows[r].first);
            EXPECT_EQ(rec.endIndex, c.rows[r].second);
            StageScrollViewItem* row = Row(rec.dataID);
            ASSERT_NE(row, nullptr);
            // A short row still has five buttons; the surplus ones are switched off and not
            // removed.
            ASSERT_EQ(row->stageButtons.size(), 5u);
            for (int slot = 0; slot < 5; ++slot) {
                StageButton* b = row->stageButtons[slot].Get();
                const int id = rec.startIndex + slot;
                // In the row from 11 to 12, slots 0 and 1 are used and slots 2 to 4 are hidden.
                // The id and text of hidden buttons are not checked.
                const bool used = id <= rec.endIndex;
                EXPECT_EQ(b->node()->ActiveSelf(), used) << "slot " << slot;
                if (used) {
                    EXPECT_EQ(b->id, id);
                    EXPECT_EQ(b->lblStage->Text(), std::to_string(id));
                }
            }
        }
        scene->Exit();
    }
}

// A button is locked, open or cleared. Star slots belong to cleared stages, the pulse to open
// uncleared ones, and a reward mark shows only while the stage is open and its reward not yet
// earned.
TEST_F(SelectStageTest, EachButtonShowsItsStagesState) {
    ChooseMode(ModeType::beginner);
    ClearStages(ModeType::beginner, 1, 1, 3);  // perfect
    ClearStages(ModeType::beginner, 2, 2, 2);  // rewarded, cleared with two stars
    ClearStages(ModeType::beginner, 3, 3, 1);
    Stages()->Unlock(ModeType::beginner, 11);  // a rewarded stage opened out of turn
    struct Case {
        int id;
        bool lock, clear, perfect, reward, slots, pulse;
        int stars;
    };
    // Clearing 3 opened 4, so 5 is the first locked stage. Stages 4 and 11 show the same mark
    // although one reward is negative and the other positive. Stage 11 opens neither its neighbour
    // 12 nor anything before it.
    const Case cases[] = {
        {1, false, true, true, false, true, false, 3},
        {2, false, true, false, false, true, false, 2},  // a cleared stage's reward is gone
        {3, false, true, false, false, true, false, 1},
        {4, false, false, false, true, false, true, 0},  // open (after 3), coin reward
        {5, true, false, false, false, false, false, 0},
        {11, false, false, false, true, false, true, 0},
        {12, true, false, false, false, false, false, 0},
    };
    EnterAndSettle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        StageButton* b = ButtonOf(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isLock, c.lock);
        EXPECT_EQ(b->isClear, c.clear);
        EXPECT_EQ(On(b->lockObj), c.lock);
        EXPECT_EQ(On(b->clearObj), c.clear);
        EXPECT_EQ(On(b->perfectMark), c.perfect);
        EXPECT_EQ(On(b->rewardMark), c.reward);
        EXPECT_EQ(On(b->starSlots), c.slots);
        // The number of lit stars and the lit first ones are checked together, which rules out a
        // gap such as the first and third.
        int shown = 0;
        for (const auto& s : b->stars) shown += On(s) ? 1 : 0;
        EXPECT_EQ(shown, c.stars);
        for (int k = 0; k < c.stars; ++k) EXPECT_TRUE(On(b->stars[k])) << "the first stars show";
        EXPECT_EQ(b->tweenForRecentStage->IsRunning(), c.pulse);
        // A button at rest has its tween disabled and its scale back at exactly one, so nothing
        // remains of an earlier pulse.
        if (!c.pulse) {
            EXPECT_FALSE(b->tweenForRecentStage->Enabled());
            EXPECT_EQ(b->tweenForRecentStage->node()->LocalScale(), Vector3::One());
        }
    }
    // The open stages really pulse as frames pass; the others stay at their size.
    engine.Steps(20);
    EXPECT_GT(ButtonOf(4)->tweenForRecentStage->node()->LocalScale().x, 1.0f);
    EXPECT_EQ(ButtonOf(5)->tweenForRecentStage->node()->LocalScale(), Vector3::One());

    // A row drawn again for a stage that got cleared stops pulsing and returns to its size.
    scene->Exit();
    ClearStages(ModeType::beginner, 4, 4, 3);
    // No frame is run after this call: the buttons have to be right as soon as the screen is
    // entered. Clearing 4 has opened 5, so the pulse moves on to that one.
    scene->Enter();
    EXPECT_FALSE(ButtonOf(4)->tweenForRecentStage->IsRunning());
    EXPECT_EQ(ButtonOf(4)->tweenForRecentStage->node()->LocalScale(), Vector3::One());
    EXPECT_TRUE(ButtonOf(5)->tweenForRecentStage->IsRunning());
}

// Checks which row is chosen, when the move happens and where the list stops. With no open
// uncleared stage the choice falls back to the first row.
TEST_F(SelectStageTest, TwoFramesAfterEnteringTheFirstOpenRowComesWhollyIntoView) {
    struct Case {
        const char* name;
        int clearedUpTo;             // stages 1..n cleared, n + 1 open
        std::vector<int> alsoOpen;   // further open, uncleared stages
        bool allOpenCleared;         // the stage after the last cleared one is locked again
        int expectedRow;
    };
    // With 42 cleared, stage 43 is open, and 42 / 5 * 5 + 1 = 41 is its row; the rows of 51 and 58
    // come later and lose. With 12 cleared, stage 13 lies in row 11, which is visible from the
    // top.
    const Case cases[] = {
        {"every stage cleared", 60, {}, false, 1},
        {"open ones cleared, the rest locked", 30, {}, true, 1},
        {"several open: the first of their rows", 42, {51, 58}, false, 41},
        {"the open row already shows", 12, {}, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserStorage::ResetForTesting();
        // The preferences are wiped before the table is set up again, so no case inherits cleared
        // stages. The scroll memory is replaced too, which makes every case a first visit.
        platform::PlayerPrefs::DeleteAll();
        Stages()->Set();
        scene->stageScrollViews = SceneSelectStage::MakeScrollViewInfos();
        ChooseMode(ModeType::advanced);
        ClearStages(ModeType::advanced, 1, c.clearedUpTo);
        // Clearing stage 30 opened 31. Locking it again by hand leaves a list in which every open
        // stage is cleared.
        if (c.allOpenCleared) {
            auto* next = Stages()->GetStageData(ModeType::advanced, c.clearedUpTo + 1);
            next->locked = true;
        }
        for (int id : c.alsoOpen) Stages()->Unlock(ModeType::advanced, id);

        // EnterAndSettle is not used here because the frames have to be counted one by one.
        scene->Enter();
        EXPECT_TRUE(scene->SortPending());
        EXPECT_EQ(ShownRows().count(1), 1u) << "a first visit starts at the top";
        engine.Step(0.5);  // a stalled frame is still one frame
        // The delay is counted in frames and not in seconds, so half a second in one step must not
        // trigger the sort early.
        EXPECT_TRUE(scene->SortPending());
        engine.Step();
        EXPECT_FALSE(scene->SortPending());
        EXPECT_EQ(view->GetDataIdCenterOn(), c.expectedRow);
        EXPECT_EQ(ShownRows().count(c.expectedRow), 1u);
        // Rows 1 and 11 are visible without scrolling, and the list must not move just to place
        // them differently.
        if (c.expectedRow == 1 || c.expectedRow == 11) {
            // Nothing had to move: the list is still at its top.
            EXPECT_NEAR(view->GetScrollViewPos().y, view->scrollBeginPos.y, 1e-3f);
        } else {
            // The row was below the view: it ends at the bottom edge; later open rows stay out.
            EXPECT_EQ(*ShownRows().rbegin(), c.expectedRow);
            // The later open stages may have no row object at this position. If one exists, it has
            // to pulse like the chosen one.
            for (int id : c.alsoOpen) {
                SCOPED_TRACE(id);
                EXPECT_TRUE(ButtonOf(id) == nullptr || ButtonOf(id)->tweenForRecentStage->IsRunning());
            }
            EXPECT_TRUE(ButtonOf(c.clearedUpTo + 1)->tweenForRecentStage->IsRunning());
        }
        scene->Exit();
    }
}

// Clearing 1 to 3 opens 4, and three more are unlocked by hand. The pulse marks every open
// uncleared stage and not just the most recent one.
TEST_F(SelectStageTest, SeveralOpenStagesAllPulse) {
    ChooseMode(ModeType::advanced);
    ClearStages(ModeType::advanced, 1, 3);
    for (int id : {6, 7, 9}) Stages()->Unlock(ModeType::advanced, id);
    EnterAndSettle();
    std::set<int> pulsing;
    // Only built rows can be asked, so the loop passes over ids whose button is null.
    for (int id = 1; id <= 30; ++id)
        if (ButtonOf(id) && ButtonOf(id)->tweenForRecentStage->IsRunning()) pulsing.insert(id);
    EXPECT_EQ(pulsing, (std::set<int>{4, 6, 7, 9}));
    EXPECT_EQ(view->GetDataIdCenterOn(), 1);
}

// Leaving stores the position for the mode. On return that position wins as long as the next open
// stage is visible there; otherwise the list moves to the open stage as on a first visit.
TEST_F(SelectStageTest, ComingBackFromAGameRestoresTheListUnlessTheNextOpenStageLeftTheView) {
    ChooseMode(ModeType::advanced);
    ClearStages(ModeType::advanced, 1, 22);  // stage 23 open: row 21, the fifth row
    EnterAndSettle();
    // The player drags the list by a little more than a row and lets it settle.
    engine.DragUi({0, -400}, {0, -240}, 60);
    engine.Steps(240);
    const Vector3 left = view->GetScrollViewPos();
    ASSERT_GT(left.y - view->scrollBeginPos.y, 100.0f);
    // Row 21 holds the open stage 23. It must still be visible after the drag, or the return would
    // rightly scroll and the comparison below would mean nothing.
    ASSERT_EQ(ShownRows().count(21), 1u);
    const float bar = view->GetScrollbarValue();
    scene->Exit();  // off to stage 23

    // Another mode in between has its own memory and starts at its top.
    ChooseMode(ModeType::beginner);
    // The same view object serves both modes, so this shows that the position of advanced does not
    // leak into beginner.
    EnterAndSettle();
    EXPECT_NEAR(view->GetScrollViewPos().y, view->scrollBeginPos.y, 1e-3f);
    scene->Exit();

    ChooseMode(ModeType::advanced);
    // Runs beyond the two-frame sort, so the position has to be both restored on entering and left
    // alone by the sort.
    EnterAndSettle();
    EXPECT_NEAR(view->GetScrollViewPos().y, left.y, 1e-3f);
    EXPECT_NEAR(view->GetScrollbarValue(), bar, 1e-4f);
    scene->Exit();

    // Back at the top, the player clears far ahead: stage 53 is open now, out of view.
    ClearStages(ModeType::advanced, 23, 52);
    ChooseMode(ModeType::advanced);
    EnterAndSettle();
    EXPECT_EQ(ShownRows().count(51), 1u);
    EXPECT_EQ(*ShownRows().rbegin(), 51);
    scene->Exit();
}

// Stage 51 is open and would be scrolled to, but the screen is left first. The waiting sort must
// be dropped and not run later on a list that is no longer there.
TEST_F(SelectStageTest, LeavingBeforeTheSortRunsLeavesTheMemoryWhereTheListWas) {
    ChooseMode(ModeType::advanced);
    ClearStages(ModeType::advanced, 1, 50);
    scene->Enter();
    scene->Exit();  // before the two frames
    engine.Steps(5);
    EXPECT_FALSE(scene->SortPending());
    const auto& memory = scene->CurrentScrollViewInfo();
    // Leaving counts as a visit even without a sort: the entry is marked as set and holds the top
    // position. The rows themselves are gone after Exit.
    EXPECT_TRUE(memory.IsSet);
    EXPECT_NEAR(memory.ScrollViewPos.y, view->scrollBeginPos.y, 1e-3f);
    EXPECT_TRUE(view->itemList.empty());
}

// Stages 1 and 2 are cleared, which leaves 3 open and 4 the first locked one. Locked buttons can
// still be clicked, but no call may come of it.
TEST_F(SelectStageTest, ALockedStageDoesNothingAndAnOpenOneStartsItsGame) {
    ChooseMode(ModeType::beginner);
    ClearStages(ModeType::beginner, 1, 2);
    EnterAndSettle();
    struct Case {
        int id;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {3, {"ChangeToGame(3)"}},
        {1, {"ChangeToGame(1)"}},  // a cleared stage plays again
        {4, {}},
        {12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        manager->calls.clear();
        ButtonOf(c.id)->btnSelect->Click();
        EXPECT_EQ(manager->calls, c.calls);
    }
    // A real tap on the first button of the first row.
    manager->calls.clear();
    // Click above bypasses the input path. This tap goes through the pointer at the button's
    // position, so it also fails if something covers the button or its place is wrong.
    Node* face = ButtonOf(1)->btnSelect->node();
    engine.TapUi({face->Position().x, face->Position().y});
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"ChangeToGame(1)"}));
}

// An entry is added when the current mode has none, and reused from then on. The list therefore
// grows by one on the first visit and not on the second.
TEST_F(SelectStageTest, AModeWithoutAMemoryEntryGetsOneOnItsFirstVisit) {
    scene->stageScrollViews.clear();
    ChooseMode(ModeType::advanced);
    ClearStages(ModeType::advanced, 1, 22);  // stage 23 open: the fifth row
    ASSERT_NO_THROW(EnterAndSettle());
    EXPECT_EQ(ShownRows().count(1), 1u);
    ASSERT_EQ(scene->stageScrollViews.size(), 1u);
    EXPECT_EQ(scene->stageScrollViews.front().modeType, ModeType::advanced);
    // The entry is already set after the first visit has settled, before the screen is left.
    EXPECT_TRUE(scene->stageScrollViews.front().IsSet);
    engine.DragUi({0, -400}, {0, -300}, 60);
    engine.Steps(240);
    const float left = view->GetScrollViewPos().y;
    // Leaving writes the dragged position into the entry that was added, which the second visit
    // then has to restore.
    scene->Exit();
    ASSERT_NO_THROW(EnterAndSettle());
    EXPECT_NEAR(view->GetScrollViewPos().y, left, 1e-3f);
    EXPECT_EQ(scene->stageScrollViews.size(), 1u);
    scene->Exit();
    // The list made at binding covers every mode the screen shows.
    const auto all = SceneSelectStage::MakeScrollViewInfos();
    std::set<ModeType> modes;
    for (const auto& m : all) {
        modes.insert(m.modeType);
        EXPECT_FALSE(m.IsSet);
    }
    // Collecting the modes in a set drops repeated ones, so equal sizes show that no mode is left
    // out.
    EXPECT_EQ(modes.size(), Korvo::EnumUtil::GetAllStageType().size());
}

// Each kind of mode has its own colour and plate. The header is checked directly after Enter,
// without running a frame.
TEST_F(SelectStageTest, TheHeaderShowsCountsStarsTheModesNameInItsColourAndTheLevelMark) {
    struct Case {
        ModeType mode;
        platform::ui::Color color;
        const char* plate;
    };
    const Case cases[] = {
        {ModeType::beginner, scene->LEVEL_COLOR, "Header/PlateLevel"},
        {ModeType::paris, scene->THEME_COLOR, "Header/PlateTheme"},
        {ModeType::hard_001, scene->HARD_COLOR, "Header/PlateHard"},
    };
    ClearStages(ModeType::beginner, 1, 2, 3);
    ClearStages(ModeType::beginner, 3, 3, 1);
    ClearStages(ModeType::paris, 1, 1, 2);
    // Beginner has 3 + 3 + 1 = 7 stars out of 12 * 3 = 36; paris has 2 out of 7 * 3 = 21. The
    // total counts all stages of the mode, locked ones included.
    const std::map<ModeType, std::pair<std::string, std::string>> labels = {
        {ModeType::beginner, {"3/12", "7 / 36"}},
        {ModeType::paris, {"1/7", "2 / 21"}},
        {ModeType::hard_001, {"0/1", "0 / 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Korvo::EnumName(c.mode));
        ChooseMode(c.mode);
        // Both lists are emptied for each case, so the checks below also prove that one entry
        // fills the mark once and raises one event.
        services->marks.clear();
        events.Clear();
        scene->Enter();
        auto* name = screen.Get<platform::ui::Label>("Header/LblModeName");
        EXPECT_EQ(name->Text(), "Mode " + std::string(Korvo::EnumName(c.mode)));
        EXPECT_EQ(name->GetColor().r, c.color.r);
        EXPECT_EQ(name->GetColor().g, c.color.g);
        EXPECT_EQ(name->GetColor().b, c.color.b);
        for (const char* plate : {"Header/PlateLevel", "Header/PlateTheme", "Header/PlateHard"})
            EXPECT_EQ(screen.Get<Node>(plate)->ActiveSelf(), std::string(plate) == c.plate) << plate;
        EXPECT_EQ(screen.Get<platform::ui::Label>("Summary/Cleared/LblClearStage")->Text(), labels.at(c.mode).first);
        EXPECT_EQ(screen.Get<platform::ui::Label>("Summary/Stars/LblStar")->Text(), labels.at(c.mode).second);
        EXPECT_EQ(services->marks, std::vector<Node*>{screen.Get<Node>("Header/LevelMark")});
        EXPECT_EQ(events.entries, std::vector<std::string>{"ChangeScene(2)"});
        scene->Exit();
    }
    // The name follows the stored mode; the grid follows the play state's.
    UserStorage::SetCurStageType(ModeType::paris);
    // The two places now disagree. The colour must be that of paris, while three rows are the 12
    // stages of beginner.
    GlobalData::SetCurStageType(ModeType::beginner);
    scene->Enter();
    EXPECT_EQ(screen.Get<platform::ui::Label>("Header/LblModeName")->GetColor().r, scene->THEME_COLOR.r);
    EXPECT_EQ(view->itemDataList.size(), 3u);
    scene->Exit();
}

TEST_F(SelectStageTest, BackGoesToLevelSelectionAndShopOpensTheShop) {
    ChooseMode(ModeType::beginner);
    scene->Enter();
    // The manager only records the change of scene, so the screen is still there for the second
    // press.
    screen.Get<platform::ui::Button>("Top/BtnPrev")->Click();
    screen.Get<platform::ui::Button>("Top/BtnShop")->Click();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"ChangeTo(SelectLevel)", "OpenPopup(shop)"}));
    int runs = 0;
    // The scene calls its updater once for each frame while it is entered, so three frames give
    // three runs.
    scene->updater = [&] { ++runs; };
    engine.Steps(3);
    EXPECT_EQ(runs, 3);
    scene->Exit();
}

// Draws three lists with one renderer: mixed button states, a theme, and a list that had to be
// scrolled.
TEST_F(SelectStageTest, DrawsWithoutMissingArt) {
    ChooseMode(ModeType::beginner);
    ClearStages(ModeType::beginner, 1, 1, 3);
    ClearStages(ModeType::beginner, 2, 2, 2);
    ClearStages(ModeType::beginner, 3, 3, 1);
    Stages()->Unlock(ModeType::beginner, 11);
    // Settles first so that the picture shows the final position and not the one before the sort.
    EnterAndSettle();
    platform::sdl::OffscreenRenderer out(720, 1280,
                                         platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
        out.SavePng(std::filesystem::path(dir) / "screen_select_stage.png");
    scene->Exit();

    // A theme mode, and a long level list brought down to its open row.
    ChooseMode(ModeType::paris);
    ClearStages(ModeType::paris, 1, 2, 3);
    EnterAndSettle();
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
        out.SavePng(std::filesystem::path(dir) / "screen_select_stage_theme.png");
    scene->Exit();
    ChooseMode(ModeType::advanced);
    // Stage 44 is open, in row 41, which lies below the first view. The picture therefore shows
    // the list after it was moved.
    ClearStages(ModeType::advanced, 1, 43, 2);
    EnterAndSettle();
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
        out.SavePng(std::filesystem::path(dir) / "screen_select_stage_long.png");
    scene->Exit();
}

}  // namespace
}  // namespace screens_test
