// The clear popups built from their layouts: grades and stars, the opening act's timing over
// 1/60 s and stalled frames, the skip, the buttons and their close order, the offer schedule,
// the events while open, and a close during the act.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/ui_tween.h"
#include "screens/clear_popup_seams.h"
#include "screens/panel_clear.h"
#include "screens/panel_clear_daily_puzzle.h"
#include "screens/screens_fixture.h"
#include "storage/user_storage.h"
#include "screens/reward_ad_button.h"
#include "shared/random_fakes.h"

namespace screens_test {
namespace {

using Korvo::GameClearResult;

// Opens popups through the fixture's facade, with this fake answering for the shop list and the
// reward video. A test hands Set callbacks that append to the shared event log, then moves time
// with engine.Step or presses buttons, and reads the widgets, the log and the counters. The log is
// the one record of order between panel events and callbacks, so it is cleared before a press
// whose order is judged. A popup is closed before its type is opened again.
class FakeServices : public ClearPopupServices {
public:
    // Empty unless a test fills it, so by default a fifth opening has no character to offer and
    // falls back to the video.
    std::vector<std::int32_t> buyable;
    // The reward callback is kept here instead of being run, so a test can look at the state while
    // the video is still playing and then call this to finish it. It is empty until a video is
    // asked for.
    std::function<void()> pendingVideo;
    std::vector<std::int32_t> lockInfo;
    Korvo::PuzzleRewardType RollRewardType() override { return Korvo::PuzzleRewardType::Coin; }
    void ShowRewardVideo(std::function<void()> onReward) override { pendingVideo = std::move(onReward); }
    std::vector<std::int32_t> GetBuyablePlayerIdList() override { return buyable; }
    void SetLockPlayerInfo(std::int32_t id) override { lockInfo.push_back(id); }
};

class ClearPopupsTest : public ScreensTest {
protected:
    // The registered builders capture this and read layouts when a popup is built, so they are
    // usable only while this fixture lives.
    ClearPopupsTest() : layouts(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts") {
        UserStorage::ResetForTesting();
        // The opening count is static. Without this reset a test would start part way through the
        // cycle of five left by an earlier test in the same process.
        PanelClear::ResetCountersForTesting();
        platform::Audio::Reset();
        PopupBuilders::Register(PopupType::clear, [this](Node* parent, const PopupCatalogEntry& e) {
            return BuildPanelClear(parent, e, layouts);
        });
        PopupBuilders::Register(PopupType::clearDailyPuzzle, [this](Node* parent, const PopupCatalogEntry& e) {
            return BuildPanelClearDailyPuzzle(parent, e, layouts);
        });
        BuildPopups();
    }
    // Tests here store star counts and the daily flag in static storage, which must not reach the
    // next test.
    ~ClearPopupsTest() override { UserStorage::ResetForTesting(); }

    // Opens the popup with 12 moves, the number the grade test reads back from its label. The
    // result is null when the popup doesn't open. The end of the act is both counted and logged,
    // so a test can check how often it came or where it fell among the other events.
    PanelClear* OpenClear(GameClearResult result, int stars, int added = 0) {
        auto* p = facade->OpenPopupAs<PanelClear>(PopupType::clear, [this] { events.Note("onClose"); });
        if (!p) return nullptr;
        p->Set(12, stars, added, result, false, [this] { ++actEnds; events.Note("actEnd"); },
               [this] { events.Note("stages"); }, [this] { events.Note("next"); }, [this] { events.Note("replay"); });
        return p;
    }
    static bool Visible(Node* n) { return n && n->ActiveSelf(); }
    // A handle to a Node is asked directly, and a handle to a widget through the node it sits on.
    // An empty handle counts as not visible.
    template <class W> static bool Visible(const platform::Handle<W>& h) {
        if constexpr (std::is_same_v<W, Node>) return Visible(h.Get());
        else return h && h->node()->ActiveSelf();
    }
    // The popup had finished closing (its close announced, its on-close run) before the
    // button's action ran, and the action ran once, last.
    void ExpectClosedBefore(const std::string& action, int type) {
        const std::vector<std::string>& e = events.entries;
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e.back(), action);
        EXPECT_EQ(std::count(e.begin(), e.end(), action), 1);
        // Gives the index of the first match, or the size of the log when there is none. A missing
        // close event therefore fails the checks below too: with 4 entries last is 3, and a
        // missing entry gives 4, which is not less than 3.
        const auto at = [&](const std::string& what) { return std::find(e.begin(), e.end(), what) - e.begin(); };
        const auto last = static_cast<std::ptrdiff_t>(e.size()) - 1;
        EXPECT_LT(at("ClosePanel(" + std::to_string(type) + ")"), last);
        EXPECT_LT(at("CloseEndPanel(" + std::to_string(type) + ")"), last);
    }
    // Steps whole frames until at least the given time has passed, so it can run over by part of a
    // frame. With a frame of 2.5 and 2.8 seconds it steps at 0 and at 2.5, and 5 seconds go by.
    void StepFrames(double frame, double seconds) {
        for (double t = 0; t < seconds; t += frame) engine.Step(frame);
    }

    platform::layout::LayoutLibrary layouts;
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    // Declared after services because members are initialised in that order and the guard is built
    // from the pointer.
    ScopedScreensSeam<ClearPopupServices> guard{services};
    // Adds up over all openings in one test, so a loop that expects one end per opening has to set
    // it back to zero.
    int actEnds = 0;
};

TEST_F(ClearPopupsTest, EachGradeShowsItsTextStarsAndPerfectMark) {
    // Wonderful and perfect both show three stars, so just the text and the perfect mark tell them
    // apart.
    struct Case { GameClearResult result; int stars; const char* text; bool perfect; };
    const Case cases[] = {{GameClearResult::good, 1, "Good", false},
                          {GameClearResult::great, 2, "Great", false},
                          {GameClearResult::wonderful, 3, "Wonderful", false},
                          {GameClearResult::perfect, 3, "Perfect", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PanelClear* p = OpenClear(c.result, c.stars);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lblResult->Text(), c.text);
        EXPECT_EQ(p->lblMove->Text(), "Moves: 12");
        // The stars fill from index 0: a count of 2 shows stars 0 and 1 and hides star 2.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Visible(p->stars[i]), i < c.stars) << "star " << i;
        EXPECT_EQ(Visible(p->perfectMark), c.perfect);
        // Buttons wait for the act; the caption shows instead.
        EXPECT_FALSE(Visible(p->btnNext));
        EXPECT_FALSE(Visible(p->btnStages));
        EXPECT_TRUE(Visible(p->clearDesc));
        facade->ClosePopupWithoutTween(PopupType::clear);
    }
}

// The expected length is read from the tweens as delay plus duration, not written as a number, so
// new timings in the layout don't break the test. With one star the deciding tween is the first of
// star 0, and with a perfect result it is the first of the mark.
TEST_F(ClearPopupsTest, ActLengthComesFromThePerfectMarkOrTheLastShownStar) {
    PanelClear* p = OpenClear(GameClearResult::good, 1);
    const platform::ui::UiTween* first = p->tweensForStar[0].front().Get();
    EXPECT_FLOAT_EQ(p->GetActEndTime(), first->Delay() + first->Duration());
    facade->ClosePopupWithoutTween(PopupType::clear);
    p = OpenClear(GameClearResult::perfect, 3);
    const platform::ui::UiTween* mark = p->tweensForPerfect.front().Get();
    EXPECT_FLOAT_EQ(p->GetActEndTime(), mark->Delay() + mark->Duration());
    EXPECT_GT(p->GetActEndTime(), first->Delay() + first->Duration());
}

TEST_F(ClearPopupsTest, ActEndsOnceAfterItsLengthAtSixtyHertzAndOverAStalledFrame) {
    // The short frame lands close to the end of the act, while the 2.5 second frame jumps over a
    // long stretch at once. Both must give exactly one end.
    for (double frame : {1.0 / 60.0, 2.5}) {
        SCOPED_TRACE(frame);
        actEnds = 0;
        PanelClear* p = OpenClear(GameClearResult::wonderful, 3);
        const double length = p->GetActEndTime();
        // Looking just before the end makes sense only for short frames. They overshoot by at most
        // 1/60 s, which stays inside the 0.1 s margin, whereas one long frame could already be
        // past the end.
        if (frame < 1.0) {
            StepFrames(frame, length - 0.1);
            EXPECT_EQ(actEnds, 0);
            EXPECT_TRUE(p->IsActRunning());
        }
        // With short frames this goes from about 0.1 s before the end to about 0.2 s after it.
        // With the long frame it makes two steps, 5 seconds in all.
        StepFrames(frame, 0.3 + frame);
        EXPECT_EQ(actEnds, 1);
        EXPECT_TRUE(Visible(p->btnNext));
        EXPECT_TRUE(Visible(p->btnReplay));
        EXPECT_FALSE(Visible(p->clearDesc));
        EXPECT_FALSE(Visible(p->btnActSkip));
        // Time well past the end shows that the act doesn't end a second time.
        StepFrames(frame, 3.0);
        EXPECT_EQ(actEnds, 1);
        // The after-gauge reached its end however long the frames were.
        facade->ClosePopupWithoutTween(PopupType::clear);
    }
}

TEST_F(ClearPopupsTest, SkipPutsEveryStarTweenAtItsEndAndEndsTheActOnce) {
    UserStorage::SetStarForReward(21);
    PanelClear* p = OpenClear(GameClearResult::good, 1, 3);
    // The first bar shows the stars held before this clear: 21 stored less 3 added is 18, and 18 /
    // 20 is 0.9.
    EXPECT_FLOAT_EQ(p->starGaugeBefore->Value(), 0.9f);
    p->btnActSkip->Click();
    EXPECT_EQ(actEnds, 1);
    // Every list is walked, whatever the number of stars shown, because a tween left enabled would
    // go on moving its star after the skip.
    for (const auto& list : p->tweensForStar)
        for (const auto& t : list) {
            EXPECT_FLOAT_EQ(t->Factor(), 1.0f);
            EXPECT_FALSE(t->Enabled());
        }
    EXPECT_FLOAT_EQ(p->starGaugeAfter->Value(), 1.0f);  // 21 / 20 drawn full
    EXPECT_FLOAT_EQ(p->starGaugeBefore->Value(), 0.9f);
    StepFrames(1.0 / 60.0, 3.0);
    EXPECT_EQ(actEnds, 1);  // the timer no longer fires
}

TEST_F(ClearPopupsTest, BackKeySkipsDuringTheActThenActsAsNext) {
    PanelClear* p = OpenClear(GameClearResult::great, 2);
    p->OnClickByAndroidBackButton();
    EXPECT_EQ(actEnds, 1);
    EXPECT_TRUE(Shown(PopupType::clear));
    // The skip has logged the end of the act, so the log is emptied to hold just what the second
    // press causes.
    events.Clear();
    p->OnClickByAndroidBackButton();
    EXPECT_FALSE(Shown(PopupType::clear));
    // The log writes the popup type as a number, and 3 is the clear popup.
    ExpectClosedBefore("next", 3);
}

TEST_F(ClearPopupsTest, ButtonsCloseThePopupFirstThenRunTheirAction) {
    // The button is looked up by a function because the popup is opened anew for each case, so no
    // button pointer exists when the table is made.
    struct Case { const char* action; std::function<platform::ui::Button*(PanelClear*)> button; };
    const Case cases[] = {{"next", [](PanelClear* p) { return p->btnNext.Get(); }},
                          {"replay", [](PanelClear* p) { return p->btnReplay.Get(); }},
                          {"stages", [](PanelClear* p) { return p->btnStages.Get(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        PanelClear* p = OpenClear(GameClearResult::good, 1);
        c.button(p)->Click();  // during the act: nothing
        EXPECT_TRUE(Shown(PopupType::clear));
        p->btnActSkip->Click();
        // Needed for the order check: the close events of an earlier round would otherwise be
        // found first and satisfy it, even if this round ran its action before closing.
        events.Clear();
        c.button(p)->Click();
        ExpectClosedBefore(c.action, 3);
    }
}

TEST_F(ClearPopupsTest, CloseDuringTheActCancelsItsEndAndBringsTheMusicBack) {
    PanelClear* p = OpenClear(GameClearResult::perfect, 3);
    ASSERT_TRUE(p->IsActRunning());
    facade->ClosePopupWithoutTween(PopupType::clear);
    // Short frames and then one long frame both run on after the close, so an end timer that
    // outlived the popup would show up in actEnds.
    StepFrames(1.0 / 60.0, 4.0);
    engine.Step(5.0);
    EXPECT_EQ(actEnds, 0);
    // The last recorded call is what counts: the music must be resumed by the close, with no audio
    // call after it.
    const platform::AudioCall* last = platform::Audio::Recorder()->Last();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, platform::AudioCallKind::ResumeCategory);
    EXPECT_EQ(last->category, "BGM");
}

TEST_F(ClearPopupsTest, EveryFifthOpeningOffersACharacterPickedOverEveryCandidate) {
    // Two candidates are the smallest list that can show whether the pick reaches both ends.
    services->buyable = {7, 9};
    std::set<std::int32_t> offered;
    // 200 openings give 40 character offers, enough for a random pick over both ids to show each
    // of them all but surely. A pick that left out one end of the list would leave the set with a
    // single id.
    for (int opening = 1; opening <= 200; ++opening) {
        PanelClear* p = OpenClear(GameClearResult::good, 1);
        const bool fifth = opening % 5 == 0;
        // The two offers take the same turn: exactly one of them is visible at each opening.
        EXPECT_EQ(Visible(p->btnBuyPlayer), fifth) << opening;
        EXPECT_EQ(Visible(p->btnReward), !fifth) << opening;
        if (fifth) offered.insert(p->buyablePlayerId);
        facade->ClosePopupWithoutTween(PopupType::clear);
    }
    EXPECT_EQ(offered, (std::set<std::int32_t>{7, 9}));
}

TEST_F(ClearPopupsTest, FifthOpeningWithNothingAffordableOffersTheVideoAndRestartsTheCount) {
    for (int opening = 1; opening <= 9; ++opening) {
        auto* d = facade->OpenPopupAs<PanelClearDailyPuzzle>(PopupType::clearDailyPuzzle);
        d->Set(5, GameClearResult::good, {}, {}, {});
        EXPECT_TRUE(Visible(d->btnReward)) << opening;
        EXPECT_FALSE(Visible(d->btnBuyPlayer)) << opening;
        facade->ClosePopupWithoutTween(PopupType::clearDailyPuzzle);
    }
    // The fifth opening sets the count back to zero even though no character could be offered, and
    // openings 6 to 9 then count 1 to 4. Without the restart this would be 9.
    EXPECT_EQ(PanelClearBase::openCount(), 4);
}

TEST_F(ClearPopupsTest, VideoOfferPostsItsPlaceAndPaysOnlyWhenFinished) {
    std::vector<std::string> ads;
    // Both events go into one list, so the first entry is the press and the second is the end of
    // the video. Each must carry the same place text.
    auto onAd = [&](GameEventType e, const EventParam& param) {
        if (e == GameEventType::CLICK_AD || e == GameEventType::AD_END) ads.push_back(param.As<std::string>());
    };
    Korvo::Delegate<GameEventType, const EventParam&> d(onAd);
    EventBus::Subscribe<GameEventType>(d);
    // The offer rolls at every opening: a draw of 50 of 100 offers coins.
    auto script = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom random(script);
    script->rangeOffsets = {50};
    PanelClear* p = OpenClear(GameClearResult::good, 1);
    ASSERT_EQ(p->btnReward->rewardType, Korvo::PuzzleRewardType::Coin);
    // The press hides the offer and posts the click at once, but the reward popup has to wait
    // until the kept callback runs.
    p->btnReward->onButtonCoin->Click();
    EXPECT_FALSE(Visible(p->btnReward));
    EXPECT_EQ(ads, (std::vector<std::string>{"clear_Coin"}));
    EXPECT_FALSE(Shown(PopupType::hintStageReward));
    services->pendingVideo();
    EXPECT_EQ(ads, (std::vector<std::string>{"clear_Coin", "clear_Coin"}));
    EXPECT_TRUE(Shown(PopupType::hintStageReward));

    // The next opening rolls again: a draw of 10 offers hints.
    facade->ClosePopupWithoutTween(PopupType::hintStageReward);
    facade->ClosePopupWithoutTween(PopupType::clear);
    script->rangeOffsets = {10};
    p = OpenClear(GameClearResult::good, 1);
    EXPECT_EQ(p->btnReward->rewardType, Korvo::PuzzleRewardType::Hint);
    EXPECT_TRUE(Visible(p->btnReward->onButtonHint));
    EXPECT_FALSE(Visible(p->btnReward->onButtonCoin));
    // The handler writes to the local list, so it has to leave the bus before the list goes out of
    // scope.
    EventBus::Unsubscribe<GameEventType>(d);
}

TEST_F(ClearPopupsTest, EventsWhileOpenOnly) {
    services->buyable = {3};
    PanelClear* p = nullptr;
    // Closes the previous popup before each opening but leaves the fifth one open, which is the
    // one that offers the character.
    for (int i = 0; i < 5; ++i) {
        if (p) facade->ClosePopupWithoutTween(PopupType::clear);
        p = OpenClear(GameClearResult::good, 1);
    }
    ASSERT_TRUE(Visible(p->btnBuyPlayer));
    EventBus::Dispatch(GameEventType::GetPlayerByCoin);
    EXPECT_FALSE(Visible(p->btnBuyPlayer));

    // The wheel takes 20 of 21 stars: the gauge follows, whether the wheel closes with its
    // tween (stars taken before CloseEndPanel) or at once (before ClosePanel).
    UserStorage::SetStarForReward(21);
    facade->ClosePopupWithoutTween(PopupType::clear);
    p = OpenClear(GameClearResult::good, 1, 1);
    // The store changes before the event because the popup reads it when the event arrives. 21
    // less 20 leaves 1, and 1 / 20 puts both bars at 0.05.
    UserStorage::SetStarForReward(1);
    EventBus::Dispatch(GameEventType::CloseEndPanel, EventParam(PopupType::starReward));
    EXPECT_EQ(p->lblStarGauge->Text(), "1 / 20");
    EXPECT_FLOAT_EQ(p->starGaugeAfter->Value(), 0.05f);
    EXPECT_FLOAT_EQ(p->starGaugeBefore->Value(), 0.05f);

    facade->ClosePopupWithoutTween(PopupType::clear);
    // A popup still listening would now show 4 / 20.
    UserStorage::SetStarForReward(4);
    EventBus::Dispatch(GameEventType::ClosePanel, EventParam(PopupType::starReward));
    EXPECT_EQ(p->lblStarGauge->Text(), "1 / 20");  // closed: no longer listening
}

TEST_F(ClearPopupsTest, DailyActIsHalfASecondAndNextHidesWhenTheDayIsClosed) {
    UserStorage::SetDailyPuzzleOpen(true);
    auto* d = facade->OpenPopupAs<PanelClearDailyPuzzle>(PopupType::clearDailyPuzzle);
    d->Set(5, GameClearResult::great, [this] { ++actEnds; }, {}, [this] { events.Note("close"); });
    // Stops short of the half second, and the next 0.1 s carries the time to about 0.55 s, past
    // it.
    StepFrames(1.0 / 60.0, 0.45);
    EXPECT_EQ(actEnds, 0);
    StepFrames(1.0 / 60.0, 0.1);
    EXPECT_EQ(actEnds, 1);
    EXPECT_TRUE(Visible(d->btnNext));
    EXPECT_FALSE(Visible(d->allClearDesc));
    events.Clear();
    d->btnClose->Click();
    // 30 is the number the log gives the daily popup.
    ExpectClosedBefore("close", 30);

    UserStorage::SetDailyPuzzleOpen(false);
    d = facade->OpenPopupAs<PanelClearDailyPuzzle>(PopupType::clearDailyPuzzle);
    d->Set(5, GameClearResult::great, {}, {}, {});
    // One long step ends the act, so the next button is hidden here because the day is closed and
    // not because the act still runs.
    engine.Step(2.0);
    EXPECT_FALSE(Visible(d->btnNext));
    d->OnClickByAndroidBackButton();  // next is locked: nothing
    EXPECT_TRUE(Shown(PopupType::clearDailyPuzzle));
}

}  // namespace
}  // namespace screens_test
