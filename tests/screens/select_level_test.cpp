// Level selection bound to its layout, over a small puzzle database: the mode buttons' lock,
// current-mode and NEW marks, the tabs' NEW marks, where a press leads (stage selection, the
// level lock popup, the theme purchase popup), the tab opened on entry, the cleared counts, a
// purchase dropping the lock at once, the level mark, and the picture of each tab (written to
// KORVO_RENDER_OUT).
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/enum_util.h"
#include "platform/layout/layout_error.h"
#include "platform/layout/layout_library.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/level_mark.h"
#include "screens/mode_select_button.h"
#include "screens/mode_tab_btn.h"
#include "screens/panel_notices.h"
#include "screens/play_popups.h"
#include "screens/popup_seams.h"
#include "screens/scene_select_level.h"
#include "screens/shared_controls.h"
#include "screens_fixture.h"
#include "support/small_puzzle_db.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::ModeType;
namespace fs = std::filesystem;

// The log strings, expected texts and trace labels all go through this one spelling of a mode, so
// they stay comparable.
std::string Name(ModeType m) { return std::string(Korvo::EnumName(m)); }

// The popup and screen calls, forwarded to the real popup stack.
class RecordingFacade : public TestFacade {
public:
    // Neither this class nor the fake services own the log. Both are handed the fixture's calls
    // vector, so entries from the two recorders appear in one list in the order they happened.
    RecordingFacade(PopupControl* popups, std::vector<std::string>* log) : TestFacade(popups, nullptr), log_(log) {}
    using ScreensGameManager::OpenPopup;
    // The request is logged before it is forwarded, so an entry appears even when the popup is
    // already open. The using declaration above keeps the inherited overloads visible, which this
    // override would otherwise hide; the tests call the one with a single argument.
    PopupBase* OpenPopup(PopupType type, std::function<void()> onClose) override {
        log_->push_back("OpenPopup(" + std::string(Korvo::EnumName(type)) + ")");
        return TestFacade::OpenPopup(type, std::move(onClose));
    }
    // Scene changes are only written down and never forwarded. The screen under test therefore
    // stays in place after such a press, and a test can go on pressing other buttons.
    void ChangeTo(SceneType type) override { log_->push_back("ChangeTo(" + std::string(Korvo::EnumName(type)) + ")"); }
    void ChangeToSelectStage(ModeType mode) override { log_->push_back("ChangeToSelectStage(" + Name(mode) + ")"); }

private:
    std::vector<std::string>* log_;
};

// Plate names "plate_<mode>" and English mode names; records what the theme popup is given.
class FakePopupServices : public PopupServices {
public:
    explicit FakePopupServices(std::vector<std::string>* log) : log_(log) {}
    std::string GetSpriteName_Plate(ModeType mode) override { return "plate_" + Name(mode); }
    std::string GetModeName(ModeType mode) override { return "Mode " + Name(mode); }
    void SetThemePurchase(PopupBase* popup, ModeType mode) override {
        // Whether a popup arrived is part of the entry. An expected "popup" thus proves that the
        // screen passed on the one it had just opened, and did not call with null.
        log_->push_back("SetThemePurchase(" + std::string(popup ? "popup" : "null") + ", " + Name(mode) + ")");
    }

private:
    std::vector<std::string>* log_;
};

// Stages per mode in the test database, different between neighbours: beginner 3, advanced 4
// and so on; themes and hard packs 2 to 4 (cairo and hard_018 have 3).
std::int32_t StageCount(ModeType mode) {
    // The ranges are tested from the highest down, because a hard value would also pass the theme
    // test. Value 0 gives 3 and value 2 gives 5; 102 gives 2 + 1 % 3 = 3; 1018 gives 2 + 17 % 3 =
    // 4.
    const int v = Korvo::ToInt(mode);
    if (v >= 1001) return 2 + (v - 1001) % 3;
    if (v >= 101) return 2 + (v - 101) % 3;
    return 3 + v;
}

// StageCount is handed to the writer and also used by the tests for their expected totals, so a
// change there moves both sides together.
void WriteDatabase(const fs::path& file) {
    testing_support::WriteSmallPuzzleDatabase(file, StageCount, [](std::int32_t) { return 3; });
}

// Builds the whole stack for each test: a database in a temporary folder, a real popup layer
// behind the recorder, and the bound screen. The scene is initialised and shown but not entered,
// which leaves each test free to fill the store first and then call Enter.
class SelectLevelTest : public ScreensTest {
protected:
    SelectLevelTest() : layouts(fs::path(KORVO_SOURCE_DIR) / "assets" / "layouts") {
        // The data folder is set before the tables are opened, since Init is given a bare file
        // name and the database was written into this folder.
        setenv("KORVO_DATA_DIR", prefsFolder.path().string().c_str(), 1);
        WriteDatabase(prefsFolder.path() / "select_level_test.db");
        TablePuzzle::instance()->Init("select_level_test.db", false);
        // The stage table is set up after the puzzle table has opened the database. Keep the two
        // calls in this order.
        TableStage::instance()->Set();

        RegisterPlayPopups();
        control = BuildPopupLayer(root);
        control->Init();
        // The recorder needs the finished popup control, so the popup layer is built and
        // initialised first. Both recorders are installed before the screen is bound, so that
        // nothing the screen does can reach other services.
        recording = std::make_shared<RecordingFacade>(control, &calls);
        ScreensGameManager::Install(recording);
        services = std::make_shared<FakePopupServices>(&calls);
        PopupServices::Install(services);

        screen = layouts.Instantiate("screen_select_level", root);
        scene = BindSelectLevelScreen(screen);
        scene->Init();
        scene->Show();
    }
    ~SelectLevelTest() override {
        // The fake services hold a pointer to calls, which dies with this fixture, so they are
        // uninstalled while it still exists.
        PopupServices::Install(nullptr);
        unsetenv("KORVO_DATA_DIR");
    }

    // Turns a mode into an index by subtracting the first value of its range: 1018 is entry 17 of
    // the hard list, 101 is entry 0 of the theme list. This relies on each list being in enum
    // order without gaps; an index past the end makes at() throw.
    ModeSelectButtonBase* Button(ModeType mode) const {
        const int v = Korvo::ToInt(mode);
        if (v >= 1001) return scene->selectButtonsHard.at(static_cast<std::size_t>(v - 1001)).Get();
        if (v >= 101) return scene->selectButtonsTheme.at(static_cast<std::size_t>(v - 101)).Get();
        return scene->selectButtonsLevel.at(static_cast<std::size_t>(v)).Get();
    }
    // Reads the node's own flag and not that of its parents. The tests can therefore check buttons
    // on all three pages although only one page is active at a time.
    static bool On(const platform::Handle<platform::Node>& h) { return h.Get()->ActiveSelf(); }
    bool Locked(ModeType m) const { return On(Button(m)->lockObj); }
    bool LabelShown(ModeType m) const { return Button(m)->lblStage.Get()->node()->ActiveSelf(); }
    bool Selected(ModeType m) const { return On(Button(m)->selectedObj); }
    bool NewShown(ModeType m) const { return On(Button(m)->newObj); }
    std::string StageText(ModeType m) const { return Button(m)->lblStage.Get()->Text(); }
    // The cast yields null for a tab button of another type, and the callers dereference the
    // result directly, so every tab in the layout has to be a ModeTabBTN.
    ModeTabBTN* Tab(int i) const { return dynamic_cast<ModeTabBTN*>(scene->tabView.Get()->tabBtns.at(static_cast<std::size_t>(i)).Get()); }
    bool TabNew(int i) const { return On(Tab(i)->newMark); }
    // A mode counts as new until it is added here. The marks on the screen follow these calls
    // without another Enter, even after Exit, which the second half of the NEW test relies on.
    void MarkOpened(const std::vector<ModeType>& modes) {
        for (ModeType m : modes) UserStorage::AddOldMode(m);
    }
    // Popups really open on the shared control, so one left from an earlier press would turn the
    // next case into an already-open case. Add a popup type here when a test starts to open it.
    void CloseOpenPopups() {
        for (PopupType t : {PopupType::lockLevelInfo, PopupType::themePurchase, PopupType::shop, PopupType::playerSelect})
            if (control->IsOpen(t)) control->Close(t, false);
    }

    platform::layout::LayoutLibrary layouts;
    // One list for both recorders, so a test can check that OpenPopup comes before the
    // SetThemePurchase belonging to it. Tests clear it after their preparation and just before the
    // press they examine.
    std::vector<std::string> calls;
    std::shared_ptr<RecordingFacade> recording;
    std::shared_ptr<FakePopupServices> services;
    platform::layout::LayoutInstance screen;
    // Belongs to the bound screen; the fixture only borrows it.
    SceneSelectLevel* scene = nullptr;
};

// Shows that the three marks are independent. The current mode can be locked, as paris is, and a
// locked mode can be either new or already opened.
TEST_F(SelectLevelTest, ButtonsShowLockSelectionAndNewFromTheStore) {
    // The open level is inclusive: with 2, the values 0 to 2 (beginner, advanced, master) are open
    // and super, value 3, is locked. Themes and hard packs depend on purchases instead, so only
    // seoul and hard_002 are open among those listed.
    UserStorage::SetOpenLevel(2);
    UserStorage::SetCurStageType(ModeType::paris);
    UserStorage::AddStageType(ModeType::seoul);
    UserStorage::AddStageType(ModeType::hard_002);
    MarkOpened({ModeType::beginner, ModeType::super, ModeType::seoul, ModeType::hard_002});
    // The store is complete before this call, so the checks below see what entering draws.
    scene->Enter();
    struct Case {
        ModeType mode;
        bool locked, selected, isNew;
    };
    // Super and ultimate are both locked but differ in isNew, because only super was marked as
    // opened. Paris is selected without having been bought, which shows that selection does not
    // wait for the unlock.
    const Case cases[] = {
        {ModeType::beginner, false, false, false}, {ModeType::advanced, false, false, true},
        {ModeType::master, false, false, true},    {ModeType::super, true, false, false},
        {ModeType::ultimate, true, false, true},   {ModeType::paris, true, true, true},
        {ModeType::seoul, false, false, false},    {ModeType::singapore, true, false, true},
        {ModeType::hard_001, true, false, true},   {ModeType::hard_002, false, false, false},
        {ModeType::hard_018, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.mode));
        EXPECT_EQ(Locked(c.mode), c.locked);
        // The lock and the stage count take turns: exactly one of them is active on a button.
        EXPECT_EQ(LabelShown(c.mode), !c.locked);
        EXPECT_EQ(Selected(c.mode), c.selected);
        EXPECT_EQ(NewShown(c.mode), c.isNew);
        // Plate and mode name are expected on locked buttons as well, so they are checked outside
        // any condition.
        EXPECT_EQ(Button(c.mode)->imgPlate.Get()->SpriteName(), "plate_" + Name(c.mode));
        EXPECT_EQ(Button(c.mode)->lblName.Get()->Text(), "Mode " + Name(c.mode));
    }
}

TEST_F(SelectLevelTest, APressClearsNewEvenWhenLockedAndTheTabMarkGoesWithTheLast) {
    // With 1 as the open level, the loop below presses both open and locked levels. Either kind
    // has to lose its NEW mark.
    UserStorage::SetOpenLevel(1);
    // With every hard mode opened the hard tab has nothing new left, while the level and theme
    // tabs still have.
    MarkOpened(Korvo::EnumUtil::GetAllHardType());
    // Entering refreshes the tab marks, whatever they showed before.
    Tab(SceneSelectLevel::kTabHard)->newMark.Get()->SetActive(true);
    scene->Enter();
    EXPECT_FALSE(TabNew(SceneSelectLevel::kTabHard));
    EXPECT_TRUE(TabNew(SceneSelectLevel::kTabLevel));
    const std::vector<ModeType> levels = Korvo::EnumUtil::GetAllLevelType();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(Name(levels[i]));
        // Pressing a locked level opens its popup, so the one from the previous round is closed
        // before the next press.
        CloseOpenPopups();
        EXPECT_TRUE(NewShown(levels[i]));
        Button(levels[i])->btn.Get()->Click();
        EXPECT_FALSE(NewShown(levels[i]));
        // The neighbour must still be new, which shows that a press clears the mark of its own
        // button only.
        if (i + 1 < levels.size()) {
            EXPECT_TRUE(NewShown(levels[i + 1]));
        }
        // The tab keeps its mark as long as one of its modes is new. The comparison is true for
        // every index but the last, so the mark may go only with the final press.
        EXPECT_EQ(TabNew(SceneSelectLevel::kTabLevel), i + 1 < levels.size());
    }
    // A press removes the NEW mark but not the lock, and clearing the levels leaves the theme
    // tab's mark alone.
    EXPECT_TRUE(Locked(ModeType::ultimate));
    EXPECT_TRUE(TabNew(SceneSelectLevel::kTabTheme));

    // The theme tab goes with its own last mode, opened while another screen is current.
    scene->Exit();
    const std::vector<ModeType> themes = Korvo::EnumUtil::GetAllThemeType();
    // Everything except the first theme is opened, so a single remaining new mode has to be enough
    // to keep the tab mark.
    MarkOpened(std::vector<ModeType>(themes.begin() + 1, themes.end()));
    EXPECT_TRUE(TabNew(SceneSelectLevel::kTabTheme));
    EXPECT_TRUE(NewShown(themes.front()));
    EXPECT_FALSE(NewShown(themes.back()));
    MarkOpened({themes.front()});
    EXPECT_FALSE(TabNew(SceneSelectLevel::kTabTheme));
}

// Covers each kind of mode both open and locked. An open mode is stored and leads to stage
// selection; a locked one opens a popup and leaves the stored mode as it was.
TEST_F(SelectLevelTest, APressOpensTheModeOrOffersItsUnlock) {
    struct Case {
        const char* name;
        ModeType pressed;
        bool bought;
        bool popupAlreadyOpen;
        std::vector<std::string> expected;
        ModeType storedAfter;
    };
    // When the theme popup is already open, OpenPopup is still logged but SetThemePurchase must
    // not follow, so the popup keeps the mode it was showing. In the locked cases storedAfter is
    // beginner, the value set before each press.
    const Case cases[] = {
        {"open level", ModeType::master, false, false, {"ChangeToSelectStage(master)"}, ModeType::master},
        {"locked level", ModeType::super, false, false, {"OpenPopup(lockLevelInfo)"}, ModeType::beginner},
        {"locked level, popup open", ModeType::super, false, true, {"OpenPopup(lockLevelInfo)"}, ModeType::beginner},
        {"bought theme", ModeType::rome, true, false, {"ChangeToSelectStage(rome)"}, ModeType::rome},
        {"locked theme", ModeType::rome, false, false, {"OpenPopup(themePurchase)", "SetThemePurchase(popup, rome)"},
         ModeType::beginner},
        {"locked theme, popup open", ModeType::rome, false, true, {"OpenPopup(themePurchase)"}, ModeType::beginner},
        {"bought hard pack", ModeType::hard_007, true, false, {"ChangeToSelectStage(hard_007)"}, ModeType::hard_007},
        {"locked hard pack", ModeType::hard_007, false, false,
         {"OpenPopup(themePurchase)", "SetThemePurchase(popup, hard_007)"}, ModeType::beginner},
    };
    UserStorage::SetOpenLevel(2);
    // Entered once for all cases. A purchase made inside the loop must therefore count at the next
    // press without a new entry.
    scene->Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseOpenPopups();
        UserStorage::SetCurStageType(ModeType::beginner);
        // Rome and hard_007 are bought in one case and locked in the next, so the purchases are
        // emptied every time before the case's own one is added.
        UserStorage::SetPurchasedStage({});
        if (c.bought) UserStorage::AddStageType(c.pressed);
        // Levels are unlocked by progress and get the lock popup; themes and hard packs are bought
        // and get the purchase popup.
        const PopupType popup = Korvo::EnumUtil::IsLevel(c.pressed) ? PopupType::lockLevelInfo : PopupType::themePurchase;
        if (c.popupAlreadyOpen) recording->OpenPopup(popup);
        if (c.popupAlreadyOpen) {
            // A second open finds it open: the lock popup is not filled in again.
            auto* info = dynamic_cast<PanelLockLevelInfo*>(Popup(PopupType::lockLevelInfo));
            if (info) info->lblLevelName.Get()->SetKey("untouched");
        }
        // Brings up the page that holds the button, so the press happens where a player could make
        // it.
        scene->tabView.Get()->Click_Tab(SceneSelectLevel::TabOf(c.pressed));
        // Opening the popup in advance is logged as well, so the list is emptied only after all
        // preparation.
        calls.clear();
        Button(c.pressed)->btn.Get()->Click();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(UserStorage::CurStageType(), c.storedAfter);
        // Only the super cases open the lock popup. The label's key is compared and not its
        // translated text, so the check does not depend on a language.
        if (c.pressed == ModeType::super) {
            auto* info = dynamic_cast<PanelLockLevelInfo*>(Popup(PopupType::lockLevelInfo));
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(control->IsOpen(PopupType::lockLevelInfo));
            EXPECT_EQ(info->lblLevelName.Get()->Key(), c.popupAlreadyOpen ? "untouched" : "VK_UI_0014");
        }
    }
}

// Daily has no button among those the test looks up, yet entering with it stored must still open a
// tab. The table fixes that as the third one, the tab for every mode that is neither a level nor a
// theme.
TEST_F(SelectLevelTest, EnterOpensTheTabOfTheStoredMode) {
    struct Case {
        ModeType stored;
        int tab;
    };
    const Case cases[] = {{ModeType::beginner, 0}, {ModeType::ultimate, 0}, {ModeType::paris, 1}, {ModeType::singapore, 1},
                          {ModeType::hard_001, 2}, {ModeType::hard_018, 2}, {ModeType::daily, 2}};
    const char* pages[] = {"Pages/PageLevel", "Pages/PageTheme", "Pages/PageHard"};
    const char* pressed[] = {"Tabs/TabLevel/Pressed", "Tabs/TabTheme/Pressed", "Tabs/TabHard/Pressed"};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.stored));
        UserStorage::SetCurStageType(c.stored);
        events.Clear();
        scene->Enter();
        // Page and pressed look are checked for all three tabs, so a page left open from the
        // previous case would be noticed.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(screen.Get<Node>(pages[i])->ActiveSelf(), i == c.tab) << pages[i];
            EXPECT_EQ(screen.Get<Node>(pressed[i])->ActiveSelf(), i == c.tab) << pressed[i];
        }
        // The event list was emptied just before Enter, so this also proves that opening a tab
        // raises no event of its own.
        EXPECT_EQ(events.entries, std::vector<std::string>{"ChangeScene(1)"});
        scene->Exit();
    }
    // A tab pressed by hand shows its page.
    scene->Enter();
    screen.Get<ui::Button>("Tabs/TabTheme/Btn")->Click();
    EXPECT_TRUE(screen.Get<Node>("Pages/PageTheme")->ActiveSelf());
    EXPECT_FALSE(screen.Get<Node>("Pages/PageHard")->ActiveSelf());
}

// A stage counts as cleared whatever its stars or result: cairo reaches 2 of 3 with one good and
// one great. The text is filled for locked modes too, as paris and hard_018 show without being
// bought.
TEST_F(SelectLevelTest, CountsShowClearedOverTotal) {
    UserStorage::SetOpenLevel(4);
    UserStorage::AddStageType(ModeType::cairo);
    auto* stages = TableStage::instance();
    // Stage ids start at 1, so the inclusive bound clears all 3 + 1 = 4 stages of advanced.
    for (std::int32_t id = 1; id <= StageCount(ModeType::advanced); ++id)
        stages->SetStageClear(ModeType::advanced, id, 3, 5, Korvo::GameClearResult::perfect);
    stages->SetStageClear(ModeType::cairo, 1, 1, 9, Korvo::GameClearResult::good);
    stages->SetStageClear(ModeType::cairo, 2, 2, 7, Korvo::GameClearResult::great);
    scene->Enter();
    EXPECT_EQ(StageText(ModeType::beginner), "0/3");
    EXPECT_EQ(StageText(ModeType::advanced), "4/4");
    EXPECT_EQ(StageText(ModeType::master), "0/5");
    EXPECT_EQ(StageText(ModeType::cairo), "2/3");
    EXPECT_EQ(StageText(ModeType::paris), "0/2");
    EXPECT_EQ(StageText(ModeType::hard_018), "0/4");
    // Counts follow the next entry.
    stages->SetStageClear(ModeType::cairo, 3, 3, 3, Korvo::GameClearResult::perfect);
    scene->Exit();
    scene->Enter();
    EXPECT_EQ(StageText(ModeType::cairo), "3/3");
}

// The screen is entered and left first, so the purchase event must reach the buttons while the
// screen is not current.
TEST_F(SelectLevelTest, APurchaseDropsTheLockAtOnceForThatModeOnly) {
    scene->Enter();
    scene->Exit();
    ASSERT_TRUE(Locked(ModeType::moscow));
    ASSERT_TRUE(Locked(ModeType::hard_004));
    // Both modes are in the store before the first event. Since hard_004 stays locked after the
    // event for moscow, a button reacts to the mode the event names and not to the store alone.
    UserStorage::AddStageType(ModeType::moscow);
    UserStorage::AddStageType(ModeType::hard_004);
    EventBus::Dispatch(GameEventType::PurchaseTheme, EventParam(ModeType::moscow));
    EXPECT_FALSE(Locked(ModeType::moscow));
    EXPECT_TRUE(LabelShown(ModeType::moscow));
    EXPECT_TRUE(Locked(ModeType::hard_004));  // not its purchase
    // The mode is passed as a plain number this time; the buttons have to accept it as well as the
    // enum used above.
    EventBus::Dispatch(GameEventType::PurchaseTheme, EventParam(Korvo::ToInt(ModeType::hard_004)));
    EXPECT_FALSE(Locked(ModeType::hard_004));
    // A post without a mode changes nothing and raises nothing.
    EventBus::Dispatch(GameEventType::PurchaseTheme);
    EventBus::Dispatch(GameEventType::PurchaseTheme, EventParam(std::string("moscow")));
}

// The first press only logs its scene change, so the same screen can take the two that follow.
TEST_F(SelectLevelTest, ButtonsLeadToTitleShopAndCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Top/BtnPrev", "ChangeTo(title)"},
        {"Top/BtnShop", "OpenPopup(shop)"},
        {"Top/BtnPlayerSelect", "OpenPopup(playerSelect)"},
    };
    scene->Enter();
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        CloseOpenPopups();
        calls.clear();
        screen.Get<ui::Button>(path)->Click();
        EXPECT_EQ(calls, std::vector<std::string>{expected});
    }
}

// Mixes open, locked, new and cleared buttons, so that the pictures contain each of these looks.
TEST_F(SelectLevelTest, DrawsEachTabWithoutMissingArt) {
    UserStorage::SetOpenLevel(2);
    UserStorage::SetCurStageType(ModeType::advanced);
    UserStorage::AddStageType(ModeType::paris);
    UserStorage::AddStageType(ModeType::hard_001);
    MarkOpened({ModeType::beginner, ModeType::advanced, ModeType::paris, ModeType::seoul});
    TableStage::instance()->SetStageClear(ModeType::beginner, 1, 3, 5, Korvo::GameClearResult::perfect);
    // The real plate names, so that the picture shows the shipped plates.
    class TuningPlates : public FakePopupServices {
    public:
        using FakePopupServices::FakePopupServices;
        std::string GetSpriteName_Plate(ModeType mode) override {
            // All hard packs share one plate picture; the other modes have one named after them.
            if (Korvo::ToInt(mode) >= 1001) return "img_plate_hard";
            return "img_plate_" + Name(mode);
        }
        std::string GetModeName(ModeType mode) override {
            const std::string n = Name(mode);
            // Raises the first letter and keeps the rest, so paris becomes Paris. The name must
            // not be empty, as n[0] is read without a check.
            return std::string(1, static_cast<char>(std::toupper(n[0]))) + n.substr(1);
        }
    };
    // Takes the place of the fixture's services within this test. It has to be installed before
    // Enter, which asks for the plates and names.
    ScopedScreensSeam<PopupServices> plates(std::make_shared<TuningPlates>(&calls));
    scene->Enter();
    platform::sdl::OffscreenRenderer out(720, 1280, platform::sdl::ArtCatalog(fs::path(KORVO_SOURCE_DIR) / "assets"));
    out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});
    const char* names[] = {"screen_select_level_levels.png", "screen_select_level_themes.png", "screen_select_level_hard.png"};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(names[tab]);
        scene->tabView.Get()->Click_Tab(tab);
        // Lets some time pass after the tab change before the frame is drawn.
        Wait(0.1);
        out.Render();
        // A placeholder is drawn where a picture cannot be found, so the count has to be zero.
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        // Pictures are saved only when the variable is set and not empty. The pointer is tested
        // first, because getenv returns null for an unset variable.
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir) out.SavePng(fs::path(dir) / names[tab]);
    }
    scene->Exit();
}

// --- the level mark ---

class LevelMarkTest : public ScreensTest {
protected:
    // Members are initialised in the order of their declaration, so calls, services and guard must
    // stay in that order: the guard installs the services, which in turn point to calls. The child
    // names IconLevel and Icon are the ones binding looks for, and no label is created here.
    LevelMarkTest() : services(std::make_shared<FakePopupServices>(&calls)), guard(services) {
        mark = Node::Create("LevelMark", root);
        iconLevel = Node::Create("IconLevel", mark)->AddComponent<ui::Sprite>();
        icon = Node::Create("Icon", mark)->AddComponent<ui::Sprite>();
    }
    std::vector<std::string> calls;
    std::shared_ptr<FakePopupServices> services;
    ScopedScreensSeam<PopupServices> guard;
    Node* mark = nullptr;
    ui::Sprite* iconLevel = nullptr;
    ui::Sprite* icon = nullptr;
};

// The mark has two sprites and shows exactly one: IconLevel for levels, Icon for themes and hard
// packs. Daily is drawn as beginner.
TEST_F(LevelMarkTest, ShowsTheStoredModeOnTheSpriteOfItsKind) {
    struct Case {
        ModeType stored;
        bool onLevelIcon;
        const char* plate;
    };
    const Case cases[] = {{ModeType::beginner, true, "plate_beginner"},
                          {ModeType::ultimate, true, "plate_ultimate"},
                          {ModeType::daily, true, "plate_beginner"},
                          {ModeType::paris, false, "plate_paris"},
                          {ModeType::hard_018, false, "plate_hard_018"}};
    // Bound once and used for every case, so each Set has to read the stored mode again and also
    // hide the sprite the previous case left on.
    LevelMark* m = BindLevelMark(mark);
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.stored));
        UserStorage::SetCurStageType(c.stored);
        m->Set();
        EXPECT_EQ(iconLevel->node()->ActiveSelf(), c.onLevelIcon);
        EXPECT_EQ(icon->node()->ActiveSelf(), !c.onLevelIcon);
        EXPECT_EQ((c.onLevelIcon ? iconLevel : icon)->SpriteName(), c.plate);
    }
}

TEST_F(LevelMarkTest, BindingFindsTheChildrenOnceAndNamesTheModeWhenThereIsALabel) {
    EXPECT_EQ(BindLevelMark(mark), BindLevelMark(mark));
    // The label is optional. Without it binding succeeds and the handle stays empty.
    EXPECT_EQ(BindLevelMark(mark)->lblMode.Get(), nullptr);
    auto* label = Node::Create("LblMode", mark)->AddComponent<ui::Label>();
    // Binding again after the label was added makes it receive the name. Daily is named as
    // beginner here as well, in line with its plate.
    LevelMark* m = BindLevelMark(mark);
    UserStorage::SetCurStageType(ModeType::daily);
    m->Set();
    EXPECT_EQ(label->Text(), "Mode beginner");

    Node* bare = Node::Create("Bare", root);
    Node::Create("IconLevel", bare)->AddComponent<ui::Sprite>();
    // Both icons are required. This node has only IconLevel, so binding must refuse it and not
    // return a half-bound mark.
    EXPECT_THROW(BindLevelMark(bare), platform::layout::LayoutError);
    EXPECT_THROW(BindLevelMark(nullptr), std::exception);
}

}  // namespace
}  // namespace screens_test
