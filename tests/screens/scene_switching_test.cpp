// Switching screens behind the transition popup, and the two play screens.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/services/settings.h"
#include "play/global_data.h"
#include "screens/scene_play.h"
#include "screens_fixture.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Entries = std::vector<std::string>;

// Both times count from the request: kCovered is when the cover is complete and the screens
// switch, kEnded when the transition has closed. The uncover delay runs from the start of the
// transition, not from the end of the cover, which is why kCovered is not part of the sum.
constexpr double kCovered = kTransitionCoverSeconds;
constexpr double kEnded = kTransitionUncoverDelay + kTransitionUncoverSeconds;

class SceneSwitchTest : public ScreensTest {
protected:
    void SetUp() override {
        BuildPopups();
        BuildScenes();
        events.Clear();
    }
};

TEST_F(SceneSwitchTest, InitInitialisesAndHidesEveryScreenInIndexOrder) {
    // Six screens with two entries each. Entries 2i and 2i+1 belong to screen i, so a screen is
    // hidden before the next one is initialised; Option, at 4, has entries 8 and 9.
    ASSERT_EQ(initJournal.size(), 12u);
    for (int i = 0; i <= 5; ++i) {
        const std::string name(Korvo::EnumName(static_cast<SceneType>(i)));
        EXPECT_EQ(initJournal[2 * i], "Init " + name);
        EXPECT_EQ(initJournal[2 * i + 1], "Hide " + name);
        EXPECT_FALSE(scenes[i]->node()->ActiveSelf());
        EXPECT_FALSE(scenes[i]->uiRoot->ActiveSelf());
    }
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::none);
}

TEST_F(SceneSwitchTest, TheFirstSwitchShowsTheScreenWhenCoveredAndHasNothingToExit) {
    changer->ChangeTo(SceneType::title);
    EXPECT_TRUE(control->IsOpen(PopupType::transition));
    EXPECT_TRUE(control->IsBlocked());
    // The request opens the transition and blocks input at once, but the current screen stays none
    // until the cover is complete.
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::none);
    Wait(kCovered * 0.5);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::none);  // not covered yet
    EXPECT_TRUE(journal.empty());
    Wait(kCovered * 0.5);
    EXPECT_EQ(journal, (Entries{"Show title", "Enter title"}));
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::title);
    // With no screen before it there is nothing to exit or hide, which is why the journal starts
    // with Show.
    EXPECT_FALSE(changer->prevScene);
    EXPECT_TRUE(scenes[0]->node()->ActiveSelf());
    EXPECT_TRUE(scenes[0]->uiRoot->ActiveSelf());
    EXPECT_TRUE(control->IsOpen(PopupType::transition));  // still uncovering
    Wait(kEnded - kCovered);
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
    EXPECT_FALSE(control->IsBlocked());
    EXPECT_FALSE(Shown(PopupType::transition));
    // The transition's own close announces none: its Init keeps no type.
    EXPECT_EQ(events.entries, (Entries{"OpenPanel(7)", "ChangeScene(0)", "CloseEndPanel(-1)", "ClosePanel(7)"}));
}

TEST_F(SceneSwitchTest, ASwitchExitsAndHidesTheOldScreenBeforeShowingAndEnteringTheNew) {
    changer->ChangeTo(SceneType::title);
    Wait(kEnded);
    journal.clear();
    changer->ChangeTo(SceneType::Option);
    Wait(kEnded);
    EXPECT_EQ(journal, (Entries{"Exit title", "Hide title", "Show Option", "Enter Option"}));
    EXPECT_EQ(changer->prevScene.Get(), scenes[0]);
    EXPECT_EQ(changer->curScene.Get(), scenes[4]);
    EXPECT_FALSE(scenes[0]->node()->ActiveSelf());
    EXPECT_FALSE(scenes[0]->uiRoot->ActiveSelf());
}

TEST_F(SceneSwitchTest, OnlyTheFirstOfTwoRequestsInOneFrameIsCarriedOut) {
    changer->ChangeTo(SceneType::SelectLevel);
    // Dropped even though the first request has not changed the current screen yet.
    changer->ChangeTo(SceneType::Option);
    Wait(kEnded);
    EXPECT_EQ(journal, (Entries{"Show SelectLevel", "Enter SelectLevel"}));
    // Also while the transition runs: a request in the middle is dropped.
    journal.clear();
    changer->ChangeTo(SceneType::title);
    // Shortly after the cover: title is already current, but the transition has not closed, so the
    // request for Option is lost and not queued.
    Wait(kCovered + 0.05);
    changer->ChangeTo(SceneType::Option);
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::title);
    EXPECT_EQ(journal, (Entries{"Exit SelectLevel", "Hide SelectLevel", "Show title", "Enter title"}));
}

// Real frames are not all 1/60 s: a frame may cover the whole transition, or a stall may
// swallow the covered moment and the end together. The switch still happens, in order: the
// screen is covered, the screens switch, then the transition closes.
TEST_F(SceneSwitchTest, CoarseOrStalledFramesStillSwitchInOrder) {
    struct Case {
        const char* name;
        std::vector<double> frames;
    };
    const std::vector<Case> cases = {
        {"one 2 s frame", {2.0}},
        {"0.25 s frames", {0.25, 0.25, 0.25, 0.25}},
        {"0.3 s frames", {0.3, 0.3, 0.3}},
        {"a stall in the middle", {1.0 / 60, 1.0 / 60, 0.1, 1.5, 1.0 / 60}},
        {"a stall over cover end and uncover start", {0.2, 0.3, 0.3}},
        {"a stall right after the cover", {0.25, 0.6}},
    };
    // The cover's alpha at the moment the new screen announces itself.
    struct CoverProbe {
        ui::Sprite* cover = nullptr;
        std::vector<float> alphas;
        // Reads the cover when ChangeScene is announced, in the middle of a frame; looking after
        // the Step would miss it, since one frame may run the whole transition.
        void On(GameEventType e) {
            if (e == GameEventType::ChangeScene) alphas.push_back(cover->Alpha());
        }
    } probe;
    auto* transition = dynamic_cast<PanelTransition*>(Popup(PopupType::transition));
    ASSERT_NE(transition, nullptr);
    probe.cover = transition->tweenRoot->GetComponent<ui::Sprite>();
    ASSERT_NE(probe.cover, nullptr);
    // The bus gets the address of a local, so the matching Unsubscribe at the end has to run
    // before probe goes out of scope.
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&probe, &CoverProbe::On));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneType from = changer->GetCurSceneType();
        // Alternates between two screens so that each case is a real switch. The first starts from
        // none and goes to title, the next goes from title to Option.
        const SceneType to = from == SceneType::title ? SceneType::Option : SceneType::title;
        journal.clear();
        events.Clear();
        changer->ChangeTo(to);
        for (double dt : c.frames) engine.Step(dt);
        engine.Step();
        EXPECT_EQ(changer->GetCurSceneType(), to);
        EXPECT_FALSE(control->IsOpen(PopupType::transition));
        EXPECT_FALSE(Shown(PopupType::transition));
        EXPECT_FALSE(control->IsBlocked());
        Entries expectedJournal;
        if (from != SceneType::none) {
            const std::string old(Korvo::EnumName(from));
            expectedJournal = {"Exit " + old, "Hide " + old};
        }
        const std::string name(Korvo::EnumName(to));
        expectedJournal.push_back("Show " + name);
        expectedJournal.push_back("Enter " + name);
        EXPECT_EQ(journal, expectedJournal);
        const std::string changed = "ChangeScene(" + std::to_string(Korvo::ToInt(to)) + ")";
        EXPECT_EQ(events.entries, (Entries{"OpenPanel(7)", changed, "CloseEndPanel(-1)", "ClosePanel(7)"}));
        // One entry means ChangeScene came once, and 1.0 means the cover was fully opaque then,
        // even when a single frame of 2 s ran cover and uncover together.
        EXPECT_EQ(probe.alphas, (std::vector<float>{1.0f}));  // switched behind a full cover
        EXPECT_EQ(probe.cover->Alpha(), 0.0f);                 // and left clear
        probe.alphas.clear();
    }
    EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(&probe, &CoverProbe::On));
}

// A screen whose entry fails in such a long frame still leaves the transition closed.
class FailingScene : public TestScene {
public:
    // Thrown out of the switch itself, which in a long frame happens with the closing of the
    // transition still to come.
    void Enter() override { throw std::runtime_error("entry failed"); }
};

TEST_F(SceneSwitchTest, AFailingEntryInALongFrameStillClosesTheTransition) {
    auto* failing = Node::Create("Failing", root)->AddComponent<FailingScene>();
    failing->type = SceneType::Option;
    platform::LogCapture log;
    changer->ChangeTo(failing);
    // This one frame holds the cover, the entry and the end. The exception is caught and logged on
    // the way, or it would leave Step and fail the test.
    engine.Step(2.0);
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
    EXPECT_FALSE(control->IsBlocked());
    EXPECT_TRUE(log.Contains("entry failed"));
}

TEST_F(SceneSwitchTest, SwitchingToTheCurrentScreenEntersItAgain) {
    changer->ChangeTo(SceneType::title);
    Wait(kEnded);
    journal.clear();
    changer->ChangeTo(SceneType::title);
    Wait(kEnded);
    // A switch to the current screen is not cut short: the screen is left and hidden in full
    // before it is shown again.
    EXPECT_EQ(journal, (Entries{"Exit title", "Hide title", "Show title", "Enter title"}));
    // The screen becomes its own predecessor, so ChangeToPrev below leads to title again.
    EXPECT_EQ(changer->prevScene.Get(), scenes[0]);
    EXPECT_TRUE(scenes[0]->IsEntered());
    changer->ChangeToPrev();
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::title);
}

TEST_F(SceneSwitchTest, AScreenHearsTheBusOnlyWhileEntered) {
    changer->ChangeTo(SceneType::title);
    Wait(kEnded);
    EventBus::Dispatch(GameEventType::NextDay);
    changer->ChangeTo(SceneType::Option);
    Wait(kEnded);
    // Drops what title heard while it was entered, so that anything found below came after its
    // exit.
    scenes[0]->heard.clear();
    EventBus::Dispatch(GameEventType::NextDay);
    EXPECT_TRUE(scenes[0]->heard.empty());
    // NextDay went out twice, but Option was entered only for the second, so it has heard one.
    // Counting instead of comparing the list leaves room for other events it may have heard.
    EXPECT_EQ(std::count(scenes[4]->heard.begin(), scenes[4]->heard.end(), GameEventType::NextDay), 1);
}

TEST_F(SceneSwitchTest, ATypeWithoutAScreenRaises) {
    EXPECT_THROW(changer->ChangeTo(SceneType::none), platform::ArgumentOutOfRangeException);
    // The screens have the indices 0 to 5, so 6 is the first value past the end.
    EXPECT_THROW(changer->ChangeTo(static_cast<SceneType>(6)), platform::ArgumentOutOfRangeException);
    // The raise comes before the transition opens, so a refused request leaves no popup behind.
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
}

TEST_F(SceneSwitchTest, TheLobbyIsLoadedByName) {
    bool built = false;
    platform::SceneManager::Register(SceneChanger::LOBBY_SCENE, [&] { built = true; });
    SceneChanger::ChangeToLobby();
    EXPECT_TRUE(built);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "WL_Lobby");
    // The registered builder refers to the local built, so it must not outlive this test.
    platform::SceneManager::ClearRegistrations();
}

TEST_F(SceneSwitchTest, TheFacadeForwardsAndTheDefaultAnswersQuietly) {
    auto gm = ScreensGameManager::Current();
    gm->OpenLoading_DataSave();
    EXPECT_TRUE(control->IsOpen(PopupType::loadingSave));
    // The save popup is open yet does not block the screen; the plain loading popup does.
    EXPECT_FALSE(gm->IsScreenBlocked());
    gm->OpenLoading();
    EXPECT_TRUE(gm->IsScreenBlocked());
    EXPECT_EQ(gm->GetTopPopupType(), PopupType::loading);
    gm->CloseLoading();
    gm->CloseLoading_DataSave();
    EXPECT_FALSE(gm->IsPopupOpening());
    EXPECT_NE(gm->OpenPopupAs<PanelPlaceholder>(PopupType::notice), nullptr);
    // A second request for an open popup returns null, so callers have to check the result before
    // using it.
    EXPECT_EQ(gm->OpenPopupAs<PanelPlaceholder>(PopupType::notice), nullptr);  // already open
    gm->ClosePopup(PopupType::notice);
    Wait(kPlaceholderOpenSeconds);
    EXPECT_FALSE(Shown(PopupType::notice));
    gm->ChangeTo(SceneType::Option);
    Wait(kEnded);
    EXPECT_EQ(gm->GetCurSceneType(), SceneType::Option);

    // Without an installed manager Current still returns an object to call; the answers checked
    // here are null or none, and its ChangeTo opens no transition.
    ScreensGameManager::Install(nullptr);
    auto quiet = ScreensGameManager::Current();
    EXPECT_FALSE(ScreensGameManager::IsInstalled());
    EXPECT_EQ(quiet->OpenPopup(PopupType::notice), nullptr);
    EXPECT_EQ(quiet->GetTopPopupType(), PopupType::none);
    EXPECT_EQ(quiet->GetCurSceneType(), SceneType::none);
    quiet->ChangeTo(SceneType::title);
    EXPECT_FALSE(control->IsPopupOpening());
}

// The play-state switches store the stage and mode through the player store.
class SceneSwitchStoreTest : public SceneSwitchTest {
protected:
    // Runs before SetUp, so the popups and screens are built on the fresh folder. The folder is
    // chosen first, so that the entry below is written there and not into the preferences used
    // until then.
    SceneSwitchStoreTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvo-screens-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer, and pattern
        // holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        platform::PlayerPrefs::UseFolder(folder);
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
        UserStorage::ResetForTesting();
        GlobalData::ResetForTesting();
    }
    ~SceneSwitchStoreTest() override {
        // The stores are reset while the folder still exists, and the folder goes last. With the
        // error_code form remove_all does not throw on a filesystem error, which inside a
        // destructor would end the program.
        UserStorage::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        GlobalData::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    // In force for the whole constructor and destructor bodies, since members are built before the
    // one and destroyed after the other.
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "Tk4Hq8Wz1Lp6Rn3Vc9Xb2Md7"};
};

TEST_F(SceneSwitchStoreTest, TheStageSwitchesWriteThePlayStateThenSwitch) {
    changer->ChangeToSelectStage(Korvo::ModeType::master);
    EXPECT_EQ(GlobalData::CurStageType(), Korvo::ModeType::master);
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::SelectStage);

    changer->ChangeToGame(7);
    EXPECT_EQ(GlobalData::CurStageID(), 7);
    // The player store gets the mode chosen earlier only with the switch to the game:
    // ChangeToSelectStage alone sets just the global one, as the next test shows.
    EXPECT_EQ(UserStorage::CurStageType(), Korvo::ModeType::master);
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::Game);

    changer->ChangeToDailyPuzzle();
    EXPECT_EQ(GlobalData::CurStageType(), Korvo::ModeType::daily);
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::DailyPuzzle);
}

TEST_F(SceneSwitchStoreTest, ADroppedStageSwitchLeavesThePlayStateAlone) {
    changer->ChangeToSelectStage(Korvo::ModeType::master);
    // Must not write the 9: the state would then belong to a screen that does not open. The
    // current stage ID stays at its reset value 0.
    changer->ChangeToGame(9);  // same frame: dropped whole
    changer->ChangeToSelectStage(Korvo::ModeType::ultimate);
    changer->ChangeToDailyPuzzle();
    EXPECT_EQ(GlobalData::CurStageType(), Korvo::ModeType::master);
    EXPECT_EQ(GlobalData::CurStageID(), 0);
    EXPECT_EQ(UserStorage::CurStageType(), Korvo::ModeType::beginner);  // never written
    Wait(kEnded);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::SelectStage);
}

// --- the play screens ---

class BoardTouchRecorder : public ScreensPlay {
public:
    void InitController(SceneType screen, Node*) override { calls.push_back("Init " + Name(screen)); }
    void EnterController(SceneType screen) override { calls.push_back("Enter " + Name(screen)); }
    void ExitController(SceneType screen) override { calls.push_back("Exit " + Name(screen)); }
    void SetBoardTouch(bool on) override {
        touch = on;
        ++touchCalls;
    }
    static std::string Name(SceneType s) { return std::string(Korvo::EnumName(s)); }
    std::vector<std::string> calls;
    // Empty until the first call, so a board that was never told anything compares unequal to both
    // true and false.
    std::optional<bool> touch;
    int touchCalls = 0;
};

class SleepRecorder : public ScreensDevice {
public:
    void SetSleepTimeoutToSystemSetting() override { calls.push_back("system"); }
    void SetNeverSleep() override { calls.push_back("never"); }
    std::vector<std::string> calls;
};

class PlayScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        BuildPopups();
        Node* screens = Node::Create("Screens", root);
        changer = screens->AddComponent<SceneChanger>();
        for (int i = 0; i <= 5; ++i) {
            Node* n = Node::Create("Scene" + std::to_string(i), screens);
            SceneBase* s = nullptr;
            // Positions 3 and 5 get the real play screens and the rest the recording test screens.
            // Each screen has to sit at the position of its SceneType value, so the order of
            // adding matters.
            if (i == 3)
                s = game = n->AddComponent<SceneGame>();
            else if (i == 5)
                s = daily = n->AddComponent<SceneDailyPuzzle>();
            else {
                auto* t = n->AddComponent<TestScene>();
                t->type = static_cast<SceneType>(i);
                s = t;
            }
            changer->scenes.emplace_back(s);
        }
        changer->Init();
        InstallFacade();
        changer->ChangeTo(SceneType::title);
        Wait(kEnded);
        events.Clear();
    }

    void EnterGame() {
        changer->ChangeTo(SceneType::Game);
        Wait(kEnded);
        // One frame more with the transition closed, because the board's touch state is set per
        // frame and an open popup keeps it off.
        engine.Step();
    }

    // Recorders and guards are members so that they are in place before SetUp, where the screens'
    // Init already calls the play seam. Each recorder is declared before the guard initialised
    // from it.
    std::shared_ptr<BoardTouchRecorder> play = std::make_shared<BoardTouchRecorder>();
    ScopedScreensSeam<ScreensPlay> playGuard{play};
    std::shared_ptr<SleepRecorder> sleep = std::make_shared<SleepRecorder>();
    ScopedScreensSeam<ScreensDevice> sleepGuard{sleep};
    SceneGame* game = nullptr;
    SceneDailyPuzzle* daily = nullptr;
};

TEST_F(PlayScreenTest, ThePlayScreensDriveTheirControllersAndTheScreenSleep) {
    EXPECT_EQ(play->calls, (Entries{"Init Game", "Init DailyPuzzle"}));
    play->calls.clear();
    sleep->calls.clear();
    EnterGame();
    EXPECT_TRUE(game->enter);
    EXPECT_EQ(play->calls, (Entries{"Enter Game"}));
    // The last call counts: the screen is kept awake during play.
    EXPECT_EQ(sleep->calls, (Entries{"system", "never"}));
    EXPECT_EQ(events.entries, (Entries{"OpenPanel(7)", "ChangeScene(3)", "CloseEndPanel(-1)", "ClosePanel(7)"}));

    // Leaving play returns the blocks and removes the coins, whatever popup is open.
    control->Open(PopupType::pause);
    changer->ChangeTo(SceneType::DailyPuzzle);
    Wait(kEnded);
    EXPECT_FALSE(game->enter);
    EXPECT_TRUE(daily->enter);
    EXPECT_EQ(facade->clearBlocks, 1);
    EXPECT_EQ(facade->clearCoins, 1);
    EXPECT_EQ(play->calls, (Entries{"Enter Game", "Exit Game", "Enter DailyPuzzle"}));
    changer->ChangeTo(SceneType::title);
    Wait(kEnded);
    EXPECT_EQ(facade->clearBlocks, 2);
    EXPECT_EQ(facade->clearCoins, 2);
}

TEST_F(PlayScreenTest, TheBoardTakesTouchesExactlyWhenNoPopupIsOpen) {
    EXPECT_EQ(play->touchCalls, 0);  // no play screen shown
    EnterGame();
    EXPECT_EQ(play->touch, true);
    control->Open(PopupType::pause);
    engine.Step();
    EXPECT_EQ(play->touch, false);
    control->Close(PopupType::pause, false);
    EXPECT_EQ(play->touch, false);  // until the next frame
    engine.Step();
    EXPECT_EQ(play->touch, true);
    // Loading popups count as well.
    control->OpenLoading_Save();
    engine.Step();
    EXPECT_EQ(play->touch, false);
    control->CloseLoading_Save();
    engine.Step();
    EXPECT_EQ(play->touch, true);
}

TEST_F(PlayScreenTest, ATutorialOverlayKeepsTheBoardOffUntilItEnds) {
    EnterGame();
    EventBus::Dispatch(GameEventType::Tutorial_Start);
    EXPECT_EQ(play->touch, false);
    // The dispatch alone turned the board off. No popup is open, so without the tutorial flag
    // these frames would turn it on again.
    engine.Steps(3);
    EXPECT_EQ(play->touch, false);
    EXPECT_TRUE(game->tutorial);
    EventBus::Dispatch(GameEventType::Tutorial_End);
    engine.Step();
    EXPECT_EQ(play->touch, true);
}

TEST_F(PlayScreenTest, TheDailyScreenGatesTheBoardTheSameWayWithoutTutorials) {
    changer->ChangeTo(SceneType::DailyPuzzle);
    Wait(kEnded);
    engine.Step();
    EXPECT_EQ(play->touch, true);
    // The daily screen does not react to the tutorial event, so its board stays on until a popup
    // opens.
    EventBus::Dispatch(GameEventType::Tutorial_Start);
    engine.Step();
    EXPECT_EQ(play->touch, true);
    control->Open(PopupType::pauseDailyPuzzle);
    engine.Step();
    EXPECT_EQ(play->touch, false);
}

TEST_F(PlayScreenTest, ComingBackFromAPauseAnnouncesTheResumeOnlyDuringPlay) {
    int resumes = 0;
    struct Counter {
        int* n;
        void On(GameEventType e) {
            if (e == GameEventType::ApplicationResume) ++*n;
        }
    } counter{&resumes};
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&counter, &Counter::On));
    platform::Application::NotifyPause(true);
    platform::Application::NotifyPause(false);
    EXPECT_EQ(resumes, 0);  // on the title screen
    EnterGame();
    platform::Application::NotifyPause(true);
    EXPECT_EQ(resumes, 0);  // going into the pause does nothing
    platform::Application::NotifyPause(false);
    EXPECT_EQ(resumes, 1);
    // counter is a local, so it has to leave the bus before the test ends.
    EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(&counter, &Counter::On));
}

}  // namespace
}  // namespace screens_test
