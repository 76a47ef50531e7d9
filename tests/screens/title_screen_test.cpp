// The title screen bound to its layout: the start-play search over the modes, the entry chain's
// order, the attendance button waiting for network time, the rewarded-video offer, leaving
// during the pause before the attendance popup, and the picture (written to KORVO_RENDER_OUT).
#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/game_clock.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/date_time.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "play/daily_puzzle_checker.h"
#include "screens/daily_puzzle_button.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/scene_title.h"
#include "screens_fixture.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::ModeType;
using Korvo::PuzzleRewardType;

// The game manager's calls the title makes, in order.
class RecordingManager : public ScreensGameManager {
public:
    // The log belongs to the fixture and is shared with the title services, so one list shows the
    // order of calls across both.
    explicit RecordingManager(std::vector<std::string>* log) : log_(log) {}
    using ScreensGameManager::OpenPopup;
    // Keeps the close callback so that a test decides when the popup closes. It is stored even
    // when the opening is refused, and opening the same type again replaces it.
    PopupBase* OpenPopup(PopupType type, std::function<void()> onClose) override {
        log_->push_back("OpenPopup(" + std::string(Korvo::EnumName(type)) + ")");
        onClose_[type] = std::move(onClose);
        return refuse ? nullptr : popup;
    }
    // Counts openings minus closings: 0 means balanced, and a second close without an opening
    // would show as -1.
    void OpenBlock() override { log_->push_back("OpenBlock"); ++blocks; }
    void CloseBlock() override { log_->push_back("CloseBlock"); --blocks; }
    void ChangeTo(SceneType type) override { log_->push_back("ChangeTo(" + std::string(Korvo::EnumName(type)) + ")"); }
    void ChangeToGame(std::int32_t id) override { log_->push_back("ChangeToGame(" + std::to_string(id) + ")"); }
    void Close(PopupType type) {
        // The callback is taken out of the map before it runs, so that reopening the same popup
        // from inside it cannot overwrite the function being executed. A type that was never
        // opened makes at() throw.
        auto f = std::move(onClose_.at(type));
        if (f) f();
    }
    PopupBase* popup = nullptr;
    bool refuse = false;
    int blocks = 0;

private:
    std::vector<std::string>* log_;
    std::map<PopupType, std::function<void()>> onClose_;
};

// Steps that take a callback run it at once, so a chain of them finishes inside the call that
// started it, without any frames.
class FakeTitleServices : public TitleServices {
public:
    explicit FakeTitleServices(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::int32_t> GetPlayableStageIds(ModeType mode) override {
        log_->push_back("Playable(" + std::string(Korvo::EnumName(mode)) + ")");
        // A mode the test did not list gets an empty entry here and so reads as having nothing
        // playable.
        return playable[mode];
    }
    // Stages count as cleared up to and including clearedBeginner, in beginner mode only: with 3,
    // stage 4 is still open; with 4, it is cleared.
    bool IsStageCleared(ModeType mode, std::int32_t id) override { return mode == ModeType::beginner && id <= clearedBeginner; }
    void SetCurStageType(ModeType mode) override { curMode = mode; }
    bool IsDateSynchronized() override { return synced; }
    platform::DateTime Now() override { return now; }
    void TurnDailyPuzzle(bool on) override { daily = on; }
    void OpenOptions() override { log_->push_back("OpenOptions"); }
    void OpenSubscription(std::function<void()> onClose) override {
        log_->push_back("OpenSubscription");
        onClose();
    }
    void HandleLevelOpen(std::function<void()> onEnd) override {
        log_->push_back("HandleLevelOpen");
        onEnd();
    }
    void OpenPanel_NewPlayer(std::function<void(std::int32_t)> onEnd) override {
        log_->push_back("OpenPanel_NewPlayer");
        // This 2 is what later appears in the log as HandleReview(2), which shows that the chain
        // carries the number along.
        onEnd(2);
    }
    void HandleBankRewardToReceive(std::function<void()> onEnd) override {
        log_->push_back("HandleBankRewardToReceive");
        onEnd();
    }
    void HandleReview(std::int32_t count) override { log_->push_back("HandleReview(" + std::to_string(count) + ")"); }
    void SetBonusReward(PopupBase*, PuzzleRewardType type, std::int32_t count) override {
        log_->push_back("SetBonusReward(" + std::string(Korvo::EnumName(type)) + "," + std::to_string(count) + ")");
    }
    std::map<ModeType, std::vector<std::int32_t>> playable;
    std::int32_t clearedBeginner = 0;
    bool synced = false;
    bool daily = false;
    ModeType curMode = ModeType::none;
    // An afternoon time with single-digit parts, so the stored text has to show both the PM mark
    // and the leading zeros.
    platform::DateTime now{2024, 3, 16, 13, 5, 9};

private:
    std::vector<std::string>* log_;
};

class FakeAds : public PopupServices {
public:
    void ShowRewardVideo(std::function<void()> onReward) override {
        // A video that is not watched through drops the callback, so the caller hears nothing
        // back.
        if (watched) onReward();
    }
    bool watched = true;
};

// Member order matters: the call log is declared before the fakes that point to it, and the guards
// after the fakes they are given. Destruction runs in reverse, so the log goes after everything
// that may still write to it.
class TitleScreenTest : public ScreensTest {
protected:
    TitleScreenTest()
        : layouts(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts"),
          manager(std::make_shared<RecordingManager>(&calls)),
          services(std::make_shared<FakeTitleServices>(&calls)),
          ads(std::make_shared<FakeAds>()),
          gmGuard(manager),
          servicesGuard(services),
          adsGuard(ads) {
        screen = layouts.Instantiate("screen_title", root);
        title = BindTitleScreen(screen);
        title->Init();
        title->Show();
        // A real component to return from OpenPopup, because the title gives a reward only when
        // the popup it asked for is not null.
        manager->popup = Node::Create("Popup", root)->AddComponent<PanelPlaceholder>();
    }
    // Reads the node's own switch; a hidden parent does not make this false.
    bool Active(const char* path) const { return screen.Get<Node>(path)->ActiveSelf(); }

    platform::layout::LayoutLibrary layouts;
    std::vector<std::string> calls;
    std::shared_ptr<RecordingManager> manager;
    std::shared_ptr<FakeTitleServices> services;
    std::shared_ptr<FakeAds> ads;
    ScopedScreensSeam<ScreensGameManager> gmGuard;
    ScopedScreensSeam<TitleServices> servicesGuard;
    ScopedScreensSeam<PopupServices> adsGuard;
    platform::layout::LayoutInstance screen;
    SceneTitle* title = nullptr;
};

TEST_F(TitleScreenTest, StartPlaySearchesTheLaterLevelModesOnlyFromALevelMode) {
    struct Case {
        const char* name;
        ModeType stored;
        std::map<ModeType, std::vector<std::int32_t>> playable;
        std::vector<std::string> expected;
        ModeType curMode;
    };
    // The expected logs also show where a search stops. With master playable, super and ultimate
    // are not asked. A theme such as paris does not go on to advanced even though stage 1 is
    // playable there, and ultimate has no later mode to try.
    const std::vector<Case> cases = {
        {"stored mode playable", ModeType::beginner, {{ModeType::beginner, {7, 8}}},
         {"Playable(beginner)", "ChangeToGame(7)"}, ModeType::beginner},
        {"beginner done, all later locked", ModeType::beginner, {},
         {"Playable(beginner)", "Playable(advanced)", "Playable(master)", "Playable(super)", "Playable(ultimate)",
          "ChangeTo(SelectLevel)"},
         ModeType::none},
        {"beginner done, master playable", ModeType::beginner, {{ModeType::master, {3}}},
         {"Playable(beginner)", "Playable(advanced)", "Playable(master)", "ChangeToGame(3)"}, ModeType::master},
        {"theme with nothing playable", ModeType::paris, {{ModeType::advanced, {1}}},
         {"Playable(paris)", "ChangeTo(SelectLevel)"}, ModeType::none},
        {"ultimate with nothing playable", ModeType::ultimate, {},
         {"Playable(ultimate)", "ChangeTo(SelectLevel)"}, ModeType::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // One title serves all the cases, so the mode chosen by the case before must be cleared,
        // or the cases that expect none would see it.
        services->curMode = ModeType::none;
        services->playable = c.playable;
        UserStorage::SetCurStageType(c.stored);
        title->btnStartPlay->Click();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(services->curMode, c.curMode);
    }
}

TEST_F(TitleScreenTest, EntryChainRunsInOrderWithTheDailyGiftSkippedOnTheFirstVisit) {
    // The steps that follow attendance, the same on every kind of visit; the 2 comes from the
    // new-player step.
    const std::vector<std::string> rest = {"HandleLevelOpen", "OpenPanel_NewPlayer", "HandleBankRewardToReceive",
                                           "HandleReview(2)"};
    // No attendance due: the chain starts at the level-open step, and no gift is offered.
    UserStorage::SetAttendance(false);
    // With no attendance due there is no pause, and the fakes answer at once, so the whole chain
    // is done when Enter returns.
    title->Enter();
    EXPECT_EQ(calls, rest);
    EXPECT_TRUE(services->daily);
    title->Exit();
    EXPECT_FALSE(services->daily);

    // The first visit has to come first in this loop's story: it differs from the later one just
    // in the flag, which is found cleared after both.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first visit" : "later visit");
        calls.clear();
        UserStorage::SetAttendance(true);
        UserStorage::SetFirstSubscription(first);
        title->Enter();
        EXPECT_EQ(calls, std::vector<std::string>{"OpenBlock"});
        // The pause before attendance is longer than 0.2 seconds and over by 0.4, so the first
        // step must add nothing and the second must bring the popup.
        engine.Step(0.2f);
        EXPECT_EQ(calls.size(), 1u);
        engine.Step(0.2f);
        EXPECT_EQ(calls, (std::vector<std::string>{"OpenBlock", "CloseBlock", "OpenPopup(attendance)"}));
        // The chain waits for the popup to close; nothing after attendance is logged before this
        // call.
        manager->Close(PopupType::attendance);
        std::vector<std::string> expected = {"OpenBlock", "CloseBlock", "OpenPopup(attendance)"};
        // OpenSubscription is the daily gift, expected on the later visit and absent on the first.
        if (!first) expected.push_back("OpenSubscription");
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(UserStorage::FirstSubscription());
        title->Exit();
    }
    // Each of the two attendance visits put the blocker up once and took it down once.
    EXPECT_EQ(manager->blocks, 0);
}

TEST_F(TitleScreenTest, LeavingDuringThePauseBeforeAttendanceTakesTheBlockerDown) {
    UserStorage::SetAttendance(true);
    title->Enter();
    EXPECT_EQ(manager->blocks, 1);
    // Falls inside the pause, which the entry chain test shows still running after 0.2 seconds.
    engine.Step(0.1f);
    title->Exit();
    title->Hide();
    // Runs well past the end of the pause, so a wait that survived the exit would open the popup
    // or close the blocker a second time.
    engine.Step(1.0f);
    EXPECT_EQ(manager->blocks, 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OpenPopup(attendance)"), 0);
}

TEST_F(TitleScreenTest, AttendanceButtonWaitsForNetworkTime) {
    // Keeps the attendance pause and its popup out of the way, so only the watch for network time
    // is at work.
    UserStorage::SetAttendance(false);
    title->Enter();
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Active("Top/BtnAttendance"));
    // Time passing is not enough to show the button: the watch must keep running until the date is
    // synchronized.
    engine.Step(3.0f);  // a long stalled frame
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Active("Top/BtnAttendance"));
    EXPECT_TRUE(title->AttendanceWatchRunning());
    services->synced = true;
    // Long enough for the watch to look again and notice the change; having shown the button, it
    // stops by itself.
    Wait(0.6);
    EXPECT_TRUE(Active("Top/BtnAttendance"));
    EXPECT_FALSE(title->AttendanceWatchRunning());
    title->Exit();
    // The next visit hides it again until the watch has looked.
    services->synced = false;
    // The button was left showing by the visit before, so Enter itself has to hide it, with no
    // frame in between.
    title->Enter();
    EXPECT_FALSE(Active("Top/BtnAttendance"));
    title->Exit();
    EXPECT_FALSE(title->AttendanceWatchRunning());
}

TEST_F(TitleScreenTest, DailyPuzzleButtonNeedsBeginnerStageFour) {
    UserStorage::SetAttendance(false);
    // The two values on either side of the limit. The video and membership buttons do not depend
    // on it and show in both rounds.
    for (int cleared : {3, 4}) {
        services->clearedBeginner = cleared;
        title->Enter();
        EXPECT_EQ(Active("Bottom/BtnDailyPuzzle"), cleared >= 4);
        EXPECT_TRUE(Active("Bottom/BtnRewardAD"));
        EXPECT_TRUE(Active("Bottom/BtnMembership"));
        title->Exit();
    }
}

TEST_F(TitleScreenTest, RewardedVideoStoresTheTimeAndGivesTheReward) {
    // Three minutes in seconds, the wait between two rewards.
    EXPECT_EQ(title->btnRewardAD->maxRemainSec, 180);
    // The fake video counts as watched, so the reward is given before this call returns: 3 hints
    // here, 20 coins for the next.
    title->OnClick_AD(PuzzleRewardType::Hint);
    title->OnClick_AD(PuzzleRewardType::Coin);
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenPopup(hintStageReward)", "SetBonusReward(Hint,3)",
                                               "OpenPopup(hintStageReward)", "SetBonusReward(Coin,20)"}));
    const std::string stored = UserStorage::RewardedTimeFromTitle();
    EXPECT_EQ(stored, "03-16-2024 01:05:09 PM");
    // The stored text must read back to the same moment, since the countdown is worked out from
    // it. The format keeps whole seconds, which is all that now holds.
    EXPECT_EQ(platform::DateTime::ParseExact(stored, UserStorage::TIME_FORMAT), services->now);

    // The popup does not open: no reward. A video not watched through: nothing at all.
    calls.clear();
    manager->refuse = true;
    title->OnClick_AD(PuzzleRewardType::Hint);
    EXPECT_EQ(calls, std::vector<std::string>{"OpenPopup(hintStageReward)"});
    calls.clear();
    manager->refuse = false;
    ads->watched = false;
    // Moves the time on to the next day, so a reward time stored by mistake would differ from the
    // earlier text and be caught below.
    services->now = platform::DateTime(2024, 3, 17);
    title->btnRewardAD->onButtonHint->Click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(UserStorage::RewardedTimeFromTitle(), stored);
}

// The offer is the shared video widget with the title's countdown: ready at once before any
// reward, then off with the time left for three minutes after one, on the game clock.
class FixedClock final : public GameClock {
public:
    // Time stands still here, so waiting for frames does not use up any of the countdown.
    explicit FixedClock(platform::DateTime at) : at_(at) {}
    platform::DateTime Now() override { return at_; }

private:
    platform::DateTime at_;
};

TEST_F(TitleScreenTest, TheOfferIsReadyBeforeAnyRewardAndWaitsThreeMinutesAfterOne) {
    // The reward is stamped with the services' time while the countdown reads the game clock. Both
    // give the same moment, so the time left is the full 180 seconds.
    Korvo::ScopedSeam<GameClock> clock(std::make_shared<FixedClock>(services->now));
    // Either look counts as ready, because no reward type has been chosen yet at the first check.
    auto onLook = [this] { return Active("Bottom/BtnRewardAD/OnHint") || Active("Bottom/BtnRewardAD/OnCoin"); };
    Wait(0.6);
    EXPECT_TRUE(onLook());
    EXPECT_FALSE(Active("Bottom/BtnRewardAD/LblRemainTime"));

    // Fixes the type, so that it is known which button to click and which reward to expect.
    title->btnRewardAD->SetRewardType(PuzzleRewardType::Coin);
    Wait(0.6);
    screen.Get<platform::ui::Button>("Bottom/BtnRewardAD/OnCoin")->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenPopup(hintStageReward)", "SetBonusReward(Coin,20)"}));
    Wait(0.6);
    EXPECT_FALSE(onLook());
    EXPECT_TRUE(Active("Bottom/BtnRewardAD/LblRemainTime"));
    // 180 seconds left, and still "03:00" after the wait because the clock does not move.
    EXPECT_EQ(screen.Get<platform::ui::Label>("Bottom/BtnRewardAD/LblRemainTime")->Text(), "03:00");
}

TEST_F(TitleScreenTest, ButtonsReachTheirScreensAndPopups) {
    const std::vector<std::pair<const char*, std::string>> table = {
        {"PlayButton/BtnPlay", "ChangeTo(SelectLevel)"},
        {"BtnSelectLevel", "ChangeTo(SelectLevel)"},
        {"Top/BtnRecord", "OpenPopup(selectRankAchieve)"},
        {"Top/BtnOption", "OpenOptions"},
        {"Top/BtnShop", "OpenPopup(shop)"},
        {"CurPlayer/BtnPlayerSelect", "OpenPopup(playerSelect)"},
        {"Top/BtnAttendance", "OpenPopup(attendance)"},
    };
    for (const auto& [path, call] : table) {
        SCOPED_TRACE(path);
        calls.clear();
        screen.Get<platform::ui::Button>(path)->Click();
        // The whole log is compared, so a button that also made some other recorded call would
        // fail.
        EXPECT_EQ(calls, std::vector<std::string>{call});
    }
    // The daily puzzle's entry, only while today's run is open; a click that reaches the
    // button while the run is closed (a stale look) opens nothing either.
    for (bool open : {true, false}) {
        UserStorage::SetDailyPuzzleOpen(open);
        calls.clear();
        screen.Get<platform::ui::Button>("Bottom/BtnDailyPuzzle/On")->Click();
        // Calls the handler directly, past the button's own state. Together with the click that
        // makes two openings while the run is open, and none while it is closed.
        title->btnDailyPuzzle->OnClick_DailyPuzzle([] {});
        EXPECT_EQ(calls, open ? std::vector<std::string>(2, "OpenPopup(dailyPuzzleEnter)") : std::vector<std::string>{})
            << open;
    }
}

// The clock the daily schedule reads, moved by the test.
class MovableClock final : public GameClock {
public:
    // The time is a public member, so a test can move it through its own pointer while the clock
    // is installed.
    explicit MovableClock(platform::DateTime at) : at(at) {}
    platform::DateTime Now() override { return at; }
    platform::DateTime at;
};

TEST_F(TitleScreenTest, TheDailyButtonIsOffWithTheTimeLeftUntilTheNextRunOpens) {
    auto clock = std::make_shared<MovableClock>(platform::DateTime(2024, 3, 16, 23, 59, 30));
    Korvo::ScopedSeam<GameClock> clockGuard(clock);
    UserStorage::SetAttendance(false);
    UserStorage::SetDailyPuzzleOpen(false);
    // The store keeps the next opening as a date without a time, so the run opens at midnight: 30
    // seconds after the clock's 23:59:30.
    UserStorage::SetNextDailyPuzzleOpenDate(platform::DateTime(2024, 3, 17).ToString(UserStorage::SHORT_DATE_FORMAT));
    // Without stage 4 cleared the title would keep the whole button hidden.
    services->clearedBeginner = 4;
    auto* checker = Node::Create("Daily", root)->AddComponent<DailyPuzzleChecker>();
    checker->Init();
    title->Enter();
    checker->TurnOn();
    auto remain = [this] { return screen.Get<platform::ui::Label>("Bottom/BtnDailyPuzzle/Off/LblRemain")->Text(); };

    Wait(0.2);
    EXPECT_FALSE(Active("Bottom/BtnDailyPuzzle/On"));
    EXPECT_TRUE(Active("Bottom/BtnDailyPuzzle/Off"));
    EXPECT_EQ(remain(), "00:30");
    // The time counts down as the schedule reports it, a long stalled frame included.
    clock->at = platform::DateTime(2024, 3, 16, 23, 59, 50);
    // The label follows the clock and not the frame lengths: less than a second of frames has
    // passed, but the clock moved 20 seconds, from 30 left to 10.
    engine.Step(0.75);
    EXPECT_EQ(remain(), "00:10");
    calls.clear();
    // A click while the button is off must open nothing.
    screen.Get<platform::ui::Button>("Bottom/BtnDailyPuzzle/On")->Click();
    EXPECT_TRUE(calls.empty());

    // Past midnight the run opens and the button turns on.
    clock->at = platform::DateTime(2024, 3, 17, 0, 0, 1);
    // One second past midnight is enough: the schedule marks the run open in the store and the
    // button changes its look in the same step.
    engine.Step(0.75);
    EXPECT_TRUE(UserStorage::DailyPuzzleOpen());
    EXPECT_TRUE(Active("Bottom/BtnDailyPuzzle/On"));
    EXPECT_FALSE(Active("Bottom/BtnDailyPuzzle/Off"));
    screen.Get<platform::ui::Button>("Bottom/BtnDailyPuzzle/On")->Click();
    EXPECT_EQ(calls, std::vector<std::string>{"OpenPopup(dailyPuzzleEnter)"});
    // Stops the schedule, so that the time read below can come from nowhere but the store.
    checker->TurnOff();
    title->Exit();

    // Shown again where the schedule does not run, the button reads the time from the store.
    UserStorage::SetDailyPuzzleOpen(false);
    clock->at = platform::DateTime(2024, 3, 17, 22, 58, 55);
    Node* button = screen.Get<Node>("Bottom/BtnDailyPuzzle");
    // Switching the node off and on makes the button refresh as it is shown. No frame runs before
    // the label is read, so the text has to be set during activation.
    button->SetActive(false);
    button->SetActive(true);
    // From 22:58:55 to the next midnight is 1 hour, 1 minute and 5 seconds; the hours appear once
    // there is at least one.
    EXPECT_EQ(remain(), "01:01:05");
}

TEST(TitleScreenDefaults, TheQuietStandInOpensNothingAndNeverRaises) {
    // The plain base class, as used when nothing has been installed. It must still call every
    // callback, or the entry chain would stop halfway.
    TitleServices quiet;
    int ended = 0;
    EXPECT_NO_THROW(quiet.OpenOptions());
    quiet.HandleLevelOpen([&] { ++ended; });
    // Adds 1 + n, so the total of 4 holds only if each of the four callbacks ran once and this one
    // was given 0.
    quiet.OpenPanel_NewPlayer([&](std::int32_t n) { ended += 1 + n; });
    quiet.HandleBankRewardToReceive([&] { ++ended; });
    quiet.OpenSubscription([&] { ++ended; });
    EXPECT_EQ(ended, 4);
    EXPECT_TRUE(quiet.GetPlayableStageIds(ModeType::beginner).empty());
    EXPECT_FALSE(quiet.IsDateSynchronized());
}

TEST_F(TitleScreenTest, DrawsWithoutMissingArt) {
    UserStorage::SetAttendance(false);
    services->synced = true;
    // Brings the daily puzzle button into the picture, so its art is checked too.
    services->clearedBeginner = 4;
    title->Enter();
    platform::sdl::OffscreenRenderer out(720, 1280,
                                         platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});
    Wait(0.1);
    out.Render();
    // A placeholder is drawn where art could not be found, so a single one fails the test.
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    // The picture is written only when the variable is set and not empty; the check above runs
    // either way.
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
        out.SavePng(std::filesystem::path(dir) / "screen_title.png");
    title->Exit();
}

}  // namespace
}  // namespace screens_test
