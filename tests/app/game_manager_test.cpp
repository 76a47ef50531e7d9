// The game manager: start-up (the puzzle database copy, the list of old modes, the stored data
// version), the facade's rules, the after-clear chains, the ad guard, the reward rolls, the
// date watch, the pause popup of the back key, and the seams it installs.
#include <deque>
#include <optional>

#include "app/game_manager_fixture.h"
#include "app/seam_states.h"
#include "foundation/game_clock.h"
#include "foundation/timer.h"
#include "platform/audio/audio.h"
#include "platform/services/local_notifications.h"
#include "platform/engine/input.h"
#include "platform/ui/localization.h"
#include "screens/back_button_control.h"
#include "screens/clear_popup_seams.h"
#include "screens/panel_notices.h"
#include "services/notification_control.h"
#include "services/ntp_date_time.h"

namespace app_test {
namespace {

// Keeps the order and any duplicates of the list, so comparing two results also compares the order
// in which the modes are stored.
std::vector<int> ModeNumbers(const std::vector<ModeType>& modes) {
    std::vector<int> out;
    for (ModeType m : modes) out.push_back(Korvo::ToInt(m));
    return out;
}

// --- start-up ---------------------------------------------------------------------------------

struct LaunchCase {
    const char* name;
    // With 0 the test skips SetBundleVersion altogether, so start-up finds the storage as the
    // fixture left it and the listener later reads back 0.
    int storedVersion;            // 0: nothing stored (first launch)
    std::vector<ModeType> storedList;
    bool expectDbReplaced;
    std::vector<ModeType> expectList;
};

class LaunchTest : public GameManagerTest, public ::testing::WithParamInterface<LaunchCase> {};

// The local database copy an earlier build left: the shipped one with a single beginner stage.
void WriteOldLocalCopy(const fs::path& packaged, const fs::path& file) {
    fs::copy_file(packaged, file, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    puzzledb_test::ExecSql(db, "DELETE FROM puzzles WHERE mode = 0 AND stage_id > (SELECT MIN(stage_id) FROM puzzles WHERE mode = 0)");
    sqlite3_close(db);
}

TEST_P(LaunchTest, TheDatabaseCopyTheOldModesAndTheStoredVersion) {
    const LaunchCase& c = GetParam();
    // All that start-up reads, the version, the list and the local database file, has to be in
    // place before StartUp runs. The listener is subscribed before it as well, because the list is
    // written during start-up.
    if (c.storedVersion != 0) UserStorage::SetBundleVersion(c.storedVersion);
    if (!c.storedList.empty()) UserStorage::SetOldModes(c.storedList);
    WriteOldLocalCopy(PackagedDb(), LocalDb());
    // The stored version at the moment the list is written: still the previous build's.
    std::vector<int> versionWhenListChanged;
    // The delegate is bound to an object and a member function, and a local struct cannot reach
    // the variables of the test around it, so the result vector is handed over as a pointer.
    struct Listener {
        std::vector<int>* out;
        void On(GameEventType e) {
            if (e == GameEventType::ChangeOldModes) out->push_back(UserStorage::BundleVersion());
        }
    } listener{&versionWhenListChanged};
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&listener, &Listener::On));

    StartUp();

    const int packagedBeginner = TablePuzzle::instance()->GetPuzzelCount(ModeType::beginner);
    if (c.expectDbReplaced) {
        EXPECT_GT(packagedBeginner, 1) << "the shipped database replaces the old copy";
    } else {
        EXPECT_EQ(packagedBeginner, 1) << "the old copy stays";
    }
    EXPECT_EQ(ModeNumbers(UserStorage::OldModes()), ModeNumbers(c.expectList));
    EXPECT_EQ(UserStorage::BundleVersion(), 7);
    // The change event is expected only where the list really changes. FirstLaunch goes from an
    // empty list to all modes and gives one event that sees version 0; NewBuildWithoutList gives
    // one that sees 3. NewBuildWithList ends with the list it began with and gives none.
    const bool listWritten = c.expectList != c.storedList;
    if (listWritten) {
        // The list must be written before the new version. If 7 were stored first and the game
        // ended between the two writes, the next launch would look like the SameBuild case, which
        // leaves an empty list empty.
        EXPECT_EQ(versionWhenListChanged, std::vector<int>{c.storedVersion});
    } else {
        EXPECT_TRUE(versionWhenListChanged.empty());
    }
}

// Two modes only, far fewer than either built-in list, so a start-up that overwrote a stored list
// with a default one would show up in the comparison.
const std::vector<ModeType> kOldList = {ModeType::beginner, ModeType::paris};

// The five rows cross the stored version (none, the running 7, an older 3) with an empty or a
// filled list. The database is replaced whenever the version is not 7, while the list is filled
// only when it was empty and the version differs. The row names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchTest,
    ::testing::Values(LaunchCase{"FirstLaunch", 0, {}, true, GameManager::AllModes()},
                      LaunchCase{"SameBuild", 7, {}, false, {}},
                      LaunchCase{"SameBuildWithList", 7, kOldList, false, kOldList},
                      LaunchCase{"NewBuildWithoutList", 3, {}, true, GameManager::ModesBeforeModeList()},
                      LaunchCase{"NewBuildWithList", 3, kOldList, true, kOldList}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameManagerModeLists, AreTheModesOfTheirReleases) {
    // The older list has 23 modes, 5 + 9 + 9, against 40 in the full one. It is not made of
    // unbroken ranges: 109 and 110 are absent although 111 is there, so it has to be kept as a
    // list and cannot be replaced by upper limits.
    EXPECT_EQ(GameManager::AllModes().size(), 5u + 17u + 18u);
    EXPECT_EQ(ModeNumbers(GameManager::ModesBeforeModeList()),
              (std::vector<int>{0, 1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 111, 1001, 1002, 1003, 1004,
                                1005, 1006, 1007, 1008, 1009}));
}

TEST_F(GameManagerTest, StartUpAddsTheBackKeyAndTheDefaultCharacterAndShowsTheTitle) {
    // BuildScene is used here in place of StartUp so that the test can look at the state right
    // after the very first frame. The scene type is checked only after another second has run.
    BuildScene();
    engine.Step();  // the scene's start: Init, then the title
    EXPECT_TRUE(gm->backButtonControl);
    EXPECT_EQ(UserStorage::MyPlayers(), std::vector<std::int32_t>{0});
    EXPECT_EQ(GlobalData::BlockTheme(), Korvo::BlockTheme::theme_001);
    RunFor(1.0);
    EXPECT_EQ(gm->GetCurSceneType(), SceneType::title);
}

// --- facade rules -----------------------------------------------------------------------------

TEST(GameManagerLevelModes, AreTheFiveLevelsOnly) {
    for (int m : {0, 1, 2, 3, 4}) EXPECT_TRUE(GameManager::IsLevelMode(static_cast<ModeType>(m))) << m;
    // Both borders are covered: -1 and 5 lie directly outside the range 0 to 4. The others come
    // from the higher number groups. The value is streamed into the message because a failure
    // inside the loop would not tell which mode it was.
    for (int m : {-1, 5, 101, 117, 1001, 1018}) EXPECT_FALSE(GameManager::IsLevelMode(static_cast<ModeType>(m))) << m;
}

TEST_F(GameManagerTest, TheRandomCharacterIsRedrawnOnlyWhenMoreThanOneIsOwned) {
    StartUp();
    // The value -1 selects the random character, while 0 and above name a chosen one. The random
    // setting stays in force through both parts below, and only the number of owned characters
    // changes.
    UserStorage::SetCurPlayer(-1);
    platform::Handle<platform::Node> first = gm->GetPlayerBlock();
    platform::Handle<platform::Node> again = gm->GetPlayerBlock();
    EXPECT_TRUE(first.Alive());
    EXPECT_EQ(first, again) << "one character owned: the block stays";

    UserStorage::SetMyPlayers({0, 1});
    platform::Handle<platform::Node> redrawn = gm->GetPlayerBlock();
    EXPECT_NE(redrawn, first);
    // The comparison is between nodes, not characters. With two owned characters a draw may pick
    // the same one again, so the block has to be a new node on every call for this to hold
    // whichever character comes up.
    EXPECT_NE(gm->GetPlayerBlock(), redrawn) << "every puzzle draws anew";

    UserStorage::SetCurPlayer(0);
    platform::Handle<platform::Node> chosen = gm->GetPlayerBlock();
    EXPECT_EQ(gm->GetPlayerBlock(), chosen) << "a chosen character is never redrawn";
}

TEST_F(GameManagerTest, TheNoticeShowsItsTextOnceAndDropsASecond) {
    // The second request comes while the first notice is still open, and its text is dropped
    // without touching the one on screen. Callers that need a new text shown must close the open
    // notice first, as the cloud test below does between its two cases.
    StartUp();
    gm->OpenNotice("first");
    gm->OpenNotice("second");
    auto* notice = dynamic_cast<PanelNotice*>(gm->GetOpeningPopup(PopupType::notice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->lblMsg->Text(), "first");
}

TEST_F(GameManagerTest, AReminderThatFallsDueWhileTheGameRunsShowsItsTextInTheNoticeOnce) {
    // The clock starts one second before the reminder. Thirty frames of 1/60 s bring it to
    // 13:59:59.5, when nothing may show; the first long stall carries it to 14:00:00.25, past the
    // due time, and the second gives the notice another frame to appear.
    auto device = std::make_shared<platform::FakeDeviceClock>(platform::DateTime(2026, 3, 1, 13, 59, 59, platform::DateTimeKind::Utc));
    platform::ScopedDeviceClock deviceGuard(device);
    // The notification state is static and outlives a test, so it is emptied at both ends. The
    // reset at the start also covers an earlier test that stopped at a failed assertion before
    // reaching its own reset.
    platform::LocalNotifications::ResetForTesting();
    StartUp();
    platform::LocalNotifications::Schedule(NotificationControl::CreateNotification(
        "Come back", platform::DateTime(2026, 3, 1, 14, 0, 0), platform::NotificationRepeat::None));
    // Moves the device clock and the game by the same amount, the clock first, so that the frame
    // already sees the new time.
    const auto stall = [&](double seconds) {
        device->Advance(platform::TimeSpan::FromSeconds(seconds));
        engine.Step(seconds);
    };
    for (int i = 0; i < 30; ++i) stall(1.0 / 60.0);
    EXPECT_FALSE(IsOpen(PopupType::notice));
    stall(0.75);
    stall(0.75);
    auto* notice = dynamic_cast<PanelNotice*>(gm->GetOpeningPopup(PopupType::notice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->lblMsg->Text(), "Come back");
    gm->ClosePopupWithoutTween(PopupType::notice);
    // Another 7.5 seconds pass after the notice was closed. The reminder must neither open it
    // again nor be delivered a second time, so the delivered list still holds one entry.
    for (int i = 0; i < 10; ++i) stall(0.75);
    EXPECT_FALSE(IsOpen(PopupType::notice));
    EXPECT_EQ(platform::LocalNotifications::Delivered().size(), 1u);
    platform::LocalNotifications::ResetForTesting();
}

// --- after-clear chain ------------------------------------------------------------------------

class ChainTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        // The thresholds count total stars: 30 opens level 1, 90 level 2, 180 level 3 and 300
        // level 4. Tests choose their star totals against these numbers, so 100 stars reach level
        // 2 and no further.
        gm->starCountForLevelup = {30, 90, 180, 300};
        GlobalData::SetCurStageType(ModeType::beginner);
        UserStorage::SetCurStageType(ModeType::beginner);
        // The stage number is held both in GlobalData and in the controller, and the tests set the
        // two together. A test that changes only one of them would run the chain with two
        // different stages.
        GlobalData::SetCurStageID(1);
        controller->curStageID = 1;
        // These two switches keep the all-cleared popup and the stage reward popup out of the
        // chain. Tests about either of them turn the switch back on before the clear is handled.
        controller->noClearedStage = false;
        controller->canReceiveReward = false;
    }
    // The characters the clear won are announced one popup at a time before the chain goes on.
    int CloseAnnouncements() {
        int closed = 0;
        // Closing one announcement opens the next within the same call, so the loop needs no
        // frames. The limit of 200 ends it if the popups never ran out; the popup would then still
        // be open and the caller's later checks would fail.
        for (; closed < 200 && IsOpen(PopupType::playerReward); ++closed) gm->ClosePopupWithoutTween(PopupType::playerReward);
        return closed;
    }
};

TEST_F(ChainTest, AClearWithNothingToAnnounceOpensTheClearPopupInTheSameFrame) {
    // No frame is run between the clear and the checks, so the whole chain up to the clear popup
    // has to run through inside this one call when no popup holds it up.
    gm->HandleClearStage(GameClearResult::good);
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "clearPopup"}));
    EXPECT_TRUE(IsOpen(PopupType::clear));
    EXPECT_EQ(gm->GetTopPopupType(), PopupType::clear);
}

TEST_F(ChainTest, TwoLevelsOpenedAtOnceShowOnePopupForTheHigher) {
    std::vector<int> openLevelEvents;
    struct Listener {
        std::vector<int>* out;
        void On(GameEventType e, const EventParam& p) {
            // The payload is read only after the event type has matched, because the same bus
            // carries events whose parameter holds another type.
            if (e == GameEventType::OpenLevel) out->push_back(p.As<int>());
        }
    } listener{&openLevelEvents};
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(&listener, &Listener::On));
    UserStorage::SetTotalStar(100);

    gm->HandleClearStage(GameClearResult::great);

    EXPECT_EQ(UserStorage::OpenLevel(), 2);
    // The event carries a number one higher than the stored level: passing 30 and 90 stars opens
    // levels 1 and 2, which are announced as 2 and 3, while OpenLevel ends at 2.
    EXPECT_EQ(openLevelEvents, (std::vector<int>{2, 3})) << "unlocked in ascending order";
    EXPECT_TRUE(IsOpen(PopupType::levelUp));
    // Nothing of the chain may run before the level-up popup closes. From there the order is
    // announcements, the reward step, the review question and at last the clear popup, each step
    // started by the closing of the popup before it.
    EXPECT_TRUE(journal.empty()) << "the chain waits for the level-up popup";
    gm->ClosePopupWithoutTween(PopupType::levelUp);
    EXPECT_FALSE(IsOpen(PopupType::levelUp));
    EXPECT_GT(CloseAnnouncements(), 0) << "the characters of the opened levels";
    // The first characters won bring the review question; the chain goes on once it closes.
    EXPECT_EQ(journal, (std::vector<std::string>{"reward"}));
    ASSERT_TRUE(IsOpen(PopupType::Review));
    gm->ClosePopupWithoutTween(PopupType::Review);
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "clearPopup"}));
    EXPECT_TRUE(IsOpen(PopupType::clear));
}

TEST_F(ChainTest, WithEveryLevelOpenNoLevelPopupOpensWhateverTheStars) {
    UserStorage::SetOpenLevel(4);
    UserStorage::SetTotalStar(100000);
    int ends = 0;
    // The callback is what carries the chain on, so it has to run exactly once even though no
    // popup opens. With no call the chain would stop here, and with two the steps after it would
    // run twice.
    gm->HandleLevelOpen([&] { ++ends; });
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(IsOpen(PopupType::levelUp));
    EXPECT_EQ(UserStorage::OpenLevel(), 4);
}

TEST_F(ChainTest, AFifthThresholdNeverOpensTheDailyMode) {
    // 100 stars pass all five thresholds, yet the stored level stops at 4, the highest number
    // IsLevelMode accepts. The length of the threshold list therefore must not decide how many
    // levels can open.
    gm->starCountForLevelup = {1, 2, 3, 4, 5};
    UserStorage::SetTotalStar(100);
    gm->HandleLevelOpen([] {});
    EXPECT_EQ(UserStorage::OpenLevel(), 4);
}

TEST_F(ChainTest, TheFirstClearOfAModesLastStageShowsAllClearedFirst) {
    // The last stage is read from the shipped table, so the test holds when stages are added. It
    // takes both conditions together, the last stage of the mode and a stage not cleared before,
    // to bring the all-cleared popup.
    const std::int32_t last = TablePuzzle::instance()->GetEndStageID(ModeType::beginner);
    GlobalData::SetCurStageID(last);
    controller->curStageID = last;
    controller->noClearedStage = true;

    gm->HandleClearStage(GameClearResult::good);
    EXPECT_TRUE(IsOpen(PopupType::StageAllClear));
    EXPECT_FALSE(IsOpen(PopupType::clear));
    gm->ClosePopupWithoutTween(PopupType::StageAllClear);
    EXPECT_TRUE(IsOpen(PopupType::clear));
}

TEST_F(ChainTest, TheStarWheelOpensAtTwentyBankedStarsBeforeTheResultAndBankStep) {
    UserStorage::SetStarForReward(20);
    gm->HandleClearStage(GameClearResult::perfect);
    ASSERT_TRUE(IsOpen(PopupType::clear));
    // The wheel opens only when the clear popup's act has played, which takes frames. The limit of
    // 600 turns a chain that never gets there into a failed assertion in place of an endless loop.
    for (int i = 0; i < 600 && !IsOpen(PopupType::starReward); ++i) engine.Step();
    ASSERT_TRUE(IsOpen(PopupType::starReward)) << "the wheel opens at the clear popup's opening-act end";
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "clearPopup"})) << "the bank step waits for the wheel";
    gm->ClosePopupWithoutTween(PopupType::starReward);
    // The stars are spent by the prize and not by the opening of the wheel. Closing it early
    // leaves all 20 banked, and the chain still has to go on to the result step.
    EXPECT_EQ(UserStorage::StarForReward(), 20) << "left before its prize, the wheel spends no stars";
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "clearPopup", "result"}));
    EXPECT_TRUE(IsOpen(PopupType::clear)) << "the clear popup stays open below";
}

TEST_F(ChainTest, BelowTwentyBankedStarsTheResultStepFollowsTheActDirectly) {
    // One star below the limit of 20. The loop waits for the third journal entry and not for a
    // popup, since here the result step has to come with no wheel in between.
    UserStorage::SetStarForReward(19);
    gm->HandleClearStage(GameClearResult::perfect);
    for (int i = 0; i < 600 && journal.size() < 3; ++i) engine.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"reward", "clearPopup", "result"}));
    EXPECT_FALSE(IsOpen(PopupType::starReward));
}

TEST_F(ChainTest, TheDailyChainHasNoLevelReviewWheelOrBank) {
    // Both totals are chosen to tempt the chain: 1000 stars pass every level threshold and 40
    // banked stars would be enough for the wheel. The level has to stay 0 and the bank 40.
    UserStorage::SetTotalStar(1000);
    UserStorage::SetStarForReward(40);
    gm->HandleClearDailyPuzzle();
    EXPECT_GT(CloseAnnouncements(), 0) << "the characters the stars won";
    EXPECT_EQ(journal, (std::vector<std::string>{"dailyReward", "dailyClearPopup"}));
    ASSERT_TRUE(daily->pendingClearEnd);
    daily->pendingClearEnd();
    EXPECT_EQ(journal, (std::vector<std::string>{"dailyReward", "dailyClearPopup", "dailyResult"}));
    EXPECT_EQ(UserStorage::OpenLevel(), 0);
    EXPECT_FALSE(IsOpen(PopupType::levelUp));
    EXPECT_FALSE(IsOpen(PopupType::starReward));
    EXPECT_EQ(UserStorage::StarForReward(), 40);
}

// The clear record credits the stage's reward; the after-clear chain's popup shows it.
TEST_F(ChainTest, TheStageRewardIsCreditedWithTheClearAndShownByThePopup) {
    // Beginner stages with a table reward: the first one found.
    std::int32_t stage = 0, reward = 0;
    const std::int32_t end = TablePuzzle::instance()->GetEndStageID(ModeType::beginner);
    // The loop condition is tested before the next id is taken, so stage still names the rewarded
    // stage when the loop ends. With no rewarded stage in the table reward stays 0 and the
    // assertion below stops the test.
    for (std::int32_t id = TablePuzzle::instance()->GetStartStageId(ModeType::beginner); id <= end && reward == 0; ++id) {
        reward = TablePuzzle::instance()->GetRewardNum(ModeType::beginner, id);
        stage = id;
    }
    ASSERT_NE(reward, 0) << "the shipped table has rewarded stages";
    GlobalData::SetCurStageID(stage);
    controller->curStageID = stage;
    controller->canReceiveReward = true;
    const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();

    controller->UpdateClearRecord();
    // The sign of the table value picks the currency: a positive number pays hints and a negative
    // one pays its absolute value in coins. A value of -5 would raise the coins by 5, which is why
    // reward is subtracted here.
    if (reward > 0) {
        EXPECT_EQ(UserStorage::Hint(), hints + reward);
    } else {
        EXPECT_EQ(UserStorage::Coin(), coins - reward);
    }
    gm->HandleClearStage(GameClearResult::good);
    ASSERT_TRUE(IsOpen(PopupType::hintStageReward));
    auto* shown = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rewardNum, reward > 0 ? reward : -reward);
    // The sum of hints and coins covers both currencies with one check, as the reward went to just
    // one of them. It is compared again after the popup has closed, since a second payment could
    // come at either point.
    EXPECT_EQ(UserStorage::Hint() + UserStorage::Coin(), hints + coins + (reward > 0 ? reward : -reward))
        << "showing pays nothing more";
    EXPECT_FALSE(IsOpen(PopupType::clear));
    auto* panel = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
    ASSERT_NE(panel, nullptr);
    RunFor(3.0);  // the popup's act, then its own timer closes it
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
    EXPECT_TRUE(IsOpen(PopupType::clear));
    EXPECT_EQ(UserStorage::Hint() + UserStorage::Coin(), hints + coins + (reward > 0 ? reward : -reward))
        << "closing pays nothing more";
}

// --- ad guard ---------------------------------------------------------------------------------

class AdGuardTest : public GameManagerTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the simulated client is already
    // installed when StartUp and the ad manager's Init run. The derived fixtures differ only in
    // the load and play times they pass in.
    explicit AdGuardTest(double loadSeconds, double playSeconds = 1.0) {
        platform::SimulatedAdOptions o = adstest::PumpedOptions();
        o.timings.load = loadSeconds;
        o.timings.play = playSeconds;
        adClient = std::make_shared<platform::SimulatedAdClient>(o);
        platform::AdClient::Install(adClient);
    }
    void SetUp() override {
        StartUp();
        AdsManager* ads = AdsManager::instance();
        ads->Init(adstest::TestOptions(), true, false, [ads](bool) { ads->waitInitialized = false; });
        RunFor(1.0);
        ASSERT_TRUE(ads->isInited());
        // The tests need a video that is still loading. One second is enough for the simulated
        // initialisation but shorter than both load times in use, 4 and 30 seconds, so a fixture
        // with a much shorter load would fail here.
        ASSERT_FALSE(ads->IsLoadedVideo());
    }
    // A rewarded video as the offers ask for one: the guard, then the video.
    void AskForVideo() {
        gm->RegistAdsCallbacks(false);
        AdsManager::instance()->ShowRewardVideo([this] { ++rewards; });
    }
    static float Bgm() { return platform::Audio::CategoryVolume("BGM"); }
    int rewards = 0;
};

class SlowOpeningAd : public AdGuardTest {
protected:
    // The load takes 4 seconds, just inside the five-second limit, and the ad plays for 5. Second
    // 6 therefore falls within the play and second 12 after its end, which are the two moments the
    // test looks at.
    SlowOpeningAd() : AdGuardTest(4.0, 5.0) {}
};

TEST_F(SlowOpeningAd, OpeningAtFourSecondsIsNotGivenUp) {
    AskForVideo();
    EXPECT_TRUE(IsOpen(PopupType::loading));
    EXPECT_EQ(Bgm(), 0.0f);
    RunFor(6.0);  // past the give-up time, the ad still playing
    EXPECT_TRUE(IsOpen(PopupType::loading));
    EXPECT_EQ(Bgm(), 0.0f);
    EXPECT_TRUE(AdsManager::instance()->HasPendingReward());
    RunFor(6.0);  // the ad has ended
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(IsOpen(PopupType::loading));
    EXPECT_EQ(Bgm(), 1.0f);
}

class NeverOpeningAd : public AdGuardTest {
protected:
    NeverOpeningAd() : AdGuardTest(30.0) {}
};

TEST_F(NeverOpeningAd, IsGivenUpAfterFiveSeconds) {
    AskForVideo();
    // The checks at 4.9 and 5.1 seconds close in on the limit from both sides. The 30 seconds
    // after that let the slow load finish, to show that the reward callback was dropped together
    // with the popup.
    RunFor(4.9);
    EXPECT_TRUE(IsOpen(PopupType::loading));
    RunFor(0.2);
    EXPECT_FALSE(IsOpen(PopupType::loading));
    EXPECT_EQ(Bgm(), 1.0f);
    EXPECT_FALSE(AdsManager::instance()->HasPendingReward());
    EXPECT_FALSE(AdsManager::instance()->HasVideo());
    RunFor(30.0);
    EXPECT_EQ(rewards, 0) << "a video loaded later pays nothing";
}

TEST_F(NeverOpeningAd, AStalledFrameGivesUpOnce) {
    AskForVideo();
    // One 7-second frame jumps over the whole limit at once. The ordinary frame after it must
    // leave the popup closed and the sound back on.
    engine.Step(7.0);
    engine.Step();
    EXPECT_FALSE(IsOpen(PopupType::loading));
    EXPECT_EQ(Bgm(), 1.0f);
}

TEST_F(NeverOpeningAd, ASecondRequestStopsTheFirstTimer) {
    AskForVideo();
    RunFor(3.0);
    AskForVideo();
    // The requests come at 0 and 3 seconds. At 5.5 the first limit of 5 has passed but the second
    // runs until 8, so the popup must still be open; at 8.1 it must be gone. A first timer left
    // running would drop the second ad at 5.
    RunFor(2.5);  // the first request's give-up time has passed
    EXPECT_TRUE(IsOpen(PopupType::loading));
    EXPECT_TRUE(AdsManager::instance()->HasPendingReward()) << "the second ad is not dropped";
    RunFor(2.6);  // five seconds after the second try step
    EXPECT_FALSE(IsOpen(PopupType::loading));
    EXPECT_FALSE(AdsManager::instance()->HasPendingReward());
}

TEST_F(GameManagerTest, TheStoredSoundSwitchesComeBackAfterAnAd) {
    StartUp();
    UserStorage::SetSFX(false);
    gm->MuteAllSound();
    EXPECT_EQ(platform::Audio::CategoryVolume("BGM"), 0.0f);
    // Resuming goes by the stored switches and does not set everything to full: the music returns
    // to 1 while the effects, switched off before the ad, stay at 0.
    gm->ResumeSound();
    EXPECT_EQ(platform::Audio::CategoryVolume("BGM"), 1.0f);
    EXPECT_EQ(platform::Audio::CategoryVolume("SFX"), 0.0f);
}

// --- reward rolls -----------------------------------------------------------------------------

class RewardRollTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        // Replaces the random source by a queue and records the range of each request. An empty
        // queue answers with the lower bound. Queued values are returned without being held to the
        // range, which lets a later test hand in a value outside it.
        gm->randomRange = [this](std::int32_t min, std::int32_t max) {
            ranges.emplace_back(min, max);
            const std::int32_t v = draws.empty() ? min : draws.front();
            if (!draws.empty()) draws.pop_front();
            return v;
        };
    }
    std::deque<std::int32_t> draws;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
};

TEST_F(RewardRollTest, TheFirstCoinRewardIsTwentyFiveOnceAndHintsAreNeverAffected) {
    // The hint roll takes 99 and the second coin roll takes 0. The first coin reward is fixed at
    // 25 and draws nothing, so only two ranges are recorded for three rewards.
    draws = {99, 0};
    EXPECT_EQ(gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Hint), 3) << "a hint roll leaves the first coin";
    EXPECT_FALSE(UserStorage::AdCoinFirst());
    EXPECT_EQ(gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Coin), 25);
    EXPECT_TRUE(UserStorage::AdCoinFirst());
    EXPECT_EQ(gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Coin), 15) << "later ones are rolled";
    EXPECT_EQ(ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 100}, {0, 100}}));
}

TEST_F(RewardRollTest, EveryDrawOfTheHundredGivesTheWeightedValues) {
    // Without this the first coin roll would return the fixed 25 without drawing, and the counts
    // would no longer match the weights. Feeding each value from 0 to 99 once makes the counts
    // equal to the percentages, so each table adds up to 100.
    UserStorage::SetAdCoinFirst(true);
    std::map<int, int> hints, coins, others;
    for (int i = 0; i < 100; ++i) {
        draws = {i};
        ++hints[gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Hint)];
        draws = {i};
        ++coins[gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Coin)];
        draws = {i};
        ++others[gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Random)];
    }
    EXPECT_EQ(hints, (std::map<int, int>{{1, 60}, {2, 30}, {3, 10}}));
    EXPECT_EQ(coins, (std::map<int, int>{{15, 3}, {16, 5}, {17, 9}, {18, 14}, {19, 19}, {20, 19}, {21, 14}, {22, 8},
                                         {23, 4}, {24, 3}, {25, 2}}));
    EXPECT_EQ(others, coins) << "any type but hints rolls coins";
}

TEST_F(RewardRollTest, ADrawOutsideTheListNeverReadsPastIt) {
    UserStorage::SetAdCoinFirst(true);
    // The valid draws are 0 to 99, so 100 is the first position past the end. The roll then falls
    // back to 15, the lowest coin reward.
    draws = {100};
    EXPECT_EQ(gm->GetRewardNumRandomly(Korvo::PuzzleRewardType::Coin), 15);
}

// --- date watch -------------------------------------------------------------------------------

class DateWatchTest : public GameManagerTest {
protected:
    DateWatchTest() {
        clock->SetLocalNow(platform::DateTime(2024, 5, 10, 12, 0, 0));
        GameClock::Install(nullptr);
    }
    // Only the year and the day of the year are stored, so the hour passed in has no effect. 9 May
    // 2024 becomes 2024 and 130, the leap day included, and the clock of this fixture stands at
    // day 131.
    void StoreLastRun(const platform::DateTime& day) {
        UserStorage::SetRunTimeYear(day.Year());
        UserStorage::SetRunTimeDay(day.DayOfYear());
    }
    void CountNextDays() {
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&counter, &Counter::On));
    }
    struct Counter {
        int nextDays = 0;
        void On(GameEventType e) { nextDays += e == GameEventType::NextDay ? 1 : 0; }
    } counter;
    std::shared_ptr<platform::FakeDeviceClock> clock = std::make_shared<platform::FakeDeviceClock>();
    // Members are initialised in the order they are declared, and this one needs the clock above
    // it. Swapping the two would hand over a pointer that has not been set yet.
    platform::ScopedDeviceClock scopedClock{clock};
};

TEST_F(DateWatchTest, ALaunchTheNextDayAnnouncesOneDayAsSoonAsTheDateIsKnown) {
    StoreLastRun(platform::DateTime(2024, 5, 9, 20, 0, 0));
    UserStorage::SetAttendance(false);
    const int days = UserStorage::PlayDays();
    CountNextDays();
    StartUp();
    RunFor(2.0);
    // The stored day is already a day behind, but the device date alone must not count as proof of
    // a new day. Once the network date is known 0.15 seconds are enough for the event, and the
    // five seconds at the end must not count the same day again.
    EXPECT_EQ(counter.nextDays, 0) << "nothing before the network date is known";
    networkDate->synchronized = true;
    RunFor(0.15);
    EXPECT_EQ(counter.nextDays, 1);
    EXPECT_EQ(UserStorage::PlayDays(), days + 1);
    EXPECT_TRUE(UserStorage::Attendance());
    RunFor(5.0);
    EXPECT_EQ(counter.nextDays, 1);
}

TEST_F(DateWatchTest, ASecondLaunchOnTheSameDayAnnouncesNothing) {
    StoreLastRun(platform::DateTime(2024, 5, 10, 8, 0, 0));
    networkDate->synchronized = true;
    const int days = UserStorage::PlayDays();
    CountNextDays();
    StartUp();
    RunFor(3.0);
    EXPECT_EQ(counter.nextDays, 0);
    EXPECT_EQ(UserStorage::PlayDays(), days);
}

TEST_F(DateWatchTest, MidnightWhileRunningIsOneDayEvenAfterALongStalledFrame) {
    StoreLastRun(platform::DateTime(2024, 5, 10, 8, 0, 0));
    networkDate->synchronized = true;
    UserStorage::SetAttendance(false);
    const int days = UserStorage::PlayDays();
    CountNextDays();
    StartUp();
    RunFor(1.5);
    // The clock goes from noon to half a minute past midnight while the game is running. However
    // many checks the 40-second frame has to catch up on, the change is one day: one event and one
    // more play day.
    clock->SetLocalNow(platform::DateTime(2024, 5, 11, 0, 0, 30));
    engine.Step(40.0);  // a frame stalled across midnight
    RunFor(3.0);
    EXPECT_EQ(counter.nextDays, 1);
    EXPECT_EQ(UserStorage::PlayDays(), days + 1);
    EXPECT_TRUE(UserStorage::Attendance());
}

// The first day's attendance becomes due at start-up only when the network date is known.
class FirstAttendanceTest : public DateWatchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstAttendanceTest, FollowsTheNetworkDateAtStartUp) {
    const bool synchronized = GetParam();
    UserStorage::SetAttendance(false);
    NtpDateTime::instance()->SetDateSynchronized(synchronized);
    StartUp();
    // The flag belongs to a shared instance, so it is put back right after start-up, before any
    // check, and the next test begins without a known network date.
    NtpDateTime::instance()->SetDateSynchronized(false);
    // The first-day mark is used up only when the date is known: attendance then becomes due and
    // the mark is cleared. Without the date the mark stays set, so the first day is still open.
    EXPECT_EQ(UserStorage::FirstAttendance(), !synchronized);
    EXPECT_EQ(UserStorage::Attendance(), synchronized);
}

INSTANTIATE_TEST_SUITE_P(NetworkDate, FirstAttendanceTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Known" : "NotKnown"); });

// --- cloud gate -------------------------------------------------------------------------------

TEST_F(GameManagerTest, TheCloudNeedsANetworkAndASignIn) {
    StartUp();
    struct Case {
        platform::NetworkReachability network;
        const char* key;
    };
    // No sign-in exists in either case, so the first one also shows the order of the checks: a
    // missing network is reported before a missing sign-in.
    for (const Case& c : {Case{platform::NetworkReachability::NotReachable, "VK_UI_0087"},
                          Case{platform::NetworkReachability::ViaLocalAreaNetwork, "VK_UI_0086"}}) {
        SCOPED_TRACE(c.key);
        platform::Reachability::SetOverride(c.network);
        EXPECT_FALSE(gm->CanUseCloud());
        auto* notice = dynamic_cast<PanelNotice*>(gm->GetOpeningPopup(PopupType::notice));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->lblMsg->Text(), platform::ui::Localization::Get(c.key));
        // The comparison above would also hold if both sides were the bare key, so the text has to
        // differ from its key as well.
        EXPECT_NE(notice->lblMsg->Text(), c.key) << "the text is shipped";
        // A second notice is dropped while one is open, so without this the next case would find
        // the text of the first.
        gm->ClosePopupWithoutTween(PopupType::notice);
    }
}

// --- pause popup and back key ------------------------------------------------------------------

struct PauseCase {
    const char* name;
    SceneType screen;
    PopupType expect;
};

class PauseTest : public GameManagerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, TheBackKeyOpensThePausePopupOfTheCurrentScreen) {
    StartUp();
    gm->ChangeTo(GetParam().screen);
    RunFor(2.0);
    ASSERT_EQ(gm->GetCurSceneType(), GetParam().screen);
    // These two assertions make sure that the popup found after the key press was opened by it, on
    // the screen the case names, and was not already there from the change of screen.
    ASSERT_FALSE(gm->IsPopupOpening());
    engine.PressKey(platform::Key::Escape);
    EXPECT_TRUE(IsOpen(GetParam().expect));
    const PopupType other = GetParam().expect == PopupType::pause ? PopupType::pauseDailyPuzzle : PopupType::pause;
    EXPECT_FALSE(IsOpen(other));
}

INSTANTIATE_TEST_SUITE_P(Screens, PauseTest,
                         ::testing::Values(PauseCase{"Game", SceneType::Game, PopupType::pause},
                                           PauseCase{"Daily", SceneType::DailyPuzzle, PopupType::pauseDailyPuzzle}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- seams ------------------------------------------------------------------------------------

TEST_F(GameManagerTest, InstallingTheSeamsLeavesOnlyTheStandInsAndTheOwnersOnes) {
    // The seams are static, so those left from earlier set-up would make the checks pass without
    // BuildScene installing anything. Clearing them first ties each result to the build that
    // follows.
    UninstallSeams();
    BuildScene();  // installs them
    const auto seams = GameManagerSeamStates();
    for (const auto& [name, installed] : seams) EXPECT_TRUE(installed) << name;
    // Named stand-ins that stay quiet for now, and the seams other screens' modules install.
    for (const auto& [name, installed] : StandInSeamStates()) EXPECT_FALSE(installed) << name;
    // The main scene's own parts install these (the lobby test checks them).
    EXPECT_FALSE(StageLevelMark::IsInstalled());
    EXPECT_FALSE(StageTutorials::IsInstalled());
}

TEST_F(GameManagerTest, TheOwnersInstallTheirSeamsAtStartUp) {
    StartUp();
    EXPECT_TRUE(PlayerStoreStageTable::IsInstalled()) << "the stage table's totals";
    EXPECT_TRUE(PlayerStoreGameServices::IsInstalled()) << "the leaderboard poster";
}

}  // namespace
}  // namespace app_test
