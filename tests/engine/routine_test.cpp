#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine_fixture.h"

using namespace enginetest;
using platform::Component;
using platform::Engine;
using platform::FrameHook;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;
using platform::Routine;
using platform::RoutineHandle;
using platform::RoutineStatus;
using platform::ScopedHook;
using platform::Time;

namespace {

std::string Frame() { return std::to_string(Time::FrameCount()); }

// Records its destruction, to see that a stopped routine's frame is cleaned up.
struct Tracer {
    std::string name;
    explicit Tracer(std::string n) : name(std::move(n)) {}
    ~Tracer() { Note(name + ".freed"); }
};

class Host : public Component {
public:
    bool flag = false;

protected:
    void OnUpdate() override { Note("update@" + Frame()); }
    void OnLateUpdate() override { Note("late@" + Frame()); }
};

Routine Steps(std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        Note(name + "." + std::to_string(i) + "@" + Frame());
        co_await platform::NextFrame();
    }
    Note(name + ".end@" + Frame());
}

class RoutineTest : public EngineTest {
protected:
    Host* MakeHost(const char* name = "host") {
        Host* h = Node::Create(name)->AddComponent<Host>();
        return h;
    }
    // Journal entries without the host's own update / late notes.
    Strings TakeRoutineNotes() {
        Strings out;
        for (auto& e : Take())
            if (e.rfind("update@", 0) != 0 && e.rfind("late@", 0) != 0) out.push_back(e);
        return out;
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    Host* host = MakeHost();
    RoutineHandle h = host->StartRoutine(Steps("r", 2), "r");
    EXPECT_EQ(Take(), (Strings{"r.0@0"}));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(h.Name(), "r");
    EXPECT_EQ(host->RoutineCount(), 1u);
    engine.Steps(2);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"r.1@1", "r.end@2"}));
    EXPECT_EQ(h.Status(), RoutineStatus::Completed);
    EXPECT_EQ(host->RoutineCount(), 0u);

    // A routine without waits is done before the call returns.
    RoutineHandle quick = host->StartRoutine(Steps("q", 0));
    EXPECT_EQ(Take(), (Strings{"q.end@2"}));
    EXPECT_TRUE(quick.IsDone());
    EXPECT_THROW(host->StartRoutine(Routine()), platform::ArgumentNullException);
}

Routine WaitScaled(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    Note("scaled@" + Frame());
}
Routine WaitReal(float seconds) {
    co_await platform::WaitForRealSeconds(seconds);
    Note("real@" + Frame());
}
Routine WaitFramesThen(int n) {
    co_await platform::WaitFrames(n);
    Note("frames@" + Frame());
}

TEST_F(RoutineTest, TimedWaitsFollowScaledAndRealTime) {
    Host* host = MakeHost();
    host->StartRoutine(WaitScaled(1.0f));
    host->StartRoutine(WaitReal(1.0f));
    host->StartRoutine(WaitScaled(0.0f));   // zero: the next frame
    host->StartRoutine(WaitScaled(-3.0f));  // negative: the next frame
    engine.Steps(3, 0.25);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"scaled@1", "scaled@1"}));
    engine.Step(0.25);  // 1.0 s of 0.25 s frames (sums reach the deadline exactly enough)
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"scaled@4", "real@4"}));

    // Time scale 0 holds scaled waits; real waits go on, also across time that passes
    // between frames.
    Time::SetTimeScale(0.0f);
    host->StartRoutine(WaitScaled(0.5f));
    host->StartRoutine(WaitReal(0.5f));
    engine.AdvanceRealTime(10.0);
    engine.Step(0.01);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"real@5"}));
    engine.Steps(100, 0.1);
    EXPECT_TRUE(TakeRoutineNotes().empty());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    Time::SetTimeScale(2.0f);
    engine.Step(0.25);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"scaled@106"}));
    EXPECT_THROW(Time::SetTimeScale(-1.0f), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::SetTimeScale(std::nanf("")), platform::ArgumentOutOfRangeException);
}

TEST_F(RoutineTest, FiveSecondsAtSixtyFramesIsThreeHundredFrames) {
    Host* host = MakeHost();
    host->StartRoutine(WaitScaled(5.0f));
    engine.Steps(299);
    EXPECT_TRUE(TakeRoutineNotes().empty());
    engine.Step();
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"scaled@300"}));
}

TEST_F(RoutineTest, FrameWaitsCountFrames) {
    Host* host = MakeHost();
    host->StartRoutine(WaitFramesThen(3));
    host->StartRoutine(WaitFramesThen(0));  // counts as one
    engine.Steps(3);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"frames@1", "frames@3"}));
}

// Starts a routine from its update, to see where in the frame its waits end.
class StartsInUpdate : public Component {
public:
    std::function<Routine()> make;
    bool started = false;

protected:
    void OnUpdate() override {
        if (!started) {
            started = true;
            StartRoutine(make());
        }
    }
};

Routine NextThenNote() {
    Note("first@" + Frame());
    co_await platform::NextFrame();
    Note("next@" + Frame());
}

Routine EndOfFrameTwice() {
    co_await platform::WaitForEndOfFrame();
    Note("eof@" + Frame());
    co_await platform::WaitForEndOfFrame();
    Note("eof2@" + Frame());
}

TEST_F(RoutineTest, WaitsEndAtTheirPlaceInTheFrame) {
    ScopedHook input(FrameHook::PollInput, [] { Note("input"); });
    ScopedHook tweens(FrameHook::Tweens, [] { Note("tweens"); });
    ScopedHook draw(FrameHook::Draw, [] { Note("draw"); });
    auto* a = Node::Create("a")->AddComponent<StartsInUpdate>();
    a->make = [] { return NextThenNote(); };
    auto* b = Node::Create("b")->AddComponent<StartsInUpdate>();
    b->make = [] { return EndOfFrameTwice(); };
    auto* host = MakeHost();
    Take();

    engine.Step();
    EXPECT_EQ(Take(), (Strings{"input", "first@1", "update@1", "late@1", "tweens", "draw", "eof@1"}));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"input", "update@2", "next@2", "late@2", "tweens", "draw", "eof2@2"}));

    // Awaited between frames, the end of frame is the next frame's.
    host->StartRoutine(EndOfFrameTwice());
    engine.Step();
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"input", "tweens", "draw", "eof@3"}));
}

Routine UntilFlag(Host* host) {
    co_await platform::WaitUntil([host] { return host->flag; });
    Note("until@" + Frame());
    co_await platform::WaitWhile([host] { return host->flag; });
    Note("while@" + Frame());
}

TEST_F(RoutineTest, ConditionWaits) {
    Host* host = MakeHost();
    host->flag = true;
    host->StartRoutine(UntilFlag(host));
    EXPECT_EQ(Take(), (Strings{"until@0"}));  // already true: no frame passes
    engine.Steps(2);
    EXPECT_TRUE(TakeRoutineNotes().empty());
    host->flag = false;
    engine.Step();
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"while@3"}));

    // A condition that throws ends the routine with a logged error.
    LogCapture log;
    int calls = 0;
    struct Local {
        static Routine Run(int* calls) {
            co_await platform::WaitUntil([calls] {
                if (++*calls > 1) throw std::runtime_error("condition broke");
                return false;
            });
            Note("never");
        }
    };
    RoutineHandle h = host->StartRoutine(Local::Run(&calls));
    engine.Steps(2);
    EXPECT_EQ(h.Status(), RoutineStatus::Failed);
    EXPECT_TRUE(log.Contains("condition broke", LogLevel::Error));
    EXPECT_EQ(calls, 2);
}

Routine AwaitOther(RoutineHandle other) {
    co_await other;
    Note("other ended@" + Frame());
}

Routine Child(std::string tag, int frames) {
    Note(tag + ".in");
    for (int i = 0; i < frames; ++i) co_await platform::NextFrame();
    Note(tag + ".out@" + Frame());
}

Routine Parent() {
    Note("parent.begin");
    co_await Child("c1", 0);  // ends in its first step: the parent goes on at once
    co_await Child("c2", 2);
    Note("parent.end@" + Frame());
}

TEST_F(RoutineTest, WaitingOnOtherRoutines) {
    Host* host = MakeHost();
    RoutineHandle worker = host->StartRoutine(Steps("w", 2));
    host->StartRoutine(AwaitOther(worker));
    engine.Steps(2);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"w.0@0", "w.1@1", "w.end@2", "other ended@2"}));

    host->StartRoutine(AwaitOther(worker));  // already ended: at once
    EXPECT_EQ(Take(), (Strings{"other ended@2"}));

    // A stopped routine ends the wait too.
    RoutineHandle endless = host->StartRoutine(Steps("e", 1000));
    host->StartRoutine(AwaitOther(endless));
    Take();
    endless.Stop();
    engine.Step();
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"other ended@3"}));

    host->StartRoutine(Parent());
    EXPECT_EQ(Take(), (Strings{"parent.begin", "c1.in", "c1.out@3", "c2.in"}));
    engine.Steps(2);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"c2.out@5", "parent.end@5"}));
}

Routine ThrowingChild() {
    co_await platform::NextFrame();
    throw std::runtime_error("child failed");
}

Routine CatchingParent() {
    try {
        co_await ThrowingChild();
    } catch (const std::runtime_error& e) {
        Note(std::string("caught ") + e.what());
    }
}

Routine FailsAfterAFrame(std::string text) {
    Tracer t("fail-local");
    co_await platform::NextFrame();
    throw std::runtime_error(text);
}

TEST_F(RoutineTest, ExceptionsEndOnlyTheirRoutine) {
    LogCapture log;
    Host* host = MakeHost();
    RoutineHandle bad = host->StartRoutine(FailsAfterAFrame("step failed"));
    RoutineHandle good = host->StartRoutine(Steps("g", 3));
    host->StartRoutine(CatchingParent());
    Take();
    engine.Steps(3);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"fail-local.freed", "g.1@1", "caught child failed", "g.2@2", "g.end@3"}));
    EXPECT_EQ(bad.Status(), RoutineStatus::Failed);
    EXPECT_EQ(good.Status(), RoutineStatus::Completed);
    EXPECT_TRUE(log.Contains("step failed", LogLevel::Error));
    EXPECT_FALSE(log.Contains("child failed"));  // it was caught by the parent

    // NaN seconds is refused inside the routine.
    struct Local {
        static Routine Nan() {
            co_await platform::WaitForSeconds(std::numeric_limits<float>::quiet_NaN());
            Note("never");
        }
    };
    RoutineHandle nan = host->StartRoutine(Local::Nan());
    EXPECT_EQ(nan.Status(), RoutineStatus::Failed);
    EXPECT_TRUE(log.Contains("NaN", LogLevel::Error));
    EXPECT_TRUE(Take().empty());
}

Routine Guarded(std::string name) {
    Tracer t(name);
    Note(name + ".begin");
    co_await platform::NextFrame();
    co_await platform::WaitForSeconds(100);
    Note(name + ".completion");
}

TEST_F(RoutineTest, StopByHandleNameAndComponent) {
    Host* host = MakeHost();
    Host* other = MakeHost("other");
    RoutineHandle a = host->StartRoutine(Guarded("a"), "a");
    host->StartRoutine(Guarded("b1"), "b");
    host->StartRoutine(Guarded("b2"), "b");
    host->StartRoutine(Guarded("c"), "c");
    other->StartRoutine(Guarded("o"), "b");
    Take();

    a.Stop();
    EXPECT_EQ(Take(), (Strings{"a.freed"}));
    EXPECT_EQ(a.Status(), RoutineStatus::Stopped);
    a.Stop();  // again: nothing
    host->StopRoutine("b");
    EXPECT_EQ(Take(), (Strings{"b1.freed", "b2.freed"}));  // only this component's
    host->StopRoutine("missing");
    host->StopAllRoutines();
    EXPECT_EQ(Take(), (Strings{"c.freed"}));
    EXPECT_EQ(host->RoutineCount(), 0u);
    EXPECT_EQ(other->RoutineCount(), 1u);
    engine.Steps(3);
    EXPECT_TRUE(TakeRoutineNotes().empty());
    RoutineHandle empty;
    host->StopRoutine(empty);
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_FALSE(empty.IsDone());
}

// Stops itself (through its owner) in the middle of a step.
class SelfStopper : public Component {
public:
    RoutineHandle own;

    Routine Run() {
        Tracer t("self");
        co_await platform::NextFrame();
        StopRoutine(own);
        Note("rest of the step");
        co_await platform::NextFrame();
        Note("never");
    }
};

TEST_F(RoutineTest, ARoutineCanStopItself) {
    auto* s = Node::Create("s")->AddComponent<SelfStopper>();
    s->own = s->StartRoutine(s->Run());
    engine.Steps(3);
    EXPECT_EQ(Take(), (Strings{"rest of the step", "self.freed"}));
    EXPECT_EQ(s->own.Status(), RoutineStatus::Stopped);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesWithoutTheirCompletions) {
    Node* parent = Node::Create("parent");
    Host* host = Node::Create("child", parent)->AddComponent<Host>();
    RoutineHandle r = host->StartRoutine(Guarded("r"));
    RoutineHandle t = platform::TaskRunner::Start(Guarded("task")).Handle();
    Take();

    host->SetEnabled(false);  // disabling the component alone does not stop them
    engine.Step();
    EXPECT_TRUE(r.IsRunning());
    host->SetEnabled(true);
    Take();

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"r.freed"}));
    EXPECT_EQ(r.Status(), RoutineStatus::Stopped);
    parent->SetActive(true);
    engine.Steps(200, 1.0);
    EXPECT_EQ(TakeRoutineNotes(), (Strings{"task.completion", "task.freed"}));  // the ownerless task ran on

    // Starting on an inactive node is refused with an error.
    LogCapture log;
    parent->SetActive(false);
    RoutineHandle refused = host->StartRoutine(Guarded("late"), "late");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(log.Contains("couldn't be started", LogLevel::Error));
    EXPECT_TRUE(Take().empty());  // its body never began (the unstarted frame is freed quietly)
    (void)t;
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    Host* host = MakeHost();
    RoutineHandle r = host->StartRoutine(Guarded("r"));
    RoutineHandle nested = host->StartRoutine(Parent());
    Take();
    platform::Destroy(host->node());
    engine.Step();
    Strings notes = TakeRoutineNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "r.freed"), notes.end());
    EXPECT_EQ(std::find(notes.begin(), notes.end(), "r.completion"), notes.end());
    EXPECT_EQ(std::find(notes.begin(), notes.end(), "parent.end@1"), notes.end());
    EXPECT_EQ(r.Status(), RoutineStatus::Stopped);
    EXPECT_EQ(nested.Status(), RoutineStatus::Stopped);
    engine.Steps(5);
    EXPECT_TRUE(TakeRoutineNotes().empty());
}

// A routine that destroys its own owner and then keeps waiting.
class SelfDestroyer : public Component {
public:
    Routine Run() {
        Tracer t("sd");
        co_await platform::NextFrame();
        platform::Destroy(node());
        co_await platform::WaitForEndOfFrame();
        Note("end of its last frame");  // the owner still lives until the destroy phase
        co_await platform::NextFrame();
        Note("never");
    }
};

TEST_F(RoutineTest, OwnerDestroyedFromItsOwnRoutine) {
    auto* s = Node::Create("s")->AddComponent<SelfDestroyer>();
    s->StartRoutine(s->Run());
    engine.Steps(3);
    EXPECT_EQ(Take(), (Strings{"end of its last frame", "sd.freed"}));
}

TEST_F(RoutineTest, TasksRunWithoutAnOwnerUntilStopped) {
    platform::Task task = platform::TaskRunner::Start(Steps("t", 100), "ticker");
    EXPECT_EQ(Take(), (Strings{"t.0@0"}));
    EXPECT_TRUE(task.Running());
    platform::SceneManager::Register("Other", [] {});
    platform::SceneManager::Load("Other");
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"t.1@1"}));
    task.Stop();
    EXPECT_FALSE(task.Running());
    EXPECT_TRUE(task.Stopped());
    engine.Steps(2);
    EXPECT_TRUE(Take().empty());

    platform::Task finished = platform::TaskRunner::Start(Steps("f", 0));
    EXPECT_TRUE(finished.Done());
    EXPECT_FALSE(finished.Stopped());
    platform::Task none;
    none.Stop();
    EXPECT_FALSE(none.Running());
}

TEST_F(RoutineTest, ResetStopsEverythingWithoutCompletions) {
    Host* host = MakeHost();
    host->StartRoutine(Guarded("owned"));
    platform::TaskRunner::Start(Guarded("free"));
    Take();
    Engine::Reset();
    Strings notes = Take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "owned.freed"), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "free.freed"), notes.end());
    EXPECT_EQ(Time::FrameCount(), 0);
}

}  // namespace
