// The engine's clip animation: wrap modes, events once per pass (also across one long stalled
// frame), backwards play, curves, and handlers that change the play.
#include <cmath>

#include "animation_fixture.h"
#include "platform/engine/sprite_renderer.h"

namespace animtest {
namespace {

// Plays clips on a headless engine and compares received events, pose and play state with values
// worked out by hand. A test builds a clip, puts events or curves on it, hangs it on a node with
// MakeAnimated, starts the play and then moves time with Step or Steps. Where events matter, an
// EventLog on the same node keeps their order. The one-second MoveClip moves x by 10 per second,
// so a pose tells the clip time directly.
struct WrapCase {
    const char* label;
    WrapMode mode;
    double total;  // seconds played
    int starts;    // event at 0
    int mids;      // event at 0.5
    int ends;      // end event at the length (1)
    bool playing;
    float x;  // pose: local x, 10 per second of clip time
};

// The same play, once as one stalled frame and once in quarter-second frames, must reach the
// same events and pose.
TEST_F(AnimationTest, WrapModesFireEachEventOncePerPassWhateverTheFrameLength) {
    // Loop for 2.5 s: Start is reached at 0, 1 and 2, Mid at 0.5, 1.5 and 2.5, End at 1 and 2, and
    // the clip time is then 0.5, so x is 5. Mid counts 3 because an event lying exactly on the
    // last moment played is included.
    const WrapCase cases[] = {
        {"once", WrapMode::Once, 2.5, 1, 1, 1, false, 10.0f},
        {"default is the animation's once", WrapMode::Default, 2.5, 1, 1, 1, false, 10.0f},
        {"loop", WrapMode::Loop, 2.5, 3, 3, 2, true, 5.0f},
        {"loop, part pass", WrapMode::Loop, 1.25, 2, 1, 1, true, 2.5f},
        // Ping-pong turns at 1 (end) and at 2 (the start, reached backwards: end and start).
        {"ping-pong", WrapMode::PingPong, 2.5, 2, 3, 2, true, 5.0f},
        {"ping-pong, on the way back", WrapMode::PingPong, 1.25, 1, 1, 1, true, 7.5f},
        {"clamp forever", WrapMode::ClampForever, 2.5, 1, 1, 1, true, 10.0f},
    };
    for (const WrapCase& c : cases) {
        for (bool stalled : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (stalled ? " (one stalled frame)" : " (quarter frames)"));
            auto clip = MoveClip("Move", 1.0f, c.mode);
            clip->AddEvent({0.0f, "Start", {}});
            clip->AddEvent({0.5f, "Mid", {}});
            clip->AddEvent({1.0f, "End", {}});
            ClipAnimation* anim = MakeAnimated("Mover", clip);
            auto* log = anim->node()->AddComponent<EventLog>(Strings{"Start", "Mid", "End"});
            ASSERT_TRUE(anim->Play());
            // Both ways play the same time: 2.5 s is 10 quarter frames and 1.25 s is 5, so the
            // cast to int cuts nothing off. A new total has to be a multiple of 0.25, or the two
            // runs differ.
            if (stalled)
                engine.Step(c.total);
            else
                engine.Steps(static_cast<int>(c.total / kQuarter), kQuarter);
            EXPECT_EQ(log->Count("Start"), c.starts);
            EXPECT_EQ(log->Count("Mid"), c.mids);
            EXPECT_EQ(log->Count("End"), c.ends);
            EXPECT_EQ(anim->IsPlaying(), c.playing);
            EXPECT_NEAR(anim->node()->LocalPosition().x, c.x, 1e-4f);
            platform::Destroy(anim->node());
            engine.Step(0);
        }
    }
}

TEST_F(AnimationTest, EventsInOneFrameArriveInTheOrderTheyAreReached) {
    auto clip = MoveClip("Move", 1.0f, WrapMode::Loop);
    // B is added before A, so the expected order can come only from the event times. In 1.5 s the
    // loop reaches 0.25, 0.75 and 1.25; the second B at 1.75 is not reached.
    clip->AddEvent({0.75f, "B", {}});
    clip->AddEvent({0.25f, "A", {}});
    ClipAnimation* anim = MakeAnimated("Mover", clip);
    auto* log = anim->node()->AddComponent<EventLog>(Strings{"A", "B"});
    anim->Play();
    engine.Step(1.5);
    EXPECT_EQ(log->got, (Strings{"A", "B", "A"}));
}

TEST_F(AnimationTest, BackwardsPlayRunsFromTheLengthToZeroAndEndsThere) {
    auto clip = MoveClip("Move", 1.0f, WrapMode::Once);
    clip->AddEvent({0.25f, "Quarter", {}});
    clip->AddEvent({1.0f, "End", {}});
    ClipAnimation* anim = MakeAnimated("Mover", clip);
    auto* log = anim->node()->AddComponent<EventLog>(Strings{"Quarter", "End"});
    platform::AnimationState* s = anim->State("Move");
    s->SetSpeed(-1.0f);
    // With speed -1 the play counts down from the time set here: 1 - 0.25 = 0.75 after the first
    // step, hence x 7.5.
    s->SetTime(s->Length());
    anim->Play();
    engine.Step(kQuarter);
    // Starting at the length does not count as reaching the end.
    EXPECT_TRUE(log->got.empty());
    EXPECT_NEAR(anim->node()->LocalPosition().x, 7.5f, 1e-5f);
    EXPECT_NEAR(s->NormalizedTime(), 0.75f, 1e-6f);
    engine.Step(0.5);
    EXPECT_EQ(log->got, (Strings{"Quarter"}));
    engine.Step(2.0);  // a long frame past the start
    // The event placed at 1.0 is the end event in either direction: played backwards it arrives
    // when the play reaches 0, after Quarter.
    EXPECT_EQ(log->got, (Strings{"Quarter", "End"}));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->node()->LocalPosition().x, 0.0f);
    EXPECT_EQ(s->Time(), 0.0f);  // rewound after a once play
}

TEST_F(AnimationTest, AHandlerThatStopsOrReplaysDropsTheRestOfThatFramesEvents) {
    auto clip = MoveClip("Move", 1.0f, WrapMode::Loop);
    clip->AddEvent({0.5f, "Mid", {}});
    clip->AddEvent({1.0f, "End", {}});
    ClipAnimation* anim = MakeAnimated("Mover", clip);
    auto* log = anim->node()->AddComponent<EventLog>(Strings{"Mid", "End"});
    struct Stopper : platform::Component, platform::AnimationEventReceiver {
        Stopper() { AddAnimationEventHandler("End", [this] { GetComponent<ClipAnimation>()->Stop(); }); }
    };
    anim->node()->AddComponent<Stopper>();
    anim->Play();
    engine.Step(3.0);  // would reach Mid, End, Mid, End, Mid, End
    // The End that caused the stop is still logged; the two further passes of the same frame are
    // dropped.
    EXPECT_EQ(log->got, (Strings{"Mid", "End"}));
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, PlayStopsTheOtherClipsAndGoesOnWhenAlreadyPlaying) {
    auto a = MoveClip("A", 1.0f, WrapMode::Loop);
    auto b = MoveClip("B", 1.0f, WrapMode::Loop);
    ClipAnimation* anim = MakeAnimated("Mover", a);
    anim->AddClip(b);
    EXPECT_EQ(anim->DefaultClipName(), "A");
    anim->Play();
    engine.Step(kQuarter);
    anim->Play("A");  // already playing: goes on
    engine.Step(kQuarter);
    // 0.25 + 0.25: a second Play that started A again would leave 0.25 here.
    EXPECT_FLOAT_EQ(anim->State("A")->Time(), 0.5f);
    anim->Play("B");
    EXPECT_FALSE(anim->IsPlaying("A"));
    EXPECT_EQ(anim->State("A")->Time(), 0.0f);
    EXPECT_TRUE(anim->IsPlaying("B"));
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(anim->IsPlaying("B"));
}

TEST_F(AnimationTest, CurvesAnimateChildrenByPathTheirActiveFlagAndSpriteColour) {
    // The hint arrow: fades in, moves up, and its glow child shows for the second half.
    auto clip = std::make_shared<AnimationClip>("Hint", 1.0f, WrapMode::Once);
    // Curve paths start below the animated node: Arrow is its child and Arrow/Glow a grandchild,
    // while MoveClip's empty path means the node itself.
    clip->AddCurve("Arrow", AnimatedProperty::ColorA, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    clip->AddCurve("Arrow", AnimatedProperty::LocalPositionY, {{0.0f, 0.0f}, {1.0f, 2.0f}});
    // The keys at 0.49 and 0.5 make the switch nearly a step, so Glow is off at 0.25 and on at
    // 0.75.
    clip->AddCurve("Arrow/Glow", AnimatedProperty::Active, {{0.0f, 0.0f}, {0.49f, 0.0f}, {0.5f, 1.0f}});
    clip->AddCurve("Arrow", AnimatedProperty::LocalEulerZ, {{0.0f, 0.0f}, {1.0f, 90.0f}});
    clip->AddCurve("Arrow", AnimatedProperty::LocalScaleX, {{0.0f, 1.0f}, {1.0f, 3.0f}});
    clip->AddCurve("Nowhere", AnimatedProperty::LocalPositionX, {{0.0f, 5.0f}});  // skipped
    ClipAnimation* anim = MakeAnimated("Hint", clip);
    Node* arrow = Node::Create("Arrow", anim->node());
    auto* sprite = arrow->AddComponent<platform::SpriteRenderer>();
    Node* glow = Node::Create("Glow", arrow);
    anim->Play();
    engine.Step(kQuarter);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(arrow->LocalPosition().y, 0.5f);
    EXPECT_FALSE(glow->ActiveSelf());
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.75f);
    EXPECT_TRUE(glow->ActiveSelf());
    // Values at 0.75 of the way: 0.75 * 90 = 67.5, and a scale of 1 + 0.75 * 2 = 2.5.
    EXPECT_NEAR(arrow->LocalEulerAngles().z, 67.5f, 1e-4f);
    EXPECT_FLOAT_EQ(arrow->LocalScale().x, 2.5f);
}

TEST_F(AnimationTest, EventsReachEveryReceiverOnTheNodeAndAMissingHandlerIsReported) {
    auto clip = MoveClip("Move", 1.0f, WrapMode::Once);
    clip->AddEvent({0.5f, "Ping", {}});
    // Two events share one moment: the one without a handler must not keep Ping from being
    // delivered.
    clip->AddEvent({0.5f, "Unheard", {}});
    ClipAnimation* anim = MakeAnimated("Mover", clip);
    auto* first = anim->node()->AddComponent<EventLog>(Strings{"Ping"});
    auto* second = anim->node()->AddComponent<EventLog>(Strings{"Ping"});
    auto* elsewhere = Node::Create("Other")->AddComponent<EventLog>(Strings{"Ping"});
    platform::LogCapture capture;
    anim->Play();
    engine.Step(1.0);
    EXPECT_EQ(first->Count("Ping"), 1);
    EXPECT_EQ(second->Count("Ping"), 1);
    EXPECT_EQ(elsewhere->Count("Ping"), 0);
    EXPECT_TRUE(capture.Contains("'Unheard'", platform::LogLevel::Warning));
}

TEST_F(AnimationTest, TimeScaleZeroHoldsThePlayAndInactiveNodesDoNotAdvance) {
    auto clip = MoveClip("Move", 1.0f, WrapMode::Once);
    ClipAnimation* anim = MakeAnimated("Mover", clip);
    anim->Play();
    platform::Time::SetTimeScale(0.0f);
    engine.Step(5.0);
    EXPECT_EQ(anim->State("Move")->Time(), 0.0f);
    // The scale is set through a static call and not on this animation. It goes back to 1 so that
    // the next step tests the inactive node and not the scale.
    platform::Time::SetTimeScale(1.0f);
    anim->node()->SetActive(false);
    engine.Step(kQuarter);
    EXPECT_EQ(anim->State("Move")->Time(), 0.0f);
    anim->node()->SetActive(true);
    // No new Play is needed: deactivating the node only held the play, so one quarter frame brings
    // it to 0.25.
    engine.Step(kQuarter);
    EXPECT_FLOAT_EQ(anim->State("Move")->Time(), 0.25f);
}

}  // namespace
}  // namespace animtest
