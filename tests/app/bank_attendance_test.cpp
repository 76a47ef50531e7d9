// The coin bank and the attendance in the running game: when the bank opens after a clear, its
// countdown text, the claim paid once with its one video, the flight back into the clear
// popup's bank button, the title's pending claim; the attendance cycle, the day's reward and
// video each paid once and marked taken as they are paid, and the next day after midnight.
#include <memory>
#include <string>
#include <vector>

#include "foundation/game_clock.h"
#include "foundation/time_util.h"
#include "game_manager_fixture.h"
#include "platform/engine/node.h"
#include "platform/runtime/device_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "rewards/bank_opener.h"
#include "rewards/panel_attendance.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;

// Rewarded videos that end with the reward as often as the test says (0: no reward).
class FakeVideos : public PopupServices {
public:
    // Read anew for each video, so a test can change it between presses. With 2, a single video
    // calls its reward twice in a row before ShowRewardVideo returns.
    int rewardsPerVideo = 1;
    int videos = 0;
    std::function<void()> last;  // the last video's reward, for a late second report
    // The reward runs inside this call, so a test can check the payment right after the press
    // without running frames. The callback is kept before the loop, which leaves it available in
    // last even when rewardsPerVideo is 0.
    void ShowRewardVideo(std::function<void()> onReward) override {
        ++videos;
        last = onReward;
        for (int i = 0; i < rewardsPerVideo; ++i) onReward();
    }
};

// Runs the game at a set local time, noon on 10 May 2024, with fake videos, so that close dates,
// countdowns and midnight come out the same in each run.
class BankAttendanceTest : public GameManagerTest {
protected:
    // Runs before SetUp, so StartUp already reads the set time. The opener's call count is static
    // and would otherwise carry over from the test before.
    BankAttendanceTest() {
        clock->SetLocalNow(platform::DateTime(2024, 5, 10, 12, 0, 0));
        GameClock::Install(nullptr);
        BankOpener::ResetForTesting();
    }
    // The fake videos go in after StartUp, so they are the last ones installed whatever start-up
    // does with the same seam.
    void SetUp() override {
        StartUp();
        videoGuard = std::make_unique<ScopedScreensSeam<PopupServices>>(videos);
    }
    void TearDown() override { videoGuard.reset(); }

    // Asks for the whole hierarchy, not just the node's own flag: a button left switched on inside
    // a hidden popup counts as not shown.
    static bool Shown(platform::Node* n) { return n && n->ActiveInHierarchy(); }
    // Takes handles to nodes and to components alike. An empty handle reads as not shown, so
    // callers need no null check of their own.
    template <class C>
    static bool Shown(const platform::Handle<C>& h) {
        // Decided at compile time, because a node is asked itself while a component is asked
        // through its node.
        if constexpr (std::is_same_v<C, platform::Node>) {
            return Shown(h.Get());
        } else {
            return h.Get() && h->node()->ActiveInHierarchy();
        }
    }
    // Closes from the top down, asking for the top popup anew each time because an onClose may
    // open another. The limit of 8 keeps a popup that comes back again and again from hanging the
    // test. The assertion at the end leaves only this helper, so a calling test goes on after it
    // fails.
    void CloseAll() {
        for (int i = 0; i < 8 && gm->GetTopPopupType() != PopupType::none; ++i)
            gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        RunFor(1.2);  // a bank flight ends
        ASSERT_EQ(gm->GetTopPopupType(), PopupType::none);
    }
    // Goes through the storage's own format constant so that the text can be read back. The tests
    // of a malformed date write their text directly instead.
    void StoreCloseDate(const platform::DateTime& at) {
        UserStorage::SetBankCloseDate(at.ToString(UserStorage::BANK_CLOSE_DATE_FORMAT));
    }
    // Null when the open popup is not a PanelBank, so tests assert it before use. The method
    // shares its name with the global Bank, whose static functions the tests call as ::Bank.
    PanelBank* Bank() const { return dynamic_cast<PanelBank*>(gm->GetOpeningPopup(PopupType::bank)); }
    PanelAttendance* Attendance() const {
        return dynamic_cast<PanelAttendance*>(gm->GetOpeningPopup(PopupType::attendance));
    }
    // Opens the bank with a full count and waits for the gauge to fill and the claim to show.
    PanelBank* OpenFullBank() {
        UserStorage::SetBankNoFirst(true);
        UserStorage::SetPerfectNumInTime(10);
        gm->OpenPopup(PopupType::bank, [] {});
        // Long enough for the gauge to fill: the claim button is still hidden after 0.5 s and
        // shows by 2.5 s, as the claim test checks.
        RunFor(2.5);
        return Bank();
    }

    // Declared before scopedClock, which is initialised from it. Members are built in declaration
    // order, so the other way round would use the pointer before it exists.
    std::shared_ptr<platform::FakeDeviceClock> clock = std::make_shared<platform::FakeDeviceClock>();
    platform::ScopedDeviceClock scopedClock{clock};
    std::shared_ptr<FakeVideos> videos = std::make_shared<FakeVideos>();
    // Held by pointer so that the seam can begin after StartUp and end in TearDown, rather than
    // live exactly as long as the fixture.
    std::unique_ptr<ScopedScreensSeam<PopupServices>> videoGuard;
};

// --- opening after a clear --------------------------------------------------------------------

TEST_F(BankAttendanceTest, TheBankOpensOnTheFirstQualifyingClearThenEveryThirdCallOrOnceFull) {
    // One row is the state before a single call to Open and what that call must leave behind.
    struct Case {
        const char* what;
        GameClearResult result;
        ModeType mode;
        std::int32_t stage;
        bool openedBefore;
        std::int32_t count;
        int earlierCalls;    // qualifying calls since the last opening, in this run
        // Stores a close date one second in the past. The call then empties the count before
        // judging it, so the row with 10 stays shut, ends with 0 and still counts as one
        // qualifying call.
        bool periodOver;
        bool opens;
        // An opening puts the count back to 0, a qualifying call that stays shut adds one, and a
        // call that does not qualify leaves it alone. So 2 becomes 0 on the third call, but stays
        // 2 for beginner stage 4.
        int callsAfter;
        std::int32_t countAfter;
    };
    const GameClearResult perfect = GameClearResult::perfect;
    const Case cases[] = {
        {"a great clear", GameClearResult::great, ModeType::advanced, 1, true, 10, 0, false, false, 0, 10},
        {"beginner stage 3, never opened", perfect, ModeType::beginner, 3, false, 0, 0, false, false, 0, 0},
        {"beginner stage 4, full", perfect, ModeType::beginner, 4, true, 10, 2, false, false, 2, 10},
        {"beginner stage 5, never opened", perfect, ModeType::beginner, 5, false, 0, 0, false, true, 0, 0},
        {"the first call of a run", perfect, ModeType::advanced, 1, true, 3, 0, false, false, 1, 3},
        {"the second call", perfect, ModeType::advanced, 1, true, 3, 1, false, false, 2, 3},
        {"the third call", perfect, ModeType::advanced, 1, true, 3, 2, false, true, 0, 3},
        {"a count of 9", perfect, ModeType::master, 7, true, 9, 0, false, false, 1, 9},
        {"a count of 10", perfect, ModeType::master, 7, true, 10, 0, false, true, 0, 10},
        {"a count above 10", perfect, ModeType::paris, 2, true, 11, 0, false, true, 0, 11},
        {"a full count whose period is over", perfect, ModeType::master, 7, true, 10, 0, true, false, 1, 0},
    };
    // Read once for all rows. The date comparisons below rest on the fake clock standing still
    // while RunFor runs frames.
    const platform::DateTime now = TimeUtil::Now();
    int ended = 0;  // outlives a bank a failed case leaves open
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before ended is reset, because a bank left open by a failed row still runs its
        // onClose here and would add to the next row's number.
        CloseAll();
        ended = 0;
        BankOpener::ResetForTesting();
        // A neutral state that qualifies but is not due: opened before, a count of 1, a running
        // period and a stage past the beginner limit. The earlier calls, two at most, then only
        // raise the call count and never reach the third that opens.
        UserStorage::SetBankNoFirst(true);
        UserStorage::SetPerfectNumInTime(1);
        StoreCloseDate(now.AddDays(3));
        GlobalData::SetCurStageType(ModeType::advanced);
        GlobalData::SetCurStageID(1);
        for (int i = 0; i < c.earlierCalls; ++i) gm->bankOpener->Open(perfect, [] {});
        // Had an earlier call opened the bank, the count would be back at 0 and the row would no
        // longer test what it says.
        ASSERT_EQ(BankOpener::CallCount(), c.earlierCalls);
        ASSERT_FALSE(IsOpen(PopupType::bank));
        // The row's own state goes in only after the earlier calls. Set sooner, a full count of 10
        // on a qualifying stage would have opened the bank during them.
        UserStorage::SetBankNoFirst(c.openedBefore);
        UserStorage::SetPerfectNumInTime(c.count);
        StoreCloseDate(c.periodOver ? now.AddSeconds(-1) : now.AddDays(3));
        GlobalData::SetCurStageType(c.mode);
        GlobalData::SetCurStageID(c.stage);
        gm->bankOpener->Open(c.result, [&] { ++ended; });
        EXPECT_EQ(IsOpen(PopupType::bank), c.opens);
        EXPECT_EQ(ended, c.opens ? 0 : 1) << "onClose runs at once when the bank stays shut";
        EXPECT_EQ(BankOpener::CallCount(), c.callsAfter);
        EXPECT_EQ(UserStorage::PerfectNumInTime(), c.countAfter);
        // Any opening must leave the flag set. A row whose bank stays shut passes here whatever
        // the flag says.
        EXPECT_TRUE(UserStorage::BankNoFirst() || !c.opens);
        // The stored date was three days ahead, so seven days from now shows that the first
        // opening replaced it.
        if (c.opens && !c.openedBefore) {
            EXPECT_EQ(*::Bank::ReadCloseDate(), now.AddDays(7)) << "the first period starts";
        }
        if (c.periodOver) {
            EXPECT_EQ(*::Bank::ReadCloseDate(), now.AddDays(7)) << "a new period";
        }
        if (c.opens) {
            gm->ClosePopupWithoutTween(PopupType::bank);
            RunFor(1.2);
            EXPECT_EQ(ended, 1) << "onClose runs when the bank closes";
        }
    }
    // A close date of another form is a period that is over.
    CloseAll();
    BankOpener::ResetForTesting();
    UserStorage::SetBankNoFirst(true);
    UserStorage::SetPerfectNumInTime(10);
    // The day itself, 20 May, lies ahead of the set 10 May, and a count of 10 would open the bank
    // at once. So it is the form of the text alone that ends the period here.
    UserStorage::SetBankCloseDate("05/20/2024 12:00:00");
    gm->bankOpener->Open(perfect, [] {});
    EXPECT_FALSE(IsOpen(PopupType::bank));
    EXPECT_EQ(UserStorage::PerfectNumInTime(), 0);
    EXPECT_EQ(*::Bank::ReadCloseDate(), now.AddDays(7));
}

// --- the countdown ----------------------------------------------------------------------------

TEST_F(BankAttendanceTest, TheRemainingTimeReadsDaysThenTheClock) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    // Below an hour the text is minutes and seconds, from an hour on it gains the hours, and from
    // a day on it gains a day count. Whole days leave the hours out: 86400 reads "1d 00:00", while
    // 2 days and 3 hours read "2d 03:00:00". Zero and negative values both read "00:00".
    const Case cases[] = {
        {2 * 86400 + 3 * 3600, "2d 03:00:00"}, {59 * 60 + 5, "59:05"}, {3600, "01:00:00"},
        {86399, "23:59:59"}, {86400, "1d 00:00"},  {7 * 86400, "7d 00:00"}, {0, "00:00"}, {-1, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(::Bank::RemainTimeText(c.seconds), c.text) << c.seconds;
}

// The open popup notices the end of the period by itself, without being opened again: it empties
// the count, starts seven new days and refreshes both labels.
TEST_F(BankAttendanceTest, TheCountdownOfAnOpenBankStartsANewPeriodWhenItRunsOut) {
    UserStorage::SetBankNoFirst(true);
    UserStorage::SetPerfectNumInTime(6);
    StoreCloseDate(TimeUtil::Now().AddSeconds(2));
    // Opened through the manager instead of bankOpener, so the rules for opening after a clear
    // play no part.
    gm->OpenPopup(PopupType::bank, [] {});
    PanelBank* bank = Bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->lblRemainTime->Text(), "00:02");
    EXPECT_EQ(bank->lblConditionState->Text(), "(6 / 10)");
    EXPECT_TRUE(bank->CanClose());
    // Two seconds were left, so three put the clock one second past the end. The frames that
    // follow give the popup time to refresh.
    clock->Advance(platform::TimeSpan::FromSeconds(3));
    RunFor(0.6);
    EXPECT_EQ(UserStorage::PerfectNumInTime(), 0) << "an unclaimed period loses its count";
    EXPECT_EQ(bank->lblConditionState->Text(), "(0 / 10)");
    EXPECT_EQ(bank->lblRemainTime->Text(), "7d 00:00");
    // An unreadable close date is no period at all: it reads as over.
    UserStorage::SetBankCloseDate("05/10/2024 12:00:00");
    EXPECT_EQ(::Bank::RemainSeconds(), -1);
}

// --- the claim --------------------------------------------------------------------------------

TEST_F(BankAttendanceTest, AFullBankPaysItsClaimOnceThenOneVideo) {
    // Starting from 5 shows that payments add to the balance: 5 + 100 makes 105 after the claim,
    // and the 200 of one video makes 305.
    UserStorage::SetCoin(5);
    UserStorage::SetBankNoFirst(true);
    UserStorage::SetPerfectNumInTime(10);
    gm->OpenPopup(PopupType::bank, [] {});
    PanelBank* bank = Bank();
    ASSERT_NE(bank, nullptr);
    // The flag is stored as the full bank opens, so a run that stops before the claim leaves
    // something for HandleBankRewardToReceive to find.
    EXPECT_TRUE(UserStorage::BankRewardToReceive()) << "pending until claimed";
    EXPECT_FALSE(bank->CanClose());
    RunFor(0.5);
    EXPECT_FALSE(Shown(bank->btnReward)) << "the gauge is still filling";
    RunFor(2.0);
    ASSERT_TRUE(Shown(bank->btnReward));
    EXPECT_FALSE(bank->CanClose());
    EXPECT_EQ(bank->conditionBar->Value(), 1.0f);

    // No frame runs between this press and the checks: the coins, the emptied count, the cleared
    // flag and the new period must all be stored within the click.
    bank->btnReward->Click();
    EXPECT_EQ(UserStorage::Coin(), 105);
    EXPECT_EQ(UserStorage::PerfectNumInTime(), 0);
    EXPECT_FALSE(UserStorage::BankRewardToReceive());
    EXPECT_EQ(*::Bank::ReadCloseDate(), TimeUtil::Now().AddDays(7));
    auto* shown = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rewardNum, ::Bank::REWARD_COUNT);
    EXPECT_FALSE(bank->CanClose()) << "not before the reward popup has closed";
    // Calling the handler directly passes by the button's own state, so it is the handler that
    // must refuse to pay again.
    bank->OnClick_Reward();  // a second press
    EXPECT_EQ(UserStorage::Coin(), 105);
    EXPECT_FALSE(::Bank::Claim()) << "an emptied bank pays nothing";
    EXPECT_EQ(UserStorage::Coin(), 105);

    // Closing the reward popup is what lets the bank go on: only now can it close, and only now is
    // the video offered.
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    EXPECT_TRUE(bank->CanClose());
    EXPECT_TRUE(Shown(bank->btnAdReward));
    // If both reports were paid, the balance would be 505 instead of 305.
    videos->rewardsPerVideo = 2;  // a video that reports its reward twice
    bank->OnClick_AD();
    EXPECT_EQ(UserStorage::Coin(), 305);
    EXPECT_FALSE(Shown(bank->btnAdReward));
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    // An open reward popup stands in the way of a second payment by itself, as the next test
    // shows. Reporting after it has closed leaves only the bank's own record of the video to stop
    // it.
    videos->last();  // the same video reporting again once its reward popup has closed
    EXPECT_EQ(UserStorage::Coin(), 305);
    bank->OnClick_AD();
    EXPECT_EQ(UserStorage::Coin(), 305) << "one video per claim";
}

TEST_F(BankAttendanceTest, AClaimWhoseRewardPopupCannotOpenPaysNothingAndStaysToClaim) {
    UserStorage::SetCoin(0);
    PanelBank* bank = OpenFullBank();
    ASSERT_NE(bank, nullptr);
    // The claim needs this same popup type, so having it open already makes the claim's own popup
    // fail.
    gm->OpenPopup(PopupType::hintStageReward, [] {});  // another reward shows
    bank->btnReward->Click();
    EXPECT_EQ(UserStorage::Coin(), 0);
    // The count must survive the refused press, since it is what the next press pays for.
    EXPECT_EQ(UserStorage::PerfectNumInTime(), 10);
    EXPECT_TRUE(Shown(bank->btnReward));
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    bank->btnReward->Click();
    EXPECT_EQ(UserStorage::Coin(), ::Bank::REWARD_COUNT);
}

TEST_F(BankAttendanceTest, ThePendingClaimOfAnEarlierRunClosesAtOnceAndGoesOn) {
    UserStorage::SetBankNoFirst(true);
    UserStorage::SetPerfectNumInTime(10);
    // The state a run leaves behind when it stops after the bank has filled but before the claim.
    UserStorage::SetBankRewardToReceive(true);
    int ended = 0;
    gm->HandleBankRewardToReceive([&] { ++ended; });
    PanelBank* bank = Bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->closeMode, PanelBank::CloseMode::noAct);
    RunFor(2.5);
    bank->btnReward->Click();
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    // Checked without running a frame: in this close mode the popup must be gone and the callback
    // run within the click, with no flight.
    bank->btnClose->Click();
    EXPECT_FALSE(bank->IsFlying());
    EXPECT_FALSE(Shown(bank->node()));
    EXPECT_EQ(ended, 1);
    // Nothing pending: the step goes on without the bank.
    gm->HandleBankRewardToReceive([&] { ++ended; });
    // The claim has cleared the pending flag, so the second call opens nothing and runs its
    // callback before returning, taking ended from 1 to 2.
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(IsOpen(PopupType::bank));
}

// --- the bank button --------------------------------------------------------------------------

TEST_F(BankAttendanceTest, TheBankFliesIntoItsButtonWhichStaysShutUntilTheFlightEnds) {
    // A bank button as the clear popup holds it.
    platform::Node* node = platform::Node::Create("BtnBank", root);
    node->AddComponent<platform::ui::Button>();
    BankButton* button = BindBankButton(node);
    button->Init();
    UserStorage::SetBankNoFirst(false);
    // Visibility is judged inside Set from the stored flag, so the test changes the flag first and
    // then calls Set again.
    button->Set();
    EXPECT_FALSE(node->ActiveSelf()) << "hidden until the bank has opened once";
    UserStorage::SetBankNoFirst(true);
    UserStorage::SetPerfectNumInTime(4);
    button->Set();
    ASSERT_TRUE(node->ActiveSelf());
    // Placed away from the origin so that the flight has a distance to cover.
    node->SetPosition(platform::Vector3(200, 400, 0));

    node->GetComponent<platform::ui::Button>()->Click();
    PanelBank* bank = Bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_FALSE(button->IsClickable());
    // Taken before the flight, which moves and shrinks the popup's own node. That node is used
    // again by the next opening, so position and scale must both be back afterwards.
    const platform::Vector3 origin = bank->node()->LocalPosition();
    bank->btnClose->Click();
    EXPECT_TRUE(bank->IsFlying());
    // Part of the way through: the bank is still visible but already smaller, and its button must
    // not take a press yet.
    RunFor(0.5);
    EXPECT_TRUE(Shown(bank->node()));
    EXPECT_LT(bank->node()->LocalScale().x, 0.75f);
    EXPECT_FALSE(button->IsClickable()) << "shut while the bank flies back";
    engine.Step(5.0);  // a long stalled frame ends the flight, not overshoots it
    RunFor(0.1);
    EXPECT_FALSE(bank->IsFlying());
    EXPECT_FALSE(Shown(bank->node()));
    EXPECT_TRUE(button->IsClickable());
    EXPECT_EQ(bank->node()->LocalPosition(), origin);
    EXPECT_EQ(bank->node()->LocalScale(), platform::Vector3::One());

    // The clear popup closing under a flight ends it at once.
    gm->OpenPopup(PopupType::bank, [] {});
    // The manager opens the same panel object again, which is why the checks below can go on using
    // the earlier pointer.
    Bank()->btnClose->Click();
    ASSERT_TRUE(bank->IsFlying());
    // Sent by hand, as this test opens no clear popup. No frame follows, so the flight must end
    // within the dispatch.
    EventBus::Dispatch(GameEventType::ClosePanel, EventParam(PopupType::clear));
    EXPECT_FALSE(bank->IsFlying());
    EXPECT_TRUE(button->IsClickable());
}

// --- attendance -------------------------------------------------------------------------------

TEST_F(BankAttendanceTest, TheCycleFollowsThePlayDaysAndStartsAgainAfterItsLastDay) {
    struct Case {
        std::int32_t playDays;
        std::size_t today;
    };
    // The index is the play day less one, modulo seven: day 7 gives 6, day 8 gives 0 and day 9
    // gives 1. Zero and negative days give 0, never a negative index.
    const Case cases[] = {{1, 0}, {2, 1}, {7, 6}, {8, 0}, {9, 1}, {15, 0}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("play day " + std::to_string(c.playDays));
        UserStorage::SetPlayDays(c.playDays);
        // Set again for each row, because the row before took its day's reward.
        UserStorage::SetAttendance(true);
        gm->OpenPopup(PopupType::attendance, [] {});
        PanelAttendance* panel = Attendance();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->dayInfos.size(), 7u);
        EXPECT_EQ(panel->curDayIndex, c.today);
        // Days before today's are marked received, today's is marked current and later ones are
        // neither. On play day 8 the index is back at 0, so no day is marked received.
        for (std::size_t i = 0; i < panel->dayInfos.size(); ++i) {
            EXPECT_EQ(Shown(panel->dayInfos[i].received), i < c.today) << "day " << i + 1;
            EXPECT_EQ(Shown(panel->dayInfos[i].current), i == c.today) << "day " << i + 1;
        }
        // The popup holds the player until the day's reward is taken. The press below takes it,
        // and both popups are closed so that the next row can open its own.
        EXPECT_FALSE(panel->CanClose());
        panel->btnGetOn->Click();
        gm->ClosePopupWithoutTween(PopupType::attendanceReward);
        gm->ClosePopupWithoutTween(PopupType::attendance);
    }
    EXPECT_EQ(AttendanceDays::DayIndex(5, 0), 0u) << "no days is no division";
}

TEST_F(BankAttendanceTest, TheDaysRewardIsMarkedTakenAsItIsPaidAndPaysOnce) {
    UserStorage::SetPlayDays(2);  // the second day of the shipped week: 1 hint, a 20-coin video
    UserStorage::SetAttendance(true);
    UserStorage::SetHint(3);
    UserStorage::SetCoin(0);
    gm->OpenPopup(PopupType::attendance, [] {});
    PanelAttendance* panel = Attendance();
    ASSERT_NE(panel, nullptr);
    // A copy, so the expected amounts cannot change along with the panel. Comparing with it
    // instead of with literals lets the week be retuned, as long as the second day still gives
    // hints.
    const PanelAttendance::Day day = panel->dayInfos[1];
    ASSERT_EQ(day.rewardType, PuzzleRewardType::Hint);
    EXPECT_EQ(panel->lblAdRewardCount->Text(), "+" + std::to_string(day.adRewardCount));

    // The video first: its coins, and the day's reward still to take.
    panel->OnClick_AD();
    EXPECT_EQ(UserStorage::Coin(), day.adRewardCount);
    EXPECT_TRUE(UserStorage::AttendanceAdReward()) << "marked while the reward popup shows";
    EXPECT_FALSE(UserStorage::Attendance());
    // The video and the day's reward have separate marks. Watching the video sets only its own, so
    // the reward can still be taken and the popup still refuses to close.
    EXPECT_FALSE(UserStorage::AttendanceReward());
    EXPECT_TRUE(Shown(panel->btnRewardReceived));
    EXPECT_FALSE(panel->CanClose());
    gm->ClosePopupWithoutTween(PopupType::attendanceReward);
    videos->last();  // the same video reporting again once its reward popup has closed
    // The single check below covers both the late report and this second press: either one paying
    // again would double the video's coins.
    panel->OnClick_AD();
    EXPECT_EQ(UserStorage::Coin(), day.adRewardCount) << "one video a day";

    panel->btnGetOn->Click();
    EXPECT_EQ(UserStorage::Hint(), 3 + day.rewardCount);
    EXPECT_TRUE(UserStorage::AttendanceReward()) << "marked while the reward popup shows";
    // The attendance shows its reward with the same panel class as the bank, opened under a popup
    // type of its own.
    auto* shown = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::attendanceReward));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rewardNum, day.rewardCount);
    EXPECT_EQ(UserStorage::Hint(), 3 + day.rewardCount) << "the reward popup only shows it";
    EXPECT_TRUE(panel->CanClose());
    EXPECT_TRUE(Shown(panel->dayInfos[1].received));
    // The game quits here and the player opens the attendance again.
    gm->ClosePopupWithoutTween(PopupType::attendanceReward);
    gm->ClosePopupWithoutTween(PopupType::attendance);
    // The panel object is kept between openings, so its buttons have to be set anew from what is
    // stored.
    gm->OpenPopup(PopupType::attendance, [] {});
    EXPECT_FALSE(Shown(panel->btnGetOn));
    // Passes by the hidden button: the handler itself must find the day already taken and neither
    // pay nor open a popup.
    panel->OnClick_Get();
    EXPECT_EQ(UserStorage::Hint(), 3 + day.rewardCount);
    EXPECT_FALSE(IsOpen(PopupType::attendanceReward));
}

TEST_F(BankAttendanceTest, MidnightMakesTheNextDayOfTheCycleDue) {
    // Makes today, day 131 of 2024, the last day stored as played, so the date watch has nothing
    // to count until the clock reaches day 132.
    UserStorage::SetRunTimeYear(2024);
    UserStorage::SetRunTimeDay(TimeUtil::Now().DayOfYear());
    UserStorage::SetPlayDays(7);
    networkDate->synchronized = true;  // the date watch started at start-up
    // Lets the running watch take in the synchronised date before the clock moves.
    RunFor(1.5);
    gm->OpenPopup(PopupType::attendance, [] {});
    Attendance()->btnGetOn->Click();
    gm->ClosePopupWithoutTween(PopupType::attendanceReward);
    gm->ClosePopupWithoutTween(PopupType::attendance);
    ASSERT_TRUE(UserStorage::AttendanceReward());

    // The clock goes straight from noon to 20 seconds past midnight, so no frame ever reads
    // midnight itself and the new day has to be noticed afterwards.
    clock->SetLocalNow(platform::DateTime(2024, 5, 11, 0, 0, 20));
    engine.Step(30.0);  // a frame stalled across midnight
    RunFor(3.0);
    EXPECT_EQ(UserStorage::PlayDays(), 8);
    EXPECT_TRUE(UserStorage::Attendance());
    EXPECT_FALSE(UserStorage::AttendanceReward());
    gm->OpenPopup(PopupType::attendance, [] {});
    PanelAttendance* panel = Attendance();
    EXPECT_EQ(panel->curDayIndex, 0u) << "after the seventh day, the first again";
    EXPECT_TRUE(Shown(panel->btnGetOn));
    // Yesterday's mark on the seventh day is gone, because the marks follow the position in the
    // new cycle.
    EXPECT_FALSE(Shown(panel->dayInfos[6].received));
}

}  // namespace
}  // namespace app_test
