#include <memory>
#include <thread>

#include "engine_fixture.h"
#include "foundation/log_wrapper.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/routine_util.h"
#include "foundation/task_util.h"
#include "foundation/timer.h"
#include "foundation/tween_util.h"
#include "platform/runtime/date_time.h"

using namespace enginetest;
using Korvo::TaskUtil;
using platform::Time;

namespace {

class SchedulingTest : public EngineTest {
protected:
    // The frame in which fired() first became true, or -1.
    int RunUntil(const std::function<bool()>& fired, int maxFrames, double delta = 1.0 / 60) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.Step(delta);
            if (fired()) return static_cast<int>(Time::FrameCount());
        }
        return -1;
    }
};

TEST_F(SchedulingTest, TimerWithNoDelayCallsBackInsidePlay) {
    for (float delay : {0.0f, -1.0f}) {
        Timer timer;
        int calls = 0;
        timer.Play(delay, [&] { ++calls; });
        EXPECT_EQ(calls, 1) << delay;
        EXPECT_FALSE(timer.task.Running());
    }
}

TEST_F(SchedulingTest, TimerFiresWhenTheSummedFrameTimesReachTheDelay) {
    engine.Step();  // a frame of 1/60 s has run: Play counts it
    Timer timer;
    int calls = 0;
    timer.Play(5.0f, [&] { ++calls; });
    int frame = RunUntil([&] { return calls > 0; }, 400);
    // 300 frame times of 1/60 s are summed (the first inside Play), give or take rounding.
    EXPECT_GE(frame, 300);
    EXPECT_LE(frame, 302);
    EXPECT_EQ(calls, 1);
    engine.Steps(10);
    EXPECT_EQ(calls, 1);

    // With exact frame times the step is exact: 0.25 s frames, 1 s delay.
    Timer exact;
    int at = -1;
    exact.Play(1.0f, [&] { at = static_cast<int>(Time::FrameCount()); });
    int start = static_cast<int>(Time::FrameCount());
    engine.Steps(5, 0.25);
    // Sums: 1/60 (inside Play), then +0.25 on frames 1..4, reaching 1 after the 4th; the step
    // of frame 5 finds it there and calls back.
    EXPECT_EQ(at, start + 5);
}

TEST_F(SchedulingTest, TimerStopAndReplay) {
    Timer timer;
    timer.Stop();  // never played: nothing happens
    int first = 0, second = 0;
    timer.Play(1.0f, [&] { ++first; });
    engine.Steps(30);
    timer.Play(1.0f, [&] { ++second; });  // replaces the running countdown
    engine.Steps(30);
    EXPECT_EQ(first + second, 0);
    engine.Steps(40);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Stopped one frame before the time is up: never called.
    int stopped = 0;
    timer.Play(0.5f, [&] { ++stopped; });
    engine.Steps(28);
    timer.Stop();
    EXPECT_TRUE(timer.task.Stopped());
    EXPECT_FALSE(timer.task.Running());
    engine.Steps(100);
    EXPECT_EQ(stopped, 0);
}

TEST_F(SchedulingTest, TimerCallbackMayReplayOrOutliveTheTimer) {
    Timer timer;
    int calls = 0;
    timer.Play(0.0f, [&] {
        ++calls;
        timer.Play(1.0f, [&] { ++calls; });  // re-arms from inside its own callback
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer.task.Running());  // the new countdown, not the finished one
    timer.Stop();
    engine.Steps(120);
    EXPECT_EQ(calls, 1);

    // A timer destroyed while it counts never calls back.
    int late = 0;
    {
        auto doomed = std::make_unique<Timer>();
        doomed->Play(0.1f, [&] { ++late; });
    }
    engine.Steps(30);
    EXPECT_EQ(late, 0);
}

// Something that owns a timer and is released by the timer's own callback, as a popup or a
// request object is when its timeout gives up on it.
struct TimerOwner {
    Timer timer;
    int calls = 0;
};

TEST_F(SchedulingTest, TimerCallbackMayDestroyTheTimerOrItsOwner) {
    // Zero and negative delays call back inside Play; a real delay calls back from a frame step,
    // first after a normal frame and then after a long stalled one.
    struct Case {
        float delay;
        double frame;
    };
    for (Case c : {Case{0.0f, 1.0 / 60}, Case{-1.0f, 1.0 / 60}, Case{0.5f, 1.0 / 60}, Case{0.5f, 3.0}}) {
        int calls = 0;
        auto timer = std::make_unique<Timer>();
        timer->Play(c.delay, [&] {
            ++calls;
            timer.reset();
        });
        engine.Steps(60, c.frame);
        EXPECT_EQ(calls, 1) << c.delay << " " << c.frame;
        EXPECT_EQ(timer, nullptr);

        int ownerCalls = 0;
        auto owner = std::make_unique<TimerOwner>();
        owner->timer.Play(c.delay, [&] {
            ownerCalls = ++owner->calls;
            owner.reset();
        });
        engine.Steps(60, c.frame);
        EXPECT_EQ(ownerCalls, 1) << c.delay << " " << c.frame;
        EXPECT_EQ(owner, nullptr);
    }
}

TEST_F(SchedulingTest, TimeScaleZeroPausesScaledCountdownsOnly) {
    Time::SetTimeScale(0.0f);
    Timer timer;
    bool timerFired = false, scaledRan = false, realRan = false;
    timer.Play(1.0f, [&] { timerFired = true; });
    TaskUtil::DelayCall(1.0f, [&] { scaledRan = true; });
    TaskUtil::DelayCall(1.0f, [&] { realRan = true; }, true);
    engine.Steps(59);
    EXPECT_FALSE(realRan);
    engine.Steps(2);
    EXPECT_TRUE(realRan);
    engine.Steps(600);
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(scaledRan);
    Time::SetTimeScale(1.0f);
    engine.Steps(70);
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(scaledRan);
}

TEST_F(SchedulingTest, DelayCallRunsOnceLaterAndCanBeStopped) {
    int calls = 0;
    platform::Task zero = TaskUtil::DelayCall(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);  // never inside the call
    engine.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(zero.Done());

    int stoppedCalls = 0;
    platform::Task task = TaskUtil::DelayCall(0.5f, [&] { ++stoppedCalls; });
    engine.Steps(10);
    task.Stop();
    engine.Steps(60);
    EXPECT_EQ(stoppedCalls, 0);

    platform::Task empty = TaskUtil::DelayCall(0.1f, nullptr);  // an empty action does nothing
    engine.Steps(10);
    EXPECT_TRUE(empty.Done());
    EXPECT_FALSE(empty.Stopped());
}

platform::Routine SharedWaits(std::string name) {
    co_await Korvo::RoutineUtil::waitForMilliseconds100;
    Note(name + ".100ms@" + std::to_string(Time::FrameCount()));
    co_await Korvo::RoutineUtil::waitForMilliseconds500;
    Note(name + ".500ms@" + std::to_string(Time::FrameCount()));
    co_await Korvo::RoutineUtil::waitForEndOfFrame;
    Note(name + ".eof@" + std::to_string(Time::FrameCount()));
}

TEST_F(SchedulingTest, SharedWaitObjectsServeManyRoutines) {
    platform::TaskRunner::Start(SharedWaits("a"));
    engine.Step(0.05);
    platform::TaskRunner::Start(SharedWaits("b"));
    engine.Steps(12, 0.05);
    EXPECT_EQ(Take(), (Strings{"a.100ms@2", "b.100ms@3", "a.500ms@12", "a.eof@12", "b.500ms@13", "b.eof@13"}));
}

TEST_F(SchedulingTest, MainThreadDispatcherRunsForeignActionsInOrder) {
    Korvo::MainThreadDispatcher* dispatcher = Korvo::MainThreadDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_TRUE(Korvo::MainThreadDispatcher::isOnMainThread());

    Korvo::MainThreadDispatcher::Enqueue([] { Note("main"); });
    EXPECT_EQ(Take(), (Strings{"main"}));  // at once

    std::thread worker([] {
        EXPECT_FALSE(Korvo::MainThreadDispatcher::isOnMainThread());
        for (int i = 0; i < 3; ++i) Korvo::MainThreadDispatcher::Enqueue([i] { Note("w" + std::to_string(i)); });
        Korvo::MainThreadDispatcher::Enqueue(nullptr);  // none: skipped
    });
    worker.join();
    EXPECT_TRUE(Take().empty());
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"w0", "w1", "w2"}));
}

TEST_F(SchedulingTest, TheTimeScaleTweenRunsOnRealTimeToItsEndAndBack) {
    Time::SetTimeScale(1.0f);
    engine.Step();
    const Korvo::UtilTween down = Korvo::TweenUtil::TweenTimeScale(0.0f, 1.0f);
    engine.Steps(30);
    EXPECT_NEAR(Time::TimeScale(), 0.5f, 0.05f);
    engine.Step(0.75);  // a stalled frame
    engine.Steps(20);
    EXPECT_EQ(Time::TimeScale(), 0.0f);  // the end value exactly, though the game stands still
    EXPECT_FALSE(down.IsPlaying());
    // Back from a standstill; a newer tween replaces a running one.
    Korvo::TweenUtil::TweenTimeScale(2.0f, 10.0f);
    engine.Steps(6);
    const Korvo::UtilTween up = Korvo::TweenUtil::TweenTimeScale(1.0f, 0.5f);
    engine.Steps(40);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(up.IsPlaying());
    engine.Steps(60);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_THROW(Korvo::TweenUtil::TweenTimeScale(-1.0f, 1.0f), platform::ArgumentOutOfRangeException);
}

TEST_F(SchedulingTest, ADelayedCallRunsOnceAfterItsRealTimeAndCanBeKilled) {
    Time::SetTimeScale(0.0f);
    engine.Step();
    int first = 0, second = 0, killed = 0;
    Korvo::TweenUtil::DelayedCall(1.0f, [&] { ++first; });
    Korvo::TweenUtil::DelayedCall(0.5f, [&] { ++second; });
    Korvo::UtilTween doomed = Korvo::TweenUtil::DelayedCall(0.5f, [&] { ++killed; });
    engine.Steps(20);
    doomed.Kill();
    EXPECT_FALSE(doomed.IsPlaying());
    engine.Steps(20);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    engine.Step(0.75);
    engine.Steps(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(killed, 0);
    Time::SetTimeScale(1.0f);
}

TEST_F(SchedulingTest, LogWrapperWritesNothing) {
    // The debug hook stays silent wherever a line could show: the engine log (the capture sees
    // every level) and the process's own output streams, for each of its operations.
    platform::LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LogWrapper::Log("[CloudControl] Init");
    LogWrapper::Log(platform::DateTime(2024, 5, 6, 7, 8, 9));
    LogWrapper::LogError("[CloudControl] failed");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

}  // namespace
