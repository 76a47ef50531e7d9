#include <stdexcept>

#include "engine_fixture.h"

using namespace enginetest;
using platform::Component;
using platform::Engine;
using platform::FrameHook;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;
using platform::ScopedHook;
using platform::Time;

namespace {

class FrameLoopTest : public EngineTest {};

TEST_F(FrameLoopTest, HooksRunInOrderAndSurviveFailures) {
    LogCapture log;
    Engine::HookId second = 0;
    ScopedHook a(FrameHook::Draw, [] { Note("draw a"); }, "a");
    ScopedHook b(FrameHook::Draw, [] { throw std::runtime_error("draw failed"); }, "painter");
    ScopedHook c(FrameHook::Draw, [&] {
        Note("draw c");
        Engine::RemoveHook(second);  // removed during the walk: not called this frame either
    });
    second = Engine::AddHook(FrameHook::Draw, [] { Note("draw d"); });
    ScopedHook g(FrameHook::Gestures, [] { Note("gestures"); });
    ScopedHook i(FrameHook::PollInput, [] { Note("input"); });
    ScopedHook t(FrameHook::Tweens, [] { Note("tweens"); });

    engine.Step();
    EXPECT_EQ(Take(), (Strings{"input", "gestures", "tweens", "draw a", "draw c"}));
    EXPECT_TRUE(log.Contains("frame hook 'painter': draw failed", LogLevel::Error));
    b.Release();
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"input", "gestures", "tweens", "draw a", "draw c"}));
    EXPECT_THROW(Engine::AddHook(FrameHook::Draw, nullptr), platform::ArgumentNullException);
}

class Reenters : public Component {
protected:
    void OnUpdate() override {
        Note(Engine::Phase() == platform::FramePhase::Update ? "in update" : "?");
        Engine::RunFrame();  // refused: a frame is running
    }
};

TEST_F(FrameLoopTest, AFrameCannotRunInsideAFrame) {
    LogCapture log;
    Node::Create("n")->AddComponent<Reenters>();
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"in update"}));
    EXPECT_TRUE(log.Contains("a frame is already running", LogLevel::Error));
    EXPECT_FALSE(Engine::InFrame());
    EXPECT_EQ(Engine::Phase(), platform::FramePhase::None);
}

TEST_F(FrameLoopTest, TimeFollowsTheFakeClock) {
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    engine.Step(0.5);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    Time::SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);  // the scale applies from the next frame
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(Time::ElapsedTime(), 0.75);
    EXPECT_DOUBLE_EQ(Time::UnscaledElapsedTime(), 1.0);
    engine.AdvanceRealTime(2.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 3.0);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartupF(), 3.0f);
    EXPECT_EQ(Time::FrameCount(), 2);

    EXPECT_EQ(Time::TargetFrameRate(), -1);
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    Time::SetTargetFrameRate(0);
    EXPECT_EQ(Time::TargetFrameRate(), -1);
}

}  // namespace
