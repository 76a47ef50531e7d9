// The reward popup in the running game: the credit at Set (before any frame, with its change
// event, counted from the balance before), how the amount is split over the icons and what
// each landing adds to the counter, the closing by the popup's own type (also for the
// attendance reward) under normal and stalled frames, the back key, the fillers of the daily
// puzzle and the title, and a payer that opens the popup again from its on-close action.
#include <climits>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/audio/audio_recorder.h"
#include "platform/engine/clip_animation.h"
#include "platform/ui/label.h"
#include "play/number_plus_actor.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/back_button_control.h"
#include "screens/scene_title.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;
using Box = PanelHintStageReward::GiftBoxType;

// The number of icons is the smaller of the amount and the nodes, and each icon's share is rounded
// up: 25 over 10 gives 3, and 11 over 10 gives 2. An amount or node count of zero or less gives no
// icons. The INT_MAX case requires a rounding that does not add to the amount first, since that
// would overflow 32 bits.
TEST(RewardSplit, TheAmountIsSplitOverAtMostTheIconNodes) {
    struct Case {
        std::int32_t amount;
        std::size_t nodes;
        std::int32_t icons, perIcon;
    };
    const Case cases[] = {
        {3, 10, 3, 1},   {10, 10, 10, 1}, {25, 10, 10, 3}, {100, 10, 10, 10}, {11, 10, 10, 2},
        {0, 10, 0, 0},  // no icons and no 0 / 0
        {-4, 10, 0, 0}, {7, 0, 0, 0},    {INT_MAX, 10, 10, 214748365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " over " + std::to_string(c.nodes));
        const auto split = PanelHintStageReward::SplitReward(c.amount, c.nodes);
        EXPECT_EQ(split.icons, c.icons);
        EXPECT_EQ(split.perIcon, c.perIcon);
    }
}

class HintStageRewardTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        RunFor(1.0);
        // Start-up can leave popups open, and closing one may bring the next, so up to four are
        // closed one after the other. Events are subscribed and the sound recorder emptied only
        // afterwards, so nothing of start-up enters the counts. A failed assertion here keeps the
        // test body from running.
        for (int i = 0; i < 4 && gm->GetTopPopupType() != PopupType::none; ++i)
            gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        ASSERT_EQ(gm->GetTopPopupType(), PopupType::none);
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &HintStageRewardTest::OnEvent));
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &HintStageRewardTest::OnPanelEvent));
        platform::Audio::Recorder()->Clear();
    }
    void TearDown() override {
        // The delegates are built again from the same object and methods, which is how the
        // subscriptions are found. They have to go before the fixture is destroyed, or a later
        // event would call into an object that no longer exists.
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &HintStageRewardTest::OnEvent));
        EventBus::Unsubscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &HintStageRewardTest::OnPanelEvent));
    }
    void OnEvent(GameEventType e) {
        if (e == GameEventType::ChangeCoinCount) ++coinEvents;
        if (e == GameEventType::ChangeHintCount) ++hintEvents;
    }
    void OnPanelEvent(GameEventType e, const EventParam& p) {
        if (e == GameEventType::CloseEndPanel) closed.push_back(p.As<PopupType>());
    }

    // The panel is watched as soon as it is open and before any reward is set, so the first
    // landing is already recorded. The result is null when the popup is of another class, and the
    // tests assert on it before use.
    PanelHintStageReward* Open(PopupType type = PopupType::hintStageReward, std::function<void()> onClose = {}) {
        auto* panel = dynamic_cast<PanelHintStageReward*>(gm->OpenPopup(type, std::move(onClose)));
        if (panel) Watch(panel);
        return panel;
    }
    // Records what each landing adds to the counter (after the popup's own landing handler).
    void Watch(PanelHintStageReward* panel) {
        // The popup object is kept and used again for later openings, and its finish handlers stay
        // on it. A second set of handlers would record each landing twice, so each panel is
        // registered once.
        if (!watched_.insert(panel).second) return;
        for (const auto& r : panel->rewards)
            r.tweenEndScale->AddOnFinished([this, panel] {
                const float target = panel->hintNumActor->Target();
                // The share is measured as the change of the counter's target, not read from the
                // popup's own numbers. That shows the value that really reached the counter.
                adds.push_back(static_cast<std::int32_t>(target - lastTarget));
                lastTarget = target;
            });
    }
    void Set(PanelHintStageReward* panel, PuzzleRewardType type, std::int32_t amount, Box box = Box::Normal) {
        panel->Set(type, amount, PanelHintStageReward::Mode::Bonus, box);
        // Set puts the counter back to the balance before the reward. Taking that as the new
        // starting point keeps the jump from the last act's target out of the first recorded
        // share.
        lastTarget = panel->hintNumActor->Target();
    }
    // Icons shown at once, at most, and the faces they wore.
    void CountIcons(PanelHintStageReward* panel) {
        for (const auto& r : panel->rewards) {
            if (!r.root->ActiveSelf()) continue;
            if (r.coin->ActiveSelf()) coinFaces = true;
            if (r.hint->ActiveSelf()) hintFaces = true;
        }
        lastCounter = Counter(panel);
        std::size_t shown = 0;
        for (const auto& r : panel->rewards) shown += r.root->ActiveSelf() ? 1 : 0;
        // The icons appear one after another, so the highest number seen over all frames is kept.
        // It reaches the icon count of the split only if all the icons are visible together in
        // some frame.
        if (shown > maxIcons) maxIcons = shown;
    }
    // Frames of `frame` seconds until `type` has closed (at most `seconds`); a stall frame of
    // `stall` seconds after the frames listed in `stallAt`.
    void RunUntilClosed(PanelHintStageReward* panel, PopupType type, double frame = 1.0 / 60.0, double seconds = 6.0,
                        std::vector<int> stallAt = {}, double stall = 0.75) {
        // The time limit counts frames and not the time that passed, so stalls do not use it up. A
        // stall takes the place of the listed frame: with 60 in the list, frames 0 to 59 run
        // normally and the next step lasts 0.75 seconds.
        for (int f = 0; f * frame < seconds && IsOpen(type); ++f) {
            bool stalled = false;
            for (int s : stallAt) stalled = stalled || s == f;
            engine.Step(stalled ? stall : frame);
            // The popup may have closed during the step, or an on-close action may have opened
            // another one. Reading only while this panel is the open one leaves lastCounter at
            // what was last visible.
            if (IsOpen(type) && gm->GetOpeningPopup(type) == panel) CountIcons(panel);
        }
    }
    std::string Counter(PanelHintStageReward* p) const { return p->hintNumActor->lblNumber->Text(); }
    std::size_t Sounds(const char* id) const {
        return platform::Audio::Recorder()->Count(platform::AudioCallKind::PlaySound, id);
    }

    int coinEvents = 0, hintEvents = 0;
    std::vector<PopupType> closed;
    std::vector<std::int32_t> adds;
    float lastTarget = 0.0f;
    std::size_t maxIcons = 0;
    std::string lastCounter;  // the counter in the last frame the popup showed
    bool coinFaces = false, hintFaces = false;
    std::set<PanelHintStageReward*> watched_;
};

TEST_F(HintStageRewardTest, SetCreditsAtOnceAndTheCounterStartsFromTheBalanceBefore) {
    for (PuzzleRewardType type : {PuzzleRewardType::Coin, PuzzleRewardType::Hint}) {
        SCOPED_TRACE(Korvo::EnumToString(type));
        const bool coin = type == PuzzleRewardType::Coin;
        UserStorage::SetCoin(40);
        UserStorage::SetHint(6);
        coinEvents = hintEvents = 0;
        PanelHintStageReward* panel = Open();
        ASSERT_NE(panel, nullptr);
        // With 40 coins and 6 hints before, a reward of 25 gives 65 coins or 31 hints. The balance
        // and its one event have to be there before any frame runs, so the reward is not lost if
        // the act is cut short.
        Set(panel, type, 25);
        // Before any frame: stored and announced, while the counter still shows the old balance.
        EXPECT_EQ(UserStorage::Coin(), coin ? 65 : 40);
        EXPECT_EQ(UserStorage::Hint(), coin ? 6 : 31);
        EXPECT_EQ(coinEvents, coin ? 1 : 0);
        EXPECT_EQ(hintEvents, coin ? 0 : 1);
        EXPECT_EQ(Counter(panel), coin ? "40" : "6");
        EXPECT_EQ(panel->lblRewardCount->Text(), "+25");
        EXPECT_EQ(panel->rewardCoin->ActiveSelf(), coin);
        EXPECT_EQ(panel->receiveBtnMarkCoin->ActiveSelf(), coin);
        EXPECT_EQ(panel->rewardHint->ActiveSelf(), !coin);
        EXPECT_EQ(panel->receiveBtnMarkHint->ActiveSelf(), !coin);
        RunUntilClosed(panel, PopupType::hintStageReward);
        EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
        EXPECT_EQ(lastCounter, coin ? "65" : "31") << "the counter reached the new balance";
        EXPECT_EQ(UserStorage::Coin() + UserStorage::Hint(), 40 + 6 + 25) << "the act pays nothing more";
        EXPECT_EQ(coinEvents + hintEvents, 1);
    }
}

TEST_F(HintStageRewardTest, AnAlreadyCreditedRewardCountsUpToTheBalanceWithoutPayingAgain) {
    UserStorage::SetCoin(65);  // the payer's own store step paid 25
    coinEvents = 0;
    PanelHintStageReward* panel = Open();
    ASSERT_NE(panel, nullptr);
    // ShowCredited works backwards from the stored balance: 65 less the 25 already paid starts the
    // counter at 40. Payers that credit the reward themselves must use it, as Set would pay a
    // second time.
    panel->ShowCredited(PuzzleRewardType::Coin, 25);
    EXPECT_EQ(UserStorage::Coin(), 65);
    EXPECT_EQ(coinEvents, 0);
    EXPECT_EQ(Counter(panel), "40");
    EXPECT_EQ(panel->lblRewardCount->Text(), "+25");
    RunUntilClosed(panel, PopupType::hintStageReward);
    EXPECT_EQ(lastCounter, "65");
    EXPECT_EQ(UserStorage::Coin(), 65);
}

TEST_F(HintStageRewardTest, EachLandingAddsItsShareAndTheTimerClosesOnceByTheOwnType) {
    struct Case {
        const char* name;
        PopupType popup;
        PuzzleRewardType type;
        std::int32_t amount;
        std::vector<int> stallAt;  // frames followed by a 0.75 s stall
        std::vector<std::int32_t> adds;
        std::size_t icons;
    };
    // 25 coins over ten icons give a rounded-up share of 3. Eight landings add 24, the ninth only
    // the 1 that is left and the tenth nothing, so the counter ends exactly on 25 and never runs
    // past it.
    const std::vector<std::int32_t> tenIcons = {3, 3, 3, 3, 3, 3, 3, 3, 1, 0};
    const Case cases[] = {
        {"fewer than the icons", PopupType::hintStageReward, PuzzleRewardType::Hint, 3, {}, {1, 1, 1}, 3},
        {"more than the icons", PopupType::hintStageReward, PuzzleRewardType::Coin, 25, {}, tenIcons, 10},
        {"attendance", PopupType::attendanceReward, PuzzleRewardType::Coin, 25, {}, tenIcons, 10},
        {"nothing", PopupType::hintStageReward, PuzzleRewardType::Coin, 0, {}, {}, 0},
        {"stalled in the flights", PopupType::hintStageReward, PuzzleRewardType::Coin, 25, {60}, tenIcons, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adds.clear();
        closed.clear();
        maxIcons = 0;
        UserStorage::SetCoin(100);
        UserStorage::SetHint(0);
        int onClose = 0;
        PanelHintStageReward* panel = Open(c.popup, [&] { ++onClose; });
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->popupType, c.popup);
        Set(panel, c.type, c.amount);
        RunUntilClosed(panel, c.popup, 1.0 / 60.0, 6.0, c.stallAt);
        EXPECT_FALSE(IsOpen(c.popup));
        EXPECT_EQ(onClose, 1);
        // One entry of the right type shows two things: the timer closed the popup once, and it
        // used the type the popup was opened with. The attendance case would fail if the type were
        // fixed to the stage reward.
        EXPECT_EQ(closed, std::vector<PopupType>{c.popup}) << "closed once, by its own type";
        EXPECT_EQ(adds, c.adds);
        EXPECT_EQ(maxIcons, c.icons);
        EXPECT_EQ(panel->remainHintNumForAct, 0);
        // Nothing of the act is left running on the closed popup.
        EXPECT_FALSE(panel->ActRunning());
        EXPECT_FALSE(panel->actRoutine.IsRunning());
        const std::size_t collects = Sounds("SFX_UI_HintCollect");
        // Two more seconds after the closing give any timer or flight left behind the chance to
        // show itself by a late sound or a second closing.
        RunFor(2.0);
        EXPECT_EQ(Sounds("SFX_UI_HintCollect"), collects);
        EXPECT_EQ(closed.size(), 1u);
    }
    EXPECT_NE(popups->GetPopup(PopupType::hintStageReward), popups->GetPopup(PopupType::attendanceReward))
        << "two popups, each closing by its own type";
}

TEST_F(HintStageRewardTest, ATypeThatIsNotPaidCreditsNothingAndStillCloses) {
    UserStorage::SetCoin(10);
    UserStorage::SetHint(4);
    coinEvents = hintEvents = 0;
    PanelHintStageReward* panel = Open();
    ASSERT_NE(panel, nullptr);
    // A type without a balance still plays its act: five icons fly, none of them with a coin or
    // hint face, and the counter starts at 0. The popup has to close by itself all the same, or
    // the chain that waits for it would stop.
    Set(panel, PuzzleRewardType::Player, 5);
    EXPECT_EQ(UserStorage::Coin(), 10);
    EXPECT_EQ(UserStorage::Hint(), 4);
    EXPECT_EQ(coinEvents + hintEvents, 0);
    EXPECT_EQ(Counter(panel), "0");
    EXPECT_FALSE(panel->rewardCoin->ActiveSelf());
    EXPECT_FALSE(panel->rewardHint->ActiveSelf());
    RunUntilClosed(panel, PopupType::hintStageReward);
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
    EXPECT_EQ(maxIcons, 5u);
    EXPECT_FALSE(coinFaces || hintFaces) << "icons without a face";
    EXPECT_EQ(UserStorage::Coin() + UserStorage::Hint(), 14);
}

TEST_F(HintStageRewardTest, AnOpeningWithoutTweensPlaysTheActOfTheSetThatFollows) {
    // Without opening tweens the opening ends inside Open, before the payer's Set.
    PopupBase* base = popups->GetPopup(PopupType::hintStageReward);
    // Emptying the tweens has to happen before Open, which then ends the opening at once. The act
    // must wait for the amount that Set brings, and not start or finish on the opening's end.
    base->openingTweeners.clear();
    base->maxDurationTweener.Reset();
    int onClose = 0;
    PanelHintStageReward* panel = Open(PopupType::hintStageReward, [&] { ++onClose; });
    ASSERT_NE(panel, nullptr);
    Set(panel, PuzzleRewardType::Coin, 3);
    EXPECT_TRUE(panel->actSteps[1]->node()->ActiveSelf()) << "the act's step, not the opening's";
    RunUntilClosed(panel, PopupType::hintStageReward);
    EXPECT_EQ(adds, (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(maxIcons, 3u);
    EXPECT_EQ(onClose, 1);
}

TEST_F(HintStageRewardTest, TheBackKeyNeverClosesIt) {
    auto* back = platform::Node::Create("Back")->AddComponent<BackButtonControl>();
    PanelHintStageReward* panel = Open();
    ASSERT_NE(panel, nullptr);
    Set(panel, PuzzleRewardType::Coin, 25);
    RunFor(0.6);
    // The back control is called directly while the act runs. CanClose refuses it here, but the
    // popup's own timer must not be held up by the same rule, which the run to the end checks.
    back->CloseTopPopup();
    EXPECT_TRUE(IsOpen(PopupType::hintStageReward));
    EXPECT_FALSE(panel->CanClose());
    RunUntilClosed(panel, PopupType::hintStageReward);
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
}

TEST_F(HintStageRewardTest, APayerThatOpensItAgainFromItsOnCloseGetsAFreshAct) {
    // The payer's on-close action opens the popup for its next reward, after the first act was
    // closed by its timer (two stalls on the way) or by the game in the middle of the act, its
    // icons, sounds and timer still running.
    struct Case {
        const char* name;
        std::vector<int> stallAt;
        int closeAtFrame;  // -1: the timer closes it
    };
    const Case cases[] = {{"by its timer", {12, 14}, -1}, {"mid-act", {}, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserStorage::SetCoin(0);
        UserStorage::SetHint(0);
        closed.clear();
        PanelHintStageReward* second = nullptr;
        std::size_t collectsBefore = 0, appearsBefore = 0;
        PanelHintStageReward* first = Open(PopupType::hintStageReward, [&] {
            // This runs while the first popup is closing. The counts are cleared and the sound
            // totals noted only after the second Set, so whatever is recorded from here on belongs
            // to the second act, or is a leftover of the first that the checks below would catch.
            second = Open(PopupType::hintStageReward);
            ASSERT_NE(second, nullptr);
            Set(second, PuzzleRewardType::Hint, 10);
            adds.clear();
            maxIcons = 0;
            coinFaces = hintFaces = false;
            collectsBefore = Sounds("SFX_UI_HintCollect");
            appearsBefore = Sounds("SFX_UI_HintAppear");
        });
        ASSERT_NE(first, nullptr);
        Set(first, PuzzleRewardType::Coin, 25);
        for (int f = 0; f < 600 && !second; ++f) {
            // With -1 this never matches and the timer closes the popup. In the other case the
            // game closes it at frame 40, about 0.67 seconds in, and the assertion makes sure that
            // the act was really cut off while running.
            if (f == c.closeAtFrame) {
                ASSERT_TRUE(first->actRoutine.IsRunning());
                gm->ClosePopupWithoutTween(PopupType::hintStageReward);
                break;
            }
            bool stalled = false;
            for (int s : c.stallAt) stalled = stalled || s == f;
            engine.Step(stalled ? 0.75 : 1.0 / 60.0);
        }
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(IsOpen(PopupType::hintStageReward));
        // Nothing flies while the second popup opens.
        while (!second->ActRunning() && IsOpen(PopupType::hintStageReward)) {
            for (const auto& r : second->rewards) EXPECT_FALSE(r.root->ActiveSelf()) << "an icon of the first act";
            engine.Step();
        }
        // The second act alone: 0.15 s opening, ten icons 0.1 s apart, a flight, 0.3 s; longer
        // than what was left of the first act's timer.
        RunFor(1.8);
        EXPECT_TRUE(IsOpen(PopupType::hintStageReward)) << "closed early, by the first act's timer";
        RunUntilClosed(second, PopupType::hintStageReward);
        EXPECT_EQ(adds, std::vector<std::int32_t>(10, 1));
        EXPECT_EQ(maxIcons, 10u);
        EXPECT_FALSE(coinFaces) << "a coin icon of the first act flew in the second";
        EXPECT_EQ(Sounds("SFX_UI_HintCollect") - collectsBefore, 10u);
        EXPECT_EQ(Sounds("SFX_UI_HintAppear") - appearsBefore, 10u);
        EXPECT_EQ(closed, (std::vector<PopupType>{PopupType::hintStageReward, PopupType::hintStageReward}));
        // The first reward is complete even when its act was closed halfway, because Set had
        // credited all 25 coins before the first icon flew. The second adds only its 10 hints.
        EXPECT_EQ(UserStorage::Coin(), 25);
        EXPECT_EQ(UserStorage::Hint(), 10);
    }
}

TEST_F(HintStageRewardTest, TheDailyPuzzleNumberPicksTheBoxAndTheTitleFillerPays) {
    struct Case {
        std::int32_t puzzleNumber;
        Box box;
    };
    // Puzzle numbers 1 to 3 pick bronze, silver and gold. Numbers outside that range go to the
    // nearest end: 0 gives bronze and 9 gives gold.
    const Case cases[] = {{1, Box::Bronze}, {2, Box::Silver}, {3, Box::Gold}, {0, Box::Bronze}, {9, Box::Gold}};
    for (const Case& c : cases) {
        SCOPED_TRACE("puzzle " + std::to_string(c.puzzleNumber));
        PanelHintStageReward* panel = Open();
        ASSERT_NE(panel, nullptr);
        const std::int32_t coins = UserStorage::Coin();
        DailyRewardPanel::Current()->ShowCreditedDailyReward(PuzzleRewardType::Coin, 5, c.puzzleNumber);
        EXPECT_EQ(UserStorage::Coin(), coins) << "credited by the daily controller, only shown here";
        for (std::size_t i = 0; i < panel->closedBoxes.size(); ++i) {
            // The value of the box type is used as the index into both box lists, so the order of
            // the nodes has to follow the order of the enum. Exactly one closed and one opened box
            // may be active, also after a round that showed another box.
            const bool shown = i == static_cast<std::size_t>(c.box);
            EXPECT_EQ(panel->closedBoxes[i]->ActiveSelf(), shown) << i;
            EXPECT_EQ(panel->openedBoxes[i]->ActiveSelf(), shown) << i;
        }
        gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    }
    const std::int32_t hints = UserStorage::Hint();
    PanelHintStageReward* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Both fillers work on the popup that is already open, the title's through the panel it is
    // given and the stage's through the current seam. Each one credits on its own: 3 hints first,
    // then 2 more for a total of 5, all before any frame.
    TitleServices::Current()->SetBonusReward(panel, PuzzleRewardType::Hint, 3);
    EXPECT_EQ(UserStorage::Hint(), hints + 3);
    StageHintRewardPanel::Current()->Set(PuzzleRewardType::Hint, 2, StageHintRewardPanel::Mode::Bonus);
    EXPECT_EQ(UserStorage::Hint(), hints + 5);
}

}  // namespace
}  // namespace app_test
