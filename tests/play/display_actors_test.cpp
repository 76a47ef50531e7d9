// The in-play display actors: the counting label (targets that add up, pauses, the count down's
// last frame, a start frame without time), the tween act's end, the portrait following the
// character, and the camera widening for tall screens.
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "play/camera_field_of_view_modifier.h"
#include "play/cur_player.h"
#include "play/display_seams.h"
#include "play/number_plus_actor.h"
#include "play/tween_act.h"
#include "play_fixture.h"

namespace play_test {
namespace {

class CountTest : public ::testing::Test {
protected:
    CountTest() {
        auto* n = platform::Node::Create("Count");
        label = n->AddComponent<platform::ui::Label>();
        actor = n->AddComponent<NumberPlusActor>();
        actor->lblNumber = label;
    }
    // Steps frames of `frame` seconds until the count ended (at most `limit`); the frames taken.
    int RunToEnd(double frame, int limit = 10000) {
        int frames = 0;
        while (ended == 0 && frames < limit) {
            engine.Step(frame);
            ++frames;
        }
        return frames;
    }
    std::function<void()> End() {
        return [this] { ++ended; };
    }
    platform::TestEngine engine;
    platform::ui::Label* label = nullptr;
    NumberPlusActor* actor = nullptr;
    int ended = 0;
};

TEST_F(CountTest, ShowsRoundedNumbersWithDigitGroups) {
    actor->Init(1234567.0f);
    EXPECT_EQ(label->Text(), "1,234,567");
    for (auto [num, text] : std::vector<std::pair<float, const char*>>{{2.5f, "2"}, {3.5f, "4"}, {-0.4f, "0"}, {999.6f, "1,000"}}) {
        actor->SetNumberDirectly(num);
        EXPECT_EQ(label->Text(), text) << num;
    }
    EXPECT_EQ(actor->GetCurNumber(), 1234567.0f);  // showing a number leaves the count alone
}

TEST_F(CountTest, PlusOfNothingEndsInsideTheCall) {
    actor->Init(7);
    actor->Plus(0, End());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(label->Text(), "7");
}

// The count lasts its duration at the frame time it started with: at 60 frames a second 0.8 s
// is 48 steps, then one frame for the end. The target shows a frame before the end action.
TEST_F(CountTest, CountsUpOverTheDurationAndEndsAFrameAfterShowingTheTarget) {
    engine.Step();
    actor->Init(0);
    actor->Plus(96, End());
    EXPECT_EQ(label->Text(), "2");  // the first step runs inside the call
    int frames = 0;
    while (label->Text() != "96" && frames < 1000) {
        engine.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 47, 1);
    EXPECT_EQ(ended, 0);
    engine.Step();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(actor->GetCurNumber(), 96.0f);
}

// Two counts in a row: the second stops the first (no end action for it) and counts from the
// number shown to the first target plus its own amount.
TEST_F(CountTest, QuickCallsAddUpFromThePreviousTarget) {
    engine.Step();
    actor->Init(10);
    int firstEnded = 0;
    actor->Plus(5, [&] { ++firstEnded; });
    engine.Steps(3);
    const float shown = actor->GetCurNumber();
    EXPECT_GT(shown, 10.0f);
    EXPECT_LT(shown, 15.0f);
    actor->Plus(5, End());
    RunToEnd(1.0 / 60.0);
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(actor->GetCurNumber(), 20.0f);
    EXPECT_EQ(label->Text(), "20");
}

// Pauses: each pause number on the way up is shown and held for half a second; a pause number
// at or below the start is skipped. Frames of 1/60 s and frames stalled for 0.3 s alike.
TEST_F(CountTest, PausesAtEachPauseNumberOnTheWayUp) {
    struct Case {
        float from;
        std::vector<std::int32_t> held;
    };
    for (double frame : {1.0 / 60.0, 0.3}) {
        for (const Case& c : {Case{0, {5, 10}}, Case{7, {10}}}) {
            SCOPED_TRACE(std::to_string(frame) + " from " + std::to_string(c.from));
            ended = 0;
            engine.Step(frame);
            actor->Init(c.from);
            actor->Plus(12 - c.from, 0.8f, {5, 10}, End());
            std::vector<std::int32_t> held;
            double heldFor = 0, since = 0;
            std::string last = label->Text();
            for (int k = 0; k < 2000 && ended == 0; ++k) {
                engine.Step(frame);
                since += frame;
                if (label->Text() != last) {
                    if (since >= 0.5 && !held.empty() && std::to_string(held.back()) == last) heldFor += since;
                    last = label->Text();
                    since = 0;
                }
                if ((last == "5" || last == "10") && (held.empty() || std::to_string(held.back()) != last))
                    held.push_back(std::stoi(last));
            }
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(held, c.held);
            EXPECT_EQ(actor->GetCurNumber(), 12.0f);
        }
    }
}

TEST_F(CountTest, AZeroDurationShowsTheTargetAtOnceAndEndsNextFrame) {
    engine.Step();
    actor->Init(3);
    actor->Plus(40, 0.0f, End());
    EXPECT_EQ(label->Text(), "43");
    EXPECT_EQ(ended, 0);
    engine.Step();
    EXPECT_EQ(ended, 1);
}

// Counting down may show one number past the target for a frame, then the target, then ends.
TEST_F(CountTest, CountingDownEndsOnTheTarget) {
    engine.Step(0.25);
    actor->Init(10);
    actor->Plus(-7, 1.0f, End());  // steps of -1.75: 8.25, 6.5, 4.75, 3, ...
    std::vector<std::string> shown{label->Text()};
    for (int k = 0; k < 20 && ended == 0; ++k) {
        engine.Step(0.25);
        if (shown.back() != label->Text()) shown.push_back(label->Text());
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"8", "6", "5", "3"}));
    EXPECT_EQ(actor->GetCurNumber(), 3.0f);

    ended = 0;
    actor->Init(10);
    actor->Plus(-5, 0.625f, End());  // steps of -2 from 10: 8, 6, past 5 to 4, then 5
    std::vector<float> seen{actor->GetCurNumber()};
    for (int k = 0; k < 20 && ended == 0; ++k) {
        engine.Step(0.25);
        seen.push_back(actor->GetCurNumber());
    }
    EXPECT_EQ(ended, 1);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[seen.size() - 3], 4.0f);
    EXPECT_EQ(seen[seen.size() - 2], 5.0f);
}

// A count started in a frame without time (the first frame, a paused game) still ends: it
// counts with the nominal frame time rather than a step of nothing.
TEST_F(CountTest, ACountStartedInAFrameWithoutTimeStillEnds) {
    platform::Time::SetTimeScale(0.0f);
    engine.Step();
    ASSERT_EQ(platform::Time::DeltaTime(), 0.0f);
    platform::Time::SetTimeScale(1.0f);
    actor->Init(0);
    actor->Plus(100, End());
    const int frames = RunToEnd(1.0 / 60.0);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(frames, 49, 2);  // still counted over its 0.8 s
    EXPECT_EQ(actor->GetCurNumber(), 100.0f);
}

// A step too small to change a large number ends the count on its target instead of never.
TEST_F(CountTest, AStepTooSmallForTheNumberStillEnds) {
    engine.Step();
    actor->Init(1.0e8f);
    actor->Plus(8, End());
    EXPECT_LT(RunToEnd(1.0 / 60.0), 5);
    EXPECT_EQ(actor->GetCurNumber(), 1.0e8f + 8.0f);
    EXPECT_EQ(label->Text(), "100,000,008");
}

TEST_F(CountTest, StopEndsTheCountWithoutItsEndAction) {
    engine.Step();
    actor->Init(0);
    actor->Plus(50, End());
    engine.Steps(5);
    actor->Stop();
    const std::string shown = label->Text();
    engine.Steps(100);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(label->Text(), shown);
}

// The act ends with its longest tween (delay + duration; the first of equals), however long
// the frames.
TEST(TweenActTest, EndsWithTheLongestTweenAndReplaysFromTheStart) {
    platform::TestEngine engine;
    for (double frame : {1.0 / 60.0, 0.4}) {
        SCOPED_TRACE(frame);
        auto* root = platform::Node::Create("Act");
        root->SetActive(false);
        auto tween = [](platform::Node* n, float duration, float delay) {
            auto* t = n->AddComponent<platform::ui::TweenScale>();
            t->duration = duration;
            t->delay = delay;
            return t;
        };
        auto* a = tween(root, 0.3f, 0.0f);
        auto* child = platform::Node::Create("Child");
        child->SetParent(root);
        auto* b = tween(child, 0.5f, 0.5f);                // 1.0: the first of the longest
        auto* grand = platform::Node::Create("Grand");
        grand->SetParent(child);
        auto* c = tween(grand, 0.75f, 0.25f);              // 1.0 as well
        auto* off = platform::Node::Create("Off");
        off->SetParent(root);
        off->SetActive(false);
        tween(off, 5.0f, 0.0f);                             // on an inactive node: not collected
        auto* act = root->AddComponent<TweenAct>();
        root->SetActive(true);
        EXPECT_EQ(act->Tweeners().size(), 3u);
        EXPECT_EQ(act->Longest(), b);
        int ended = 0;
        act->Play([&] { ++ended; });
        double t = 0;
        while (ended == 0 && t < 5) {
            engine.Step(frame);
            t += frame;
        }
        EXPECT_EQ(ended, 1);
        EXPECT_GE(t, 1.0 - 1e-9);
        EXPECT_FALSE(a->IsRunning());
        act->Play([&] { ended += 10; });
        EXPECT_EQ(c->Factor(), 0.0f);
        for (int k = 0; k < 200 && ended < 11; ++k) engine.Step(frame);
        EXPECT_EQ(ended, 11);
        platform::Destroy(root);
        engine.Step();
    }
}

class PortraitArt : public DisplayPlayerArt {
public:
    std::string GetPlayerTexture(std::int32_t id) override { return "portrait_" + std::to_string(id); }
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) override { return "open_" + std::to_string(id); }
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) override { return "close_" + std::to_string(id); }
};

TEST_F(PlayTest, ThePortraitFollowsEveryCharacterChange) {
    Korvo::ScopedSeam<DisplayPlayerArt> art(std::make_shared<PortraitArt>());
    auto* n = platform::Node::Create("Portrait");
    auto* portrait = n->AddComponent<CurPlayer>();
    portrait->texture = n->AddComponent<platform::ui::Texture>();
    portrait->imgEyeOpen = platform::Node::Create("Open")->AddComponent<platform::ui::Sprite>();
    portrait->imgEyeClose = platform::Node::Create("Close")->AddComponent<platform::ui::Sprite>();
    UserStorage::SetCurPlayer(-1);
    portrait->Init();
    portrait->Set();
    EXPECT_EQ(portrait->texture->TextureName(), "portrait_-1");
    UserStorage::SetCurPlayer(4);
    Korvo::EventBusSystem::EventBus::Dispatch(Korvo::GameEventType::ChangePlayer);
    EXPECT_EQ(portrait->texture->TextureName(), "portrait_4");
    EXPECT_EQ(portrait->imgEyeOpen->SpriteName(), "open_4");
    EXPECT_EQ(portrait->imgEyeClose->SpriteName(), "close_4");
    platform::Destroy(n);
    engine_.Step();
    UserStorage::SetCurPlayer(2);
    Korvo::EventBusSystem::EventBus::Dispatch(Korvo::GameEventType::ChangePlayer);  // no one listens now
}

TEST(CameraFieldOfViewTest, OnlyScreensTallerThanSixteenByNineWidenTheView) {
    platform::TestEngine engine;
    struct Case {
        int w, h;
        float size;
    };
    for (const Case& c : {Case{1080, 1920, 4.44f}, Case{1080, 2160, 5.0f}, Case{720, 1280, 4.44f}, Case{1080, 2340, 5.416667f},
                          Case{1920, 1080, 4.44f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        platform::Screen::SetSize(c.w, c.h);
        auto* n = platform::Node::Create("Camera");
        auto* camera = n->AddComponent<platform::Camera>();
        camera->SetOrthographicSize(4.44f);
        n->AddComponent<CameraFieldOfViewModifier>();
        EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-5f);
    }
}

}  // namespace
}  // namespace play_test
