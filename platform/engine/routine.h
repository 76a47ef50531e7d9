#pragma once
// Routines: stepwise procedures written as C++20 coroutines and resumed by the frame loop.
//
//   platform::Routine Blink(int times) {            // a member function of a component
//       for (int i = 0; i < times; ++i) {
//           Toggle();
//           co_await platform::WaitForSeconds(0.5f);   // scaled game time
//       }
//   }
//   handle_ = StartRoutine(Blink(3), "Blink");        // the first step runs inside this call
//
// Waits (all are plain values; one wait object may be awaited by any number of routines):
//   WaitForSeconds(s)      until s seconds of scaled time have passed (time scale 0 holds it);
//                          resumed in the routines phase, never in the frame the wait began
//   WaitForRealSeconds(s)  the same on the unscaled real-time clock
//   NextFrame()            the routines phase of the next frame
//   WaitFrames(n)          the routines phase n frames later (n below 1 counts as 1)
//   WaitForEndOfFrame()    the end-of-frame phase of this frame (of the next frame when awaited
//                          during or after this frame's end-of-frame phase, or between frames)
//   WaitUntil(f)/WaitWhile(f)  goes on at once when f() already allows it, else checks f once a
//                          frame in the routines phase, from the next frame on
//   co_await handle        until that routine has ended (finished, failed or stopped); at once
//                          when it has already ended
//   co_await Sub(...)      runs a nested routine (its first step at once) and goes on when it
//                          ends; an exception escaping it is rethrown here; stopping the outer
//                          routine stops the nested one
// A wait of zero or negative seconds lasts until the next frame; NaN seconds raise
// ArgumentException inside the routine.
//
// Stopping (handle.Stop(), Component::StopRoutine(name), StopAllRoutines(), the owner's node
// going inactive, the owner being destroyed) destroys the routine's frame without resuming it:
// nothing after its current wait runs. A routine that stops itself runs on to its next wait and
// is then destroyed there. An exception escaping a step ends the routine and is logged as an
// error.
//
// Write routines as member functions or free functions that take their arguments by value;
// a lambda coroutine's captures die with the lambda object.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Component;
class Routine;

namespace detail {
struct RoutineState;

struct WaitSpec {
    enum class Kind { None, ScaledSeconds, RealSeconds, Frames, EndOfFrame, Until, While, Routine, Nested, Ready };
    Kind kind = Kind::None;
    double seconds = 0;
    std::int64_t frames = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> target;
    std::coroutine_handle<> nested;  // an unstarted nested routine, owned by the wait until it starts
};

// Returned by the routine promise for every co_await; the work is done in routine.cpp.
struct RoutineAwaiter {
    RoutineState* state;
    WaitSpec spec;
    std::exception_ptr pendingError;  // raised at the co_await instead of waiting

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> self);
    void await_resume();
};
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    constexpr explicit WaitForSeconds(float s) : seconds(s) {}
};

struct WaitForRealSeconds {
    float seconds;
    constexpr explicit WaitForRealSeconds(float s) : seconds(s) {}
};

struct NextFrame {};

struct WaitFrames {
    int frames;
    constexpr explicit WaitFrames(int n) : frames(n) {}
};

struct WaitForEndOfFrame {};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> f) : condition(std::move(f)) {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> f) : condition(std::move(f)) {}
};

enum class RoutineStatus { Running, Completed, Stopped, Failed };

// Refers to a started routine; stays valid (and answers questions) after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;

    // True when the handle refers to a routine (running or ended).
    explicit operator bool() const { return state_ != nullptr; }
    bool IsRunning() const;
    bool IsDone() const;  // ended in any way; false for an empty handle
    RoutineStatus Status() const;  // Stopped for an empty handle
    const std::string& Name() const;

    // Stops the routine if it still runs; nothing happens otherwise.
    void Stop() const;
    void Reset() { state_.reset(); }

    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }
    bool operator!=(const RoutineHandle& o) const { return state_ != o.state_; }

    // Made by the engine when it starts a routine.
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}

private:
    friend class Routine;
    std::shared_ptr<detail::RoutineState> state_;
};

// The return type of a routine coroutine. Until started it owns its (suspended) frame; an
// unstarted routine that goes out of scope is destroyed without running.
class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        detail::RoutineAwaiter await_transform(const WaitForSeconds& w) {
            return Make(detail::WaitSpec::Kind::ScaledSeconds, w.seconds);
        }
        detail::RoutineAwaiter await_transform(const WaitForRealSeconds& w) {
            return Make(detail::WaitSpec::Kind::RealSeconds, w.seconds);
        }
        detail::RoutineAwaiter await_transform(const NextFrame&) { return MakeFrames(1); }
        detail::RoutineAwaiter await_transform(const WaitFrames& w) { return MakeFrames(w.frames); }
        detail::RoutineAwaiter await_transform(const WaitForEndOfFrame&) {
            return Make(detail::WaitSpec::Kind::EndOfFrame, 0);
        }
        detail::RoutineAwaiter await_transform(const WaitUntil& w) {
            detail::RoutineAwaiter a = Make(detail::WaitSpec::Kind::Until, 0);
            a.spec.condition = w.condition;
            return a;
        }
        detail::RoutineAwaiter await_transform(const WaitWhile& w) {
            detail::RoutineAwaiter a = Make(detail::WaitSpec::Kind::While, 0);
            a.spec.condition = w.condition;
            return a;
        }
        detail::RoutineAwaiter await_transform(const RoutineHandle& h) {
            detail::RoutineAwaiter a = Make(detail::WaitSpec::Kind::Routine, 0);
            a.spec.target = h.state_;
            return a;
        }
        detail::RoutineAwaiter await_transform(Routine&& nested) {
            detail::RoutineAwaiter a = Make(detail::WaitSpec::Kind::Nested, 0);
            a.spec.nested = nested.Release();
            return a;
        }

    private:
        detail::RoutineAwaiter Make(detail::WaitSpec::Kind kind, double seconds) {
            detail::RoutineAwaiter a{state, {}, nullptr};
            a.spec.kind = kind;
            a.spec.seconds = seconds;
            return a;
        }
        detail::RoutineAwaiter MakeFrames(int n) {
            detail::RoutineAwaiter a = Make(detail::WaitSpec::Kind::Frames, 0);
            a.spec.frames = n < 1 ? 1 : n;
            return a;
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : frame_(o.frame_) { o.frame_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // True when it holds an unstarted routine.
    explicit operator bool() const { return static_cast<bool>(frame_); }

    // Gives up ownership of the unstarted frame (used when it is started).
    std::coroutine_handle<> Release() {
        std::coroutine_handle<> h = frame_;
        frame_ = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : frame_(h) {}
    std::coroutine_handle<promise_type> frame_;
};

namespace detail {
// Starts a routine for an owner (null: an ownerless task). Used by Component and TaskRunner.
RoutineHandle StartRoutine(Component* owner, Routine routine, std::string name);
void StopRoutinesOf(const Component* owner);
void StopRoutinesNamed(const Component* owner, std::string_view name);
}  // namespace detail

}  // namespace platform
