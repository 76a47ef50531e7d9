// UI tweens and named value tweens: timing, exact ends, styles, reverse, finish lists.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

class TweenTest : public UiTest {
protected:
    Node* target = nullptr;
    void SetUp() override { target = Node::Create("Target", root); }

    template <class T>
    T* Make(float duration, float delay = 0.0f, ui::TweenStyle style = ui::TweenStyle::Once) {
        auto* t = target->AddComponent<T>();
        t->duration = duration;
        t->delay = delay;
        t->style = style;
        return t;
    }
};

TEST_F(TweenTest, FinishRunsInALaterFrameNeverInsidePlay) {
    for (float duration : {0.0f, 0.001f, 0.25f}) {
        auto* t = Make<ui::TweenScale>(duration);
        t->from = {0, 0, 1};
        t->to = {1, 1, 1};
        int finished = 0;
        std::int64_t finishFrame = -1;
        t->SetOnFinished([&] {
            ++finished;
            finishFrame = platform::Time::FrameCount();
        });
        t->PlayForward();
        EXPECT_EQ(finished, 0) << duration;
        const std::int64_t playFrame = platform::Time::FrameCount();
        engine.Steps(30);
        EXPECT_EQ(finished, 1) << duration;
        EXPECT_GT(finishFrame, playFrame) << duration;
        EXPECT_EQ(target->LocalScale(), (Vector3{1, 1, 1})) << duration;
        platform::Destroy(t);
        engine.Step();
    }
}

TEST_F(TweenTest, PlayedDuringAFrameFinishesNoEarlierThanTheNextFrame) {
    // A tween of zero duration played by a component's update finishes in the next frame.
    struct Player : platform::Component {
        ui::UiTween* tween = nullptr;
        bool played = false;
        void OnUpdate() override {
            if (!played) {
                tween->PlayForward();
                played = true;
            }
        }
    };
    auto* t = Make<ui::TweenAlpha>(0.0f);
    std::int64_t finishFrame = -1;
    t->SetOnFinished([&] { finishFrame = platform::Time::FrameCount(); });
    target->AddComponent<Player>()->tween = t;
    engine.Step();
    EXPECT_EQ(finishFrame, -1);
    engine.Step();
    EXPECT_EQ(finishFrame, 2);
}

TEST_F(TweenTest, EndsExactlyOnTargetWithAwkwardDurationsAndFrames) {
    auto* t = Make<ui::TweenPosition>(0.7f);
    t->from = {-2.35f, 2.05f, 0.1f};
    t->to = {1.5f + 0.77f * 3, -0.77f * 5, 0.3f};
    t->ease = ui::TweenEase::EaseInOut;
    t->PlayForward();
    for (int i = 0; i < 50; ++i) engine.Step(1.0 / 61.0);
    EXPECT_EQ(target->LocalPosition(), t->to);  // exact, not approximately
    t->PlayReverse();
    for (int i = 0; i < 50; ++i) engine.Step(1.0 / 59.0);
    EXPECT_EQ(target->LocalPosition(), t->from);
}

TEST_F(TweenTest, ProgressFollowsTimeAfterTheDelay) {
    auto* t = Make<ui::TweenPosition>(1.0f, 0.5f);
    t->from = {0, 0, 0};
    t->to = {100, 0, 0};
    t->ResetToBeginning();
    t->PlayForward();   // between frames: the next frame is its first step
    engine.Step(0.25);  // delay 0.25 of 0.5
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 0.0f);
    engine.Step(0.5);  // delay over, 0.25 into the run
    EXPECT_NEAR(target->LocalPosition().x, 25.0f, 1e-3f);
    engine.Step(0.5);
    EXPECT_NEAR(target->LocalPosition().x, 75.0f, 1e-3f);
    EXPECT_TRUE(t->IsRunning());
    engine.Step(0.5);
    EXPECT_FALSE(t->IsRunning());
    EXPECT_EQ(target->LocalPosition().x, 100.0f);
}

TEST_F(TweenTest, UiTweensIgnoreTheTimeScaleUnlessTold) {
    platform::Time::SetTimeScale(0.0f);
    auto* real = Make<ui::TweenAlpha>(0.5f);
    auto* scaled = Node::Create("Other", root)->AddComponent<ui::TweenScale>();
    scaled->duration = 0.5f;
    scaled->ignoreTimeScale = false;
    real->PlayForward();
    scaled->PlayForward();
    engine.Steps(60);
    EXPECT_FALSE(real->IsRunning());
    EXPECT_TRUE(scaled->IsRunning());
    platform::Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, LoopAndPingPongKeepRunningAndNeverFinish) {
    auto* loop = Make<ui::TweenPosition>(1.0f, 0.0f, ui::TweenStyle::Loop);
    loop->from = {0, 0, 0};
    loop->to = {10, 0, 0};
    Node* other = Node::Create("PP", root);
    auto* pp = other->AddComponent<ui::TweenPosition>();
    pp->duration = 1.0f;
    pp->style = ui::TweenStyle::PingPong;
    pp->from = {0, 0, 0};
    pp->to = {10, 0, 0};
    int finishes = 0;
    loop->AddOnFinished([&] { ++finishes; });
    pp->AddOnFinished([&] { ++finishes; });
    loop->PlayForward();
    pp->PlayForward();
    engine.Step(0.75);  // 0.75
    EXPECT_NEAR(target->LocalPosition().x, 7.5f, 1e-3f);
    EXPECT_NEAR(other->LocalPosition().x, 7.5f, 1e-3f);
    engine.Step(0.5);  // 1.25: the loop starts over, the ping-pong comes back
    EXPECT_NEAR(target->LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_NEAR(other->LocalPosition().x, 7.5f, 1e-3f);
    EXPECT_FALSE(pp->IsForward());
    engine.Step(1.0);  // 2.25: the ping-pong turned at 0 and goes forward again
    EXPECT_NEAR(other->LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_TRUE(pp->IsForward());
    engine.Step(3.6);  // a long frame crosses both ends
    EXPECT_GE(other->LocalPosition().x, 0.0f);
    EXPECT_LE(other->LocalPosition().x, 10.0f);
    engine.Steps(100);
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(loop->IsRunning());
    EXPECT_TRUE(pp->IsRunning());
}

TEST_F(TweenTest, ReverseRunsBackFromWhereItIsAndFinishesOnFrom) {
    auto* t = Make<ui::TweenAlpha>(1.0f);
    auto* sprite = target->AddComponent<ui::Sprite>();
    t->from = 0.0f;
    t->to = 1.0f;
    Strings events;
    t->SetOnFinished([&] { events.push_back(t->IsForward() ? "forward" : "reverse"); });
    t->ResetToBeginning();
    t->PlayForward();
    engine.Step(0.6);
    EXPECT_NEAR(sprite->Alpha(), 0.6f, 1e-4f);
    t->PlayReverse();  // turns around at 0.6
    engine.Step(0.4);
    EXPECT_NEAR(sprite->Alpha(), 0.2f, 1e-4f);
    engine.Step(0.4);
    EXPECT_EQ(sprite->Alpha(), 0.0f);
    EXPECT_EQ(events, (Strings{"reverse"}));
    EXPECT_FALSE(t->IsRunning());
}

TEST_F(TweenTest, ResetToBeginningSkipToEndAndStopRunNoFinishList) {
    auto* t = Make<ui::TweenScale>(1.0f, 0.3f);
    t->from = {0.5f, 0.5f, 1};
    t->to = {2, 2, 1};
    int finishes = 0;
    t->SetOnFinished([&] { ++finishes; });
    t->PlayForward();
    engine.Steps(20);
    t->ResetToBeginning();
    EXPECT_EQ(target->LocalScale(), t->from);
    EXPECT_FLOAT_EQ(t->Factor(), 0.0f);
    EXPECT_TRUE(t->IsRunning());
    engine.Step(0.1);  // the delay applies again after a reset
    engine.Step(0.1);
    EXPECT_EQ(target->LocalScale(), t->from);
    t->SkipToEnd();
    EXPECT_EQ(target->LocalScale(), t->to);
    EXPECT_FALSE(t->IsRunning());
    t->ResetToBeginning();
    t->PlayForward();
    engine.Step(0.5);
    t->Stop();
    const Vector3 stopped = target->LocalScale();
    engine.Steps(90);
    EXPECT_EQ(target->LocalScale(), stopped);
    EXPECT_EQ(finishes, 0);
}

TEST_F(TweenTest, DeactivatingTheNodeStopsWithoutFinishAndPlayWhileInactiveWaits) {
    auto* t = Make<ui::TweenAlpha>(0.5f);
    int finishes = 0;
    t->SetOnFinished([&] { ++finishes; });
    t->PlayForward();
    engine.Steps(5);
    target->SetActive(false);
    EXPECT_FALSE(t->IsRunning());
    engine.Steps(60);
    target->SetActive(true);
    engine.Steps(60);
    EXPECT_EQ(finishes, 0);  // stopped for good, not paused

    target->SetActive(false);
    t->ResetToBeginning();
    t->PlayForward();  // played while inactive: starts when the node becomes active
    engine.Steps(60);
    EXPECT_EQ(finishes, 0);
    target->SetActive(true);
    engine.Steps(60);
    EXPECT_EQ(finishes, 1);

    // Disabling the component stops it; playing it again enables it.
    t->ResetToBeginning();
    t->PlayForward();
    engine.Step();
    t->SetEnabled(false);
    EXPECT_FALSE(t->IsRunning());
    engine.Steps(60);
    EXPECT_EQ(finishes, 1);
    t->PlayForward();
    EXPECT_TRUE(t->Enabled());
    engine.Steps(60);
    EXPECT_EQ(finishes, 2);
}

TEST_F(TweenTest, FinishListWalksASnapshotAndMayReplayAndReplace) {
    auto* a = Make<ui::TweenAlpha>(0.1f);
    auto* b = Node::Create("B", root)->AddComponent<ui::TweenAlpha>();
    b->duration = 0.1f;
    Strings events;
    a->AddOnFinished([&] {
        events.push_back("a1");
        a->SetOnFinished([&] { events.push_back("a-new"); });  // replaces the list while it runs
        a->ResetToBeginning();
        a->PlayForward();  // replays itself
        b->PlayForward();  // starts another
    });
    a->AddOnFinished([&] { events.push_back("a2"); });  // removed by the replacement: skipped
    b->AddOnFinished([&] { events.push_back("b"); });
    a->PlayForward();
    engine.Steps(20);
    // Both finish in the same frame, in the order they were played.
    EXPECT_EQ(events, (Strings{"a1", "a-new", "b"}));
}

TEST_F(TweenTest, AlphaTweenFadesThePanelOrElseTheWidget) {
    auto* panel = target->AddComponent<ui::Panel>();
    auto* sprite = target->AddComponent<ui::Sprite>();
    auto* t = Make<ui::TweenAlpha>(0.0f);
    t->from = 1.0f;
    t->to = 0.25f;
    t->PlayForward();
    engine.Steps(2);
    EXPECT_EQ(panel->Alpha(), 0.25f);
    EXPECT_EQ(sprite->Alpha(), 1.0f);
    Node* plain = Node::Create("Plain", root);
    auto* w = plain->AddComponent<ui::Sprite>();
    auto* tc = plain->AddComponent<ui::TweenColor>();
    tc->duration = 0.0f;
    tc->from = ui::Color::White();
    tc->to = {1, 0, 0, 0.5f};
    tc->PlayForward();
    engine.Steps(2);
    EXPECT_EQ(w->GetColor(), (ui::Color{1, 0, 0, 0.5f}));
}

TEST_F(TweenTest, NamedValueTweenUpdatesThenCompletesOnTheExactEndValue) {
    std::vector<float> values;
    int completions = 0;
    ASSERT_TRUE(ui::ValueTweens::Start(target, "TweenStarGauge", 0.1f, 0.7f, 0.3f,
                                       [&](float v) { values.push_back(v); }, [&] {
                                           ++completions;
                                           EXPECT_EQ(values.back(), 0.7f);
                                       }));
    EXPECT_TRUE(ui::ValueTweens::IsRunning(target, "TweenStarGauge"));
    EXPECT_TRUE(values.empty());  // nothing inside the start call
    engine.Steps(10, 0.1);
    EXPECT_EQ(completions, 1);
    ASSERT_GE(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.3f, 1e-5f);
    EXPECT_EQ(values.back(), 0.7f);
    EXPECT_FALSE(ui::ValueTweens::IsRunning(target, "TweenStarGauge"));
}

TEST_F(TweenTest, NamedMoveEndsExactlyOnTargetAndStopIsScopedToTheNode) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    a->SetPosition({-2.35f, 2.05f, 0});
    b->SetPosition({0, 0, 0});
    const Vector3 target{-2.35f + 0.77f * 3, 2.05f - 0.77f * 4, 0};
    int doneA = 0, doneB = 0;
    ASSERT_TRUE(ui::ValueTweens::MoveTo(a, "TouchUpTween", target, 0.01f, [&] { ++doneA; }));
    ASSERT_TRUE(ui::ValueTweens::MoveTo(b, "TouchUpTween", {1, 1, 0}, 0.05f, [&] { ++doneB; }));
    // Stopping B's tween by name leaves A's running.
    EXPECT_EQ(ui::ValueTweens::Stop(b, "TouchUpTween"), 1u);
    engine.Steps(5);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 0);
    EXPECT_EQ(a->Position(), target);
    EXPECT_EQ(b->Position(), (Vector3{0, 0, 0}));
}

TEST_F(TweenTest, NamedTweenReplacedByNameDeactivationAndDeadOwnersEndSilently) {
    Node* n = Node::Create("Block");
    int first = 0, second = 0, owned = 0, inactive = 0;
    ui::ValueTweens::MoveTo(n, "UndoTween", {5, 0, 0}, 1.0f, [&] { ++first; });
    ui::ValueTweens::MoveTo(n, "UndoTween", {1, 0, 0}, 0.1f, [&] { ++second; });  // replaces
    EXPECT_EQ(ui::ValueTweens::Count(n), 1u);
    engine.Steps(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(n->Position(), (Vector3{1, 0, 0}));

    Node* owner = Node::Create("Owner");
    ui::ValueTweenOptions opts;
    opts.owner = owner;
    ui::ValueTweens::Start(n, "Owned", 0, 1, 0.2f, {}, [&] { ++owned; }, opts);
    ui::ValueTweens::Start(n, "Other", 0, 1, 0.2f, {}, [&] { ++inactive; });
    platform::Destroy(owner);
    engine.Step();
    n->SetActive(false);  // the pool takes the block back
    engine.Steps(30);
    n->SetActive(true);
    engine.Steps(30);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(inactive, 0);
    EXPECT_EQ(ui::ValueTweens::Count(n), 0u);

    platform::LogCapture capture;
    n->SetActive(false);
    EXPECT_FALSE(ui::ValueTweens::Start(n, "Late", 0, 1, 1, {}));
    EXPECT_TRUE(capture.Contains("inactive", platform::LogLevel::Error));
    EXPECT_THROW(ui::ValueTweens::Start(nullptr, "x", 0, 1, 1, {}), platform::ArgumentNullException);
}

TEST_F(TweenTest, NamedTweenCallbackMayStartTheNextTweenOnTheSameNode) {
    Node* n = Node::Create("N");
    Strings events;
    ui::ValueTweens::MoveTo(n, "Step", {1, 0, 0}, 0.05f, [&] {
        events.push_back("first");
        ui::ValueTweens::MoveTo(n, "Step", {2, 0, 0}, 0.05f, [&] { events.push_back("second"); });
    });
    engine.Steps(20);
    EXPECT_EQ(events, (Strings{"first", "second"}));
    EXPECT_EQ(n->Position(), (Vector3{2, 0, 0}));
}

}  // namespace
}  // namespace uitest
