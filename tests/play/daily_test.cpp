// The daily puzzle on a fake clock: the schedule opens day 1 at once, three puzzles are played
// with the finger through the daily controller and the game manager's after-clear steps, the
// next day opens at midnight (also across one long stalled frame), and over many days the run
// plays each day's own puzzles. The day-change check announces one NextDay per change of day,
// only once the network date is known. Also the controller's header, grading, mode restore and
// the hint arrow on leaving the screen.
#include <map>
#include <optional>

#include "foundation/game_clock.h"
#include "foundation/time_util.h"
#include "platform/runtime/device_clock.h"
#include "platform/ui/label.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/daily_seams.h"
#include "play/next_day_checker.h"
#include "touch_fixture.h"

namespace play_test {
namespace {

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using platform::DateTime;
using platform::TimeSpan;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

class DailyManager : public RecordingGameManager, public DailyGameManager {
public:
    std::map<PopupType, std::function<void()>> onClose;
    std::vector<GameClearResult> chains;
    std::vector<Korvo::SceneType> screens;
    bool refuse = false;
    bool OpenPopup(PopupType type, std::function<void()> close) override {
        if (refuse) return false;
        opened.push_back(type);
        onClose[type] = std::move(close);
        return true;
    }
    void ChangeTo(Korvo::SceneType scene) override { screens.push_back(scene); }
    void HandleClearDailyPuzzle(GameClearResult result) override { chains.push_back(result); }
};

struct RecordingDailyPanels : DailyClearPanel, DailyRewardPanel, DailyPausePanel {
    std::optional<DailyClearPanel::Info> clear;
    struct Reward {
        Korvo::PuzzleRewardType type;
        std::int32_t amount, number;
    };
    std::vector<Reward> rewards;
    std::function<void()> pauseExit, pauseReplay;
    void Set(const DailyClearPanel::Info& info) override { clear = info; }
    void ShowCreditedDailyReward(Korvo::PuzzleRewardType t, std::int32_t a, std::int32_t n) override {
        rewards.push_back({t, a, n});
    }
    void Set(std::function<void()> exit, std::function<void()> replay) override {
        pauseExit = std::move(exit);
        pauseReplay = std::move(replay);
    }
};

struct SyncFlag : NetworkDate {
    bool synced = false;
    bool DateSynchronized() override { return synced; }
};

// Counts NextDay and keeps the last remaining time sent.
struct DailyEvents {
    int nextDays = 0;
    std::vector<float> remain;
    DailyEvents() {
        EventBus::Subscribe<GameEventType>({this, &DailyEvents::OnNoParam});
        EventBus::Subscribe<GameEventType>({this, &DailyEvents::On});
    }
    ~DailyEvents() {
        EventBus::Unsubscribe<GameEventType>({this, &DailyEvents::OnNoParam});
        EventBus::Unsubscribe<GameEventType>({this, &DailyEvents::On});
    }
    void OnNoParam(GameEventType e) {
        if (e == GameEventType::NextDay) {
            ++nextDays;
            NextDayChecker::HandleNextDay();  // the game manager's handler
        }
    }
    void On(GameEventType e, const EventParam& p) {
        if (e == GameEventType::RemainTimeToNextDailyPuzzleOpen) remain.push_back(p.As<float>());
    }
};

class DailyTest : public TouchPlayTest {
protected:
    DailyTest() {
        daily_->pool = pool;
        manager = daily_;
        daily = platform::Node::Create("Daily")->AddComponent<DailyPuzzleController>();
        daily->HintArrow = platform::Node::Create("Arrow");
        daily->lblInfo = platform::Node::Create("Info")->AddComponent<platform::ui::Label>();
        for (int i = 0; i < 3; ++i) {
            daily->moons.push_back(platform::Node::Create("Moon" + std::to_string(i)));
            daily->giftBoxes.push_back(platform::Node::Create("Gift" + std::to_string(i)));
        }
        daily->Init();
        checker = platform::Node::Create("Title")->AddComponent<DailyPuzzleChecker>();
        checker->Init();
        days = platform::Node::Create("Days")->AddComponent<NextDayChecker>();
    }
    ~DailyTest() override { daily->Exit(); }

    // One frame of `s` seconds: the wall clock and the engine move together.
    void Frame(double s) {
        clock->Advance(TimeSpan::FromSeconds(s));
        engine_.Step(s);
    }
    // Frames of `frame` seconds until the local clock reads `to`.
    void RunUntil(DateTime to, double frame) {
        while (clock->LocalNow() < to) {
            const double left = (to - clock->LocalNow()).TotalSeconds();
            Frame(std::min(frame, std::max(left, 1e-3)));
        }
    }
    DateTime Today() const { return DateTime::SpecifyKind(clock->LocalNow(), platform::DateTimeKind::Unspecified).Date(); }

    // Plays the current daily puzzle to its clear with the finger, then the game manager's
    // after-clear steps: the reward, the clear popup and its opening act.
    void PlayCurrentPuzzle(double frame) {
        const Board start(std::vector<Block>(State().GameBoard.Blocks()));
        const auto solution = Puzzle::FindSolutionBFS(start);
        ASSERT_TRUE(solution);
        for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
            const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
            FingerDrag(i, static_cast<float>(cells), frame);
        }
        ASSERT_TRUE(daily->levelClear);
        ASSERT_FALSE(daily_->chains.empty());
        bool ended = false;
        daily->HandleRewardStageClearAct([&] { ended = true; });
        daily_->onClose.at(PopupType::hintStageReward)();
        EXPECT_TRUE(ended);
        daily->OpenClearPopup({});
        ASSERT_TRUE(panels_->clear.has_value());
        EXPECT_EQ(panels_->clear->totalMove, solution->MoveCount());
    }

    std::shared_ptr<platform::FakeDeviceClock> clock =
        std::make_shared<platform::FakeDeviceClock>(DateTime(2024, 3, 10, 9, 0, 0), TimeSpan::Zero());
    platform::ScopedDeviceClock clockGuard_{clock};
    std::shared_ptr<DailyManager> daily_ = std::make_shared<DailyManager>();
    Korvo::ScopedSeam<StageGameManager> dailyManagerSeam_{daily_};
    Korvo::ScopedSeam<DailyGameManager> dailySeam_{daily_};
    std::shared_ptr<RecordingDailyPanels> panels_ = std::make_shared<RecordingDailyPanels>();
    Korvo::ScopedSeam<DailyClearPanel> clearSeam_{panels_};
    Korvo::ScopedSeam<DailyRewardPanel> rewardSeam_{panels_};
    Korvo::ScopedSeam<DailyPausePanel> pauseSeam_{panels_};
    std::shared_ptr<SyncFlag> sync_ = std::make_shared<SyncFlag>();
    Korvo::ScopedSeam<NetworkDate> syncSeam_{sync_};
    DailyEvents events_;
    DailyPuzzleController* daily = nullptr;
    DailyPuzzleChecker* checker = nullptr;
    NextDayChecker* days = nullptr;
};

TEST_F(DailyTest, DayOneOpensAtOnceThreePuzzlesArePlayedAndTheNextDayOpensAtMidnight) {
    // A fresh install: the stored opening date is today, so the first check opens day 1.
    checker->TurnOn();
    EXPECT_TRUE(UserStorage::DailyPuzzleOpen());
    EXPECT_EQ(UserStorage::CurDailyDay(), 1);
    EXPECT_EQ(UserStorage::CurDailyIndex(), DailyPuzzleController::DAILY_FIRST_INDEX);
    EXPECT_EQ(UserStorage::NextDailyPuzzleOpenDate(), "2024-03-11");
    ASSERT_FALSE(events_.remain.empty());
    EXPECT_EQ(events_.remain.back(), 0.0f);  // the pass of an opening
    Frame(0.1);
    EXPECT_NEAR(events_.remain.back(), 15 * 3600.0f - 0.1f, 0.01f);
    checker->TurnOff();  // the title screen is left for the daily screen

    UserStorage::SetCurStageType(ModeType::london);
    daily->Enter();
    EXPECT_EQ(UserStorage::CurStageType(), ModeType::daily);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("puzzle " + std::to_string(p + 1));
        EXPECT_TRUE(State().GameBoard.Equals(table->GetDailyPuzzle(1, p)));
        EXPECT_EQ(daily->lblInfo->Text(), std::to_string(p + 1) + "/3");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(daily->moons[i]->ActiveSelf(), i == p);
            EXPECT_EQ(daily->giftBoxes[i]->ActiveSelf(), i == p);
        }
        const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();
        // The third is played with stalled frames.
        PlayCurrentPuzzle(p == 2 ? 0.7 : 1.0 / 60.0);
        ASSERT_EQ(panels_->rewards.size(), static_cast<std::size_t>(p + 1));
        const bool hint = table->GetDailyPuzzleRewardType(1, p) == Korvo::PuzzleRewardType::Hint;
        EXPECT_EQ(UserStorage::Hint(), hints + (hint ? table->GetDailyPuzzleRewardNum(1, p) : 0));
        EXPECT_EQ(UserStorage::Coin(), coins + (hint ? 0 : table->GetDailyPuzzleRewardNum(1, p)));
        EXPECT_EQ(panels_->rewards.back().number, p + 1);
        EXPECT_EQ(panels_->rewards.back().amount, table->GetDailyPuzzleRewardNum(1, p));
        EXPECT_EQ(UserStorage::CurDailyIndex(), p + 2);
        EXPECT_EQ(UserStorage::DailyPuzzleOpen(), p < 2) << "the run closes after its last puzzle";
        if (p < 2) panels_->clear->onClickNext();
    }
    panels_->clear->onClickClose();
    EXPECT_EQ(daily_->screens.back(), Korvo::SceneType::title);
    daily->Exit();
    EXPECT_EQ(UserStorage::CurStageType(), ModeType::london) << "the mode before the daily screen";

    // Back on the title: nothing opens before midnight; 10 s before it reads 10 s.
    checker->TurnOn();
    RunUntil(DateTime(2024, 3, 10, 23, 59, 50), 600.0);
    Frame(0.1);
    EXPECT_NEAR(events_.remain.back(), 10.0f - 0.1f, 0.01f);
    RunUntil(DateTime(2024, 3, 10, 23, 59, 59, 950), 0.1);
    EXPECT_FALSE(UserStorage::DailyPuzzleOpen());
    EXPECT_EQ(UserStorage::CurDailyDay(), 1);
    for (int f = 0; f < 3; ++f) Frame(0.1);
    EXPECT_TRUE(UserStorage::DailyPuzzleOpen());
    EXPECT_EQ(UserStorage::CurDailyDay(), 2);
    EXPECT_EQ(UserStorage::CurDailyIndex(), 1);
    EXPECT_EQ(UserStorage::NextDailyPuzzleOpenDate(), "2024-03-12");
}

TEST_F(DailyTest, ALongStalledFrameOverMidnightOpensOneRunAndAnnouncesOneDayChange) {
    sync_->synced = true;
    days->StartDateWatch();
    checker->TurnOn();
    ASSERT_EQ(UserStorage::CurDailyDay(), 1);
    EXPECT_EQ(events_.nextDays, 0);
    EXPECT_EQ(UserStorage::PlayDays(), 1);
    RunUntil(DateTime(2024, 3, 10, 23, 58, 0), 900.0);
    Frame(7 * 60.0);  // one frame from 23:58 to 00:05
    EXPECT_EQ(UserStorage::CurDailyDay(), 2);
    EXPECT_EQ(events_.nextDays, 1);
    EXPECT_EQ(UserStorage::PlayDays(), 2);
    EXPECT_TRUE(UserStorage::Attendance());
    for (int f = 0; f < 30; ++f) Frame(0.5);
    EXPECT_EQ(UserStorage::CurDailyDay(), 2) << "one opening per change of day";
    EXPECT_EQ(events_.nextDays, 1) << "one NextDay per change of day";
    EXPECT_EQ(UserStorage::PlayDays(), 2);
}

TEST_F(DailyTest, OverManyDaysEachDayPlaysItsOwnPuzzlesAndAnAbsenceOpensOneRun) {
    sync_->synced = true;
    days->StartDateWatch();
    const std::int32_t lastDay = table->DailyMaxDay();
    ASSERT_GT(lastDay, 2 * TablePuzzle::kDailyWindow + 5);
    // The game stays open on the title screen for 30 days: one check a day at noon-ish.
    checker->TurnOn();
    for (std::int32_t d = 1; d <= 30; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        ASSERT_EQ(UserStorage::CurDailyDay(), d);
        ASSERT_EQ(table->ConvertDailyPuzzleDay(d), d) << "the day is in the loaded window";
        daily->Enter();
        ASSERT_EQ(State().GameBoard.Blocks().size(),
                  table->GetDailyPuzzle(d, 0).Blocks().size());
        daily->Exit();
        Frame(24 * 3600.0);
    }
    EXPECT_EQ(UserStorage::PlayDays(), 31);
    // Away from the title for five days: one run, the day number grows by one.
    checker->TurnOff();
    for (int k = 0; k < 5; ++k) Frame(24 * 3600.0);
    checker->TurnOn();
    EXPECT_EQ(UserStorage::CurDailyDay(), 32);
    EXPECT_EQ(table->ConvertDailyPuzzleDay(32), 32);
}

TEST_F(DailyTest, TheBoardOfADayOutsideTheStartUpWindowIsThatDaysOwn) {
    // The window read at start-up holds days 1 to 11; a run opened on day 20 reads day 20.
    const std::int32_t day = 2 * TablePuzzle::kDailyWindow;
    UserStorage::SetCurDailyDay(day - 1);
    UserStorage::SetNextDailyPuzzleOpenDate("2024-03-09");
    ASSERT_EQ(table->ConvertDailyPuzzleDay(day), 1);
    checker->TurnOn();
    ASSERT_EQ(UserStorage::CurDailyDay(), day);
    UserStorage::SetPlayDays(day);
    TablePuzzle fresh;  // a table whose window holds the day
    fresh.Init("puzzles.db", false);
    for (int p = 0; p < 3; ++p) {
        UserStorage::SetCurDailyIndex(p + 1);
        daily->Enter();
        EXPECT_TRUE(State().GameBoard.Equals(fresh.GetDailyPuzzle(day, p))) << "puzzle " << p;
        daily->Exit();
    }
}

TEST_F(DailyTest, AnUnreadableStoredOpeningDateOpensARunAndStoresASoundDate) {
    for (const char* text : {"03/09/2024", "", "garbage"}) {
        SCOPED_TRACE(text);
        checker->TurnOff();
        UserStorage::SetDailyPuzzleOpen(false);
        UserStorage::SetNextDailyPuzzleOpenDate(text);
        const std::int32_t before = UserStorage::CurDailyDay();
        checker->TurnOn();
        EXPECT_TRUE(checker->IsRunning());
        EXPECT_TRUE(UserStorage::DailyPuzzleOpen());
        EXPECT_EQ(UserStorage::CurDailyDay(), before + 1);
        EXPECT_EQ(UserStorage::NextDailyPuzzleOpenDate(), "2024-03-11");
    }
}

TEST_F(DailyTest, TheDayCheckWaitsForTheNetworkDateAndPostsOncePerChange) {
    UserStorage::SetRunTimeYear(2024);
    UserStorage::SetRunTimeDay(Today().DayOfYear() - 3);  // last run three days ago
    days->StartDateWatch();
    for (int f = 0; f < 50; ++f) Frame(0.5);
    EXPECT_EQ(events_.nextDays, 0) << "nothing before the network date is known";
    EXPECT_FALSE(days->Checking());
    sync_->synced = true;
    Frame(0.1);
    EXPECT_TRUE(days->Checking());
    EXPECT_EQ(events_.nextDays, 1);
    EXPECT_EQ(UserStorage::PlayDays(), 2);
    EXPECT_EQ(UserStorage::RunTimeDay(), Today().DayOfYear());
    for (int f = 0; f < 10; ++f) Frame(1.0);
    EXPECT_EQ(events_.nextDays, 1) << "a stored run day of today posts nothing";
}

// A clock that moves on at every reading, as a real one does between two reads.
class TickingClock final : public GameClock {
public:
    explicit TickingClock(DateTime at) : at_(at) {}
    DateTime Now() override {
        const DateTime t = at_;
        at_ = at_.AddSeconds(0.2);
        return t;
    }

private:
    DateTime at_;
};

TEST_F(DailyTest, TheDayChangeAtNewYearStoresOneConsistentDay) {
    Korvo::ScopedSeam<GameClock> ticking{std::make_shared<TickingClock>(DateTime(2024, 12, 31, 23, 59, 59, 700))};
    NextDayChecker::HandleNextDay();
    const std::int32_t y = UserStorage::RunTimeYear(), d = UserStorage::RunTimeDay();
    EXPECT_TRUE((y == 2024 && d == 366) || (y == 2025 && d == 1)) << y << " day " << d;
}

TEST_F(DailyTest, ADailyClearIsGradedAgainstAMinimumOfNone) {
    UserStorage::SetCurDailyDay(1);
    daily->Enter();
    const struct {
        std::int32_t moves;
        GameClearResult grade;
    } cases[] = {{2, GameClearResult::wonderful}, {3, GameClearResult::wonderful}, {4, GameClearResult::great},
                 {5, GameClearResult::great},     {7, GameClearResult::great},     {8, GameClearResult::good},
                 {12, GameClearResult::good}};
    for (const auto& c : cases) {
        daily->SetTotalMove(c.moves);
        EXPECT_EQ(daily->CalcClearResult(), c.grade) << c.moves << " moves";
    }
}

TEST_F(DailyTest, LeavingTheScreenTakesTheHintArrowOffThePlayerObject) {
    UserStorage::SetCurDailyDay(1);
    daily->Enter();
    daily->AttachHintArrow(Obj(0));
    ASSERT_EQ(daily->HintArrow->Parent(), Obj(0));
    daily->Exit();
    // The game screen's character change destroys the player object.
    pool->UpdatePlayer();
    engine_.Step(1.0 / 60.0);
    ASSERT_TRUE(daily->HintArrow.Alive());
    daily->Enter();  // the next visit plays on with the same arrow
    daily->AttachHintArrow(Obj(0));
    EXPECT_EQ(daily->HintArrow->Parent(), Obj(0));
}

TEST_F(DailyTest, ProgressHeaderAndPausePopupFollowTheRun) {
    auto* progress = platform::Node::Create("Progress")->AddComponent<DailyPuzzleProgress>();
    for (int i = 0; i < 4; ++i) progress->steps.push_back(platform::Node::Create("Step" + std::to_string(i)));
    const struct {
        std::int32_t stored;
        int shown;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 3}, {0, 0}};
    for (const auto& c : cases) {
        UserStorage::SetCurDailyIndex(c.stored);
        progress->Set();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(progress->steps[i]->ActiveSelf(), i == c.shown) << c.stored;
        EXPECT_EQ(progress->IsAllClear(), c.shown == 3);
    }
    // Past the day's puzzles the first is played; the header shows no moon out of range.
    UserStorage::SetCurDailyDay(1);
    UserStorage::SetCurDailyIndex(5);
    daily->Enter();
    EXPECT_TRUE(State().GameBoard.Equals(table->GetDailyPuzzle(1, 0)));
    for (auto& m : daily->moons) EXPECT_FALSE(m->ActiveSelf());
    daily->OpenPausePanel();
    EXPECT_EQ(daily_->opened.back(), PopupType::pauseDailyPuzzle);
    ASSERT_TRUE(panels_->pauseExit);
    panels_->pauseExit();
    EXPECT_EQ(daily_->screens.back(), Korvo::SceneType::title);
}

}  // namespace
}  // namespace play_test
