// The rewarded-video offer widgets: the hint-or-coin offer (its roll through the engine's
// generator, fixed types, the online and offline looks, the title screen's countdown on the
// game clock) and the plain video button (its video, its looks). Both poll only while enabled.
#include <memory>
#include <string>
#include <vector>

#include "foundation/game_clock.h"
#include "platform/engine/engine_random.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "screens/ad_button.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens_fixture.h"
#include "shared/random_fakes.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::PuzzleRewardType;
using platform::DateTime;
using platform::NetworkReachability;

// Game time stands still until a test sets now: Wait runs frames but does not move this clock, so
// the remaining seconds can be worked out exactly.
class SettableClock final : public GameClock {
public:
    DateTime Now() override { return now; }
    DateTime now{2026, 5, 4, 10, 0, 0};
};

// The video service: remembers the reward action; the test decides when (or whether) it runs.
class FakeVideos : public PopupServices {
public:
    void RegistAdsCallbacks(bool interstitial) override { log.push_back(interstitial ? "guard(i)" : "guard(v)"); }
    void ShowRewardVideo(std::function<void()> onReward) override {
        log.push_back("video");
        // Kept until the next request replaces it, so a test can change or destroy the button
        // between the click and the reward.
        pending = std::move(onReward);
    }
    std::vector<std::string> log;
    std::function<void()> pending;
};

class OfferWidgetTest : public ScreensTest {
protected:
    OfferWidgetTest() { platform::Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork); }
    // An empty override gives reachability back to the platform; without it this test's state
    // would leak into the next.
    ~OfferWidgetTest() override { platform::Reachability::SetOverride(std::nullopt); }

    // An offer node with both pairs and, when asked, the countdown label.
    RewardAdButton* MakeOffer(bool withCountdown) {
        Node* n = Node::Create("Offer", root);
        for (const char* name : {"OnHint", "OnCoin"}) Node::Create(name, n)->AddComponent<ui::Button>();
        Node::Create("OffHint", n);
        Node::Create("OffCoin", n);
        if (withCountdown) Node::Create("LblRemainTime", n)->AddComponent<ui::Label>();
        // Active, Looks, RemainText and Click work on the offer made last, so a test that makes
        // several has to finish with one before making the next.
        offer = n;
        return BindRewardAdButton(n);
    }
    bool Active(const char* child) const { return offer->FindChild(child)->ActiveSelf(); }
    // "OnHint" etc. for every active look.
    std::string Looks() const {
        // Names come in the order of the list, separated by a space, and the result is empty when
        // nothing is active. Comparing with a single name therefore also proves that the other
        // three are off.
        std::string s;
        for (const char* name : {"OnHint", "OffHint", "OnCoin", "OffCoin"})
            if (Active(name)) s += std::string(s.empty() ? "" : " ") + name;
        return s;
    }
    std::string RemainText() const { return offer->FindChild("LblRemainTime")->GetComponent<ui::Label>()->Text(); }
    void Click(const char* child) { offer->FindChild(child)->GetComponent<ui::Button>()->Click(); }
    // Changes the state alone; a widget already set up picks it up at a later poll or on being
    // enabled.
    void SetOnline(bool online) {
        platform::Reachability::SetOverride(online ? NetworkReachability::ViaLocalAreaNetwork
                                                   : NetworkReachability::NotReachable);
    }

    // Installs the scripted generator on first use, so tests that do not ask for it leave the
    // engine's own in place. Later calls return the same generator, whose offsets and recorded
    // ranges can be refilled and cleared between rolls.
    korvo_test::ScriptedEngineGenerator* Script() {
        if (!script_) {
            auto gen = std::make_shared<korvo_test::ScriptedEngineGenerator>();
            script_ = gen.get();
            random_ = std::make_unique<platform::ScopedEngineRandom>(gen);
        }
        return script_;
    }

    Node* offer = nullptr;
    std::vector<PuzzleRewardType> clicked;

private:
    korvo_test::ScriptedEngineGenerator* script_ = nullptr;
    std::unique_ptr<platform::ScopedEngineRandom> random_;
};

// --- the roll ---------------------------------------------------------------------------------

TEST_F(OfferWidgetTest, ARandomRollOffersHintsBelowThirtyOfAHundredAndCoinsFromThirty) {
    struct Case {
        std::int32_t draw;
        PuzzleRewardType offered;
        const char* looks;
    };
    // Both ends of the range and both sides of the boundary: 29 is the last draw that gives a
    // hint, 30 the first that gives coins.
    const Case cases[] = {
        {0, PuzzleRewardType::Hint, "OnHint"},
        {29, PuzzleRewardType::Hint, "OnHint"},
        {30, PuzzleRewardType::Coin, "OnCoin"},
        {99, PuzzleRewardType::Coin, "OnCoin"},
    };
    RewardAdButton* w = MakeOffer(false);
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        Script()->rangeOffsets = {c.draw};
        // Cleared for each case, so that a size of 1 below shows that one Init makes exactly one
        // draw.
        Script()->ranges.clear();
        w->Init([this](PuzzleRewardType t) { clicked.push_back(t); });
        EXPECT_EQ(w->rewardType, c.offered);
        EXPECT_EQ(Looks(), c.looks);
        ASSERT_EQ(Script()->ranges.size(), 1u);
        EXPECT_EQ(Script()->ranges[0], std::make_pair(0, 100));
    }
    // Over every draw the split is 30 hints to 70 coins.
    int hints = 0;
    for (int r = 0; r < 100; ++r) {
        // Each draw from 0 to 99 comes up once; 0 to 29 add 1 each, which makes 30.
        Script()->rangeOffsets = {r};
        w->SetRewardType(PuzzleRewardType::Random);
        hints += w->rewardType == PuzzleRewardType::Hint;
    }
    EXPECT_EQ(hints, 30);
}

TEST_F(OfferWidgetTest, AClickTellsTheOfferedTypeAndRollsAgainOnlyWhenRandom) {
    RewardAdButton* w = MakeOffer(false);
    Script()->rangeOffsets = {10, 80, 5};  // Hint, then Coin after the first click, Hint after the second
    w->Init([this](PuzzleRewardType t) { clicked.push_back(t); });
    // Init used the 10, so the offer is a hint. The click reports that hint, not the coins it
    // rolls next with the 80.
    Click("OnHint");
    EXPECT_EQ(w->rewardType, PuzzleRewardType::Coin);
    EXPECT_EQ(Looks(), "OnHint") << "the new roll shows at the next poll";
    Wait(0.6);
    EXPECT_EQ(Looks(), "OnCoin");
    Click("OnCoin");
    EXPECT_EQ(clicked, (std::vector<PuzzleRewardType>{PuzzleRewardType::Hint, PuzzleRewardType::Coin}));

    // A fixed type never draws, however often it is clicked.
    for (PuzzleRewardType fixed : {PuzzleRewardType::Hint, PuzzleRewardType::Coin}) {
        // Cleared before Init so that a draw made by Init itself would be seen too; the clicks are
        // cleared after it.
        Script()->ranges.clear();
        w->Init(fixed, [this](PuzzleRewardType t) { clicked.push_back(t); });
        clicked.clear();
        // Two clicks with no poll between them, and both have to be reported.
        Click(fixed == PuzzleRewardType::Hint ? "OnHint" : "OnCoin");
        Click(fixed == PuzzleRewardType::Hint ? "OnHint" : "OnCoin");
        Wait(0.6);
        EXPECT_TRUE(Script()->ranges.empty());
        EXPECT_EQ(clicked, (std::vector<PuzzleRewardType>{fixed, fixed}));
        EXPECT_EQ(Looks(), fixed == PuzzleRewardType::Hint ? "OnHint" : "OnCoin");
    }
}

// --- looks and the poll -------------------------------------------------------------------------

TEST_F(OfferWidgetTest, OfflineShowsTheOffLookAndThePollStopsWhileDisabled) {
    RewardAdButton* w = MakeOffer(false);
    w->Init(PuzzleRewardType::Coin, [](PuzzleRewardType) {});
    EXPECT_EQ(Looks(), "OnCoin");
    SetOnline(false);
    Wait(0.6);
    EXPECT_EQ(Looks(), "OffCoin");

    offer->SetActive(false);
    SetOnline(true);
    Wait(2.0);
    EXPECT_EQ(Looks(), "OffCoin") << "no poll while disabled";
    EXPECT_FALSE(w->stateChecker.IsRunning());
    offer->SetActive(true);
    EXPECT_EQ(Looks(), "OnCoin") << "the first pass runs at once on enabling";

    // One long stalled frame: one pass, and the poll goes on at its pace afterwards.
    SetOnline(false);
    engine.Step(8.0);
    EXPECT_EQ(Looks(), "OffCoin");
    SetOnline(true);
    Wait(0.6);
    EXPECT_EQ(Looks(), "OnCoin");
}

// --- the title screen's countdown ---------------------------------------------------------------

class OfferCountdownTest : public OfferWidgetTest {
protected:
    // Has to be declared before clockGuard, which is initialised from it.
    std::shared_ptr<SettableClock> clock = std::make_shared<SettableClock>();
    Korvo::ScopedSeam<GameClock> clockGuard{clock};

    RewardAdButton* MakeTitleOffer() {
        RewardAdButton* w = MakeOffer(true);
        // The limit and the target time are in place before Init, so the very first look already
        // reflects the wait instead of showing an offer that could be taken.
        w->maxRemainSec = 180;
        w->SetTargetTimeForReward();
        w->Init(PuzzleRewardType::Hint, [this](PuzzleRewardType t) { clicked.push_back(t); });
        return w;
    }
    static std::string Stamp(DateTime t) { return t.ToString(UserStorage::TIME_FORMAT); }
};

TEST_F(OfferCountdownTest, NoStoredTimeOrAnUnreadableOneIsReadyAtOnce) {
    for (const char* stored : {"", "not a time", "13-45-2026 99:00:00 XM"}) {
        SCOPED_TRACE(std::string("stored \"") + stored + "\"");
        EncryptedPlayerPrefs::ResetForTesting();
        UserStorage::SetRewardedTimeFromTitle(stored);
        RewardAdButton* w = MakeTitleOffer();
        // -1 means there is nothing to wait for.
        EXPECT_EQ(w->GetRemainSec(), -1);
        EXPECT_EQ(Looks(), "OnHint");
        EXPECT_FALSE(Active("LblRemainTime"));
        EXPECT_FALSE(w->showRemain);
        // Stops this offer's poll before the next round builds another one under the same root.
        offer->SetActive(false);
    }
}

TEST_F(OfferCountdownTest, TwoMinutesAfterARewardTheOfferIsOffWithItsSecondsLeftUntilReady) {
    const DateTime rewarded(2026, 5, 4, 9, 58, 0);
    UserStorage::SetRewardedTimeFromTitle(Stamp(rewarded));
    // Of 180 s, 59.75 are left. The label drops the fraction and shows 00:59.
    clock->now = rewarded.AddSeconds(120.25);
    RewardAdButton* w = MakeTitleOffer();
    // Off from the very first moment: no frame in which the offer could be taken early.
    EXPECT_EQ(Looks(), "OffHint");
    EXPECT_EQ(RemainText(), "00:59");
    Wait(0.6);
    EXPECT_EQ(Looks(), "OffHint");

    // With 0.1 s left the label already reads 00:00 but the offer is still off: it comes on only
    // once the target has passed, here at 180.1 s.
    clock->now = rewarded.AddSeconds(179.9);
    Wait(0.6);
    EXPECT_EQ(RemainText(), "00:00");
    EXPECT_EQ(Looks(), "OffHint");
    clock->now = rewarded.AddSeconds(180.1);
    Wait(0.6);
    EXPECT_EQ(Looks(), "OnHint");
    EXPECT_FALSE(Active("LblRemainTime"));
    EXPECT_FALSE(w->showRemain);

    // A new reward stored by the title restarts the wait through the change event.
    clock->now = rewarded.AddSeconds(300);
    UserStorage::SetRewardedTimeFromTitle(Stamp(clock->now));
    Wait(0.6);
    EXPECT_TRUE(w->showRemain);
    EXPECT_EQ(Looks(), "OffHint");
    // The clock has not moved since the new stamp, so the full 180 s are shown.
    EXPECT_EQ(RemainText(), "03:00");

    // Offline during the wait: the offer is hidden and the label empty; back online it counts on.
    SetOnline(false);
    Wait(0.6);
    EXPECT_EQ(Looks(), "");
    EXPECT_EQ(RemainText(), "");
    SetOnline(true);
    // The wait is worked out from the clock and not from polls, so the time offline counts: 180 -
    // 60.5 leaves 119.5 s, shown as 01:59.
    clock->now = clock->now.AddSeconds(60.5);
    Wait(0.6);
    EXPECT_EQ(Looks(), "OffHint");
    EXPECT_EQ(RemainText(), "01:59");
}

TEST_F(OfferCountdownTest, AStoredTimeAheadOfTheClockNeverWaitsLongerThanTheCountdown) {
    clock->now = DateTime(2026, 5, 4, 10, 0, 0);
    UserStorage::SetRewardedTimeFromTitle(Stamp(DateTime(2026, 5, 5, 10, 0, 0)));  // the clock went back a day
    RewardAdButton* w = MakeTitleOffer();
    // The stored time plus 180 s lies 86580 s ahead, and the wait is cut to maxRemainSec.
    EXPECT_EQ(w->GetRemainSec(), 180);
    EXPECT_EQ(RemainText(), "03:00");
}

// --- the plain video button ---------------------------------------------------------------------

TEST_F(OfferWidgetTest, TheVideoButtonRunsTheVideoAndTheCompletionActionHeldWhenTheRewardComes) {
    auto videos = std::make_shared<FakeVideos>();
    ScopedScreensSeam<PopupServices> guard(videos);
    Node* n = Node::Create("Ad", root);
    Node::Create("On", n);
    Node::Create("Off", n);
    Node::Create("BtnAd", n)->AddComponent<ui::Button>();
    AdButton* ad = BindAdButton(n);
    std::vector<std::string> done;
    ad->onCompleteAD = [&] { done.push_back("first"); };
    n->FindChild("BtnAd")->GetComponent<ui::Button>()->Click();
    // The ads callbacks are registered before the video is shown, with false because this video is
    // no interstitial.
    EXPECT_EQ(videos->log, (std::vector<std::string>{"guard(v)", "video"}));
    // Replaced while the video runs: the action is looked up when the reward comes, not captured
    // at the click, so only the second one runs.
    ad->onCompleteAD = [&] { done.push_back("second"); };
    // Calling an empty std::function would throw, so the test stops here if no reward action was
    // passed.
    ASSERT_TRUE(videos->pending);
    videos->pending();
    EXPECT_EQ(done, (std::vector<std::string>{"second"}));

    // A video abandoned gives nothing; a button gone before the reward is not touched.
    done.clear();
    // This click leaves a fresh reward action in pending. It is run after the button is destroyed,
    // when ad must no longer be used, and the completion action must not run.
    n->FindChild("BtnAd")->GetComponent<ui::Button>()->Click();
    platform::Destroy(n);
    engine.Step();
    videos->pending();
    EXPECT_TRUE(done.empty());
}

TEST_F(OfferWidgetTest, TheVideoButtonShowsItsOfflineLookOnlyWhilePolling) {
    Node* n = Node::Create("Ad", root);
    Node* on = Node::Create("On", n);
    Node* off = Node::Create("Off", n);
    Node::Create("BtnAd", n)->AddComponent<ui::Button>();
    BindAdButton(n);
    Wait(0.6);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    SetOnline(false);
    // A single long frame is enough for a poll.
    engine.Step(5.0);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    n->SetActive(false);
    SetOnline(true);
    Wait(1.0);
    EXPECT_TRUE(off->ActiveSelf());
    // Enabling polls at once: the on look is back without a Wait, while the frames spent disabled
    // changed nothing.
    n->SetActive(true);
    EXPECT_TRUE(on->ActiveSelf());
}

}  // namespace
}  // namespace screens_test
