#include "platform/engine/routine.h"

#include <cmath>

#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace platform {
namespace detail {
namespace {

using PromiseHandle = std::coroutine_handle<Routine::promise_type>;
using Kind = WaitSpec::Kind;

// Timed waits end when the clock is within this of the deadline, so that sums of frame
// deltas (1/60 s three hundred times) reach whole seconds despite rounding.
constexpr double kTimeEpsilon = 1e-6;

PromiseHandle AsPromise(std::coroutine_handle<> h) { return PromiseHandle::from_address(h.address()); }

double RealNow() { return W().clock->Now() - W().clockStart; }

std::string Describe(const RoutineState& s) {
    if (s.ownerType) {
        std::string label = s.name.empty() ? "routine" : "routine '" + s.name + "'";
        return label + " of " + DemangledTypeName(*s.ownerType);
    }
    return s.name.empty() ? std::string("task") : "task '" + s.name + "'";
}

void ClearWait(RoutineState& s) {
    s.wait.kind = Kind::None;
    s.wait.condition = nullptr;
    s.wait.target.reset();
}

void Finish(std::shared_ptr<RoutineState> s, RoutineStatus status, std::exception_ptr error);

void Resume(std::shared_ptr<RoutineState> s) {
    if (s->status != RoutineStatus::Running || s->resuming || !s->frame) return;
    ClearWait(*s);
    s->resuming = true;
    {
        CallbackScope scope;
        s->frame.resume();  // never throws: the promise keeps what escapes
    }
    s->resuming = false;
    if (s->frame.done()) {
        std::exception_ptr error = AsPromise(s->frame).promise().error;
        RoutineStatus status = error ? RoutineStatus::Failed
                                     : (s->stopRequested ? RoutineStatus::Stopped : RoutineStatus::Completed);
        Finish(s, status, error);
    } else if (s->stopRequested) {
        Finish(s, RoutineStatus::Stopped, nullptr);
    }
}

void Finish(std::shared_ptr<RoutineState> s, RoutineStatus status, std::exception_ptr error) {
    if (s->status != RoutineStatus::Running) return;
    if (s->resuming) {  // its code is on the stack: end it once it suspends
        s->stopRequested = true;
        return;
    }
    s->status = status;
    std::coroutine_handle<> frame = s->frame;
    s->frame = {};
    ClearWait(*s);
    if (s->owner && s->ownerLife && s->ownerLife->alive) {
        std::size_t& count = EngineAccess::RoutineCount(*s->owner);
        if (count > 0) --count;
    }
    if (std::shared_ptr<RoutineState> child = std::move(s->child)) Finish(child, RoutineStatus::Stopped, nullptr);
    if (frame) {
        CallbackScope scope;
        frame.destroy();
    }
    if (error) {
        std::shared_ptr<RoutineState> parent = s->parent.lock();
        if (s->nested && parent && parent->status == RoutineStatus::Running)
            parent->childError = error;  // rethrown where the parent awaits it
        else
            LogException(Describe(*s), error);
    }
    if (s->childError) {
        LogException(Describe(*s), s->childError);
        s->childError = nullptr;
    }
    std::vector<std::weak_ptr<RoutineState>> waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& weak : waiters) {
        std::shared_ptr<RoutineState> w = weak.lock();
        if (w && w->status == RoutineStatus::Running && w->wait.kind == Kind::Routine && w->wait.target == s) {
            w->wait.kind = Kind::Ready;
            w->wait.target.reset();
            W().ready.push_back(w);
        }
    }
}

std::shared_ptr<RoutineState> NewState(std::coroutine_handle<> frame, Component* owner, std::string name) {
    auto s = std::make_shared<RoutineState>();
    s->self = s;
    s->frame = frame;
    s->name = std::move(name);
    if (owner) {
        s->owner = owner;
        s->ownerLife = owner->LifeToken();
        s->ownerType = &typeid(*owner);
        ++EngineAccess::RoutineCount(*owner);
    }
    AsPromise(frame).promise().state = s.get();
    W().routines.push_back(s);
    return s;
}

// Evaluates a condition wait; true when the routine should go on.
bool ConditionMet(const std::shared_ptr<RoutineState>& s) {
    bool result = false;
    std::exception_ptr error;
    s->resuming = true;
    {
        CallbackScope scope;
        try {
            bool value = s->wait.condition ? s->wait.condition() : true;
            result = s->wait.kind == Kind::Until ? value : !value;
        } catch (...) {
            error = std::current_exception();
        }
    }
    s->resuming = false;
    if (error) {
        Finish(s, RoutineStatus::Failed, error);
        return false;
    }
    if (s->stopRequested) {
        Finish(s, RoutineStatus::Stopped, nullptr);
        return false;
    }
    return result;
}

bool Satisfied(const std::shared_ptr<RoutineState>& s, FramePhase phase) {
    World& w = W();
    const bool routines = phase == FramePhase::Routines;
    switch (s->wait.kind) {
        case Kind::Ready: return true;
        case Kind::ScaledSeconds:
            return routines && w.frameCount > s->startFrame && w.elapsed >= s->deadline - kTimeEpsilon;
        case Kind::RealSeconds:
            return routines && w.frameCount > s->startFrame && RealNow() >= s->deadline - kTimeEpsilon;
        case Kind::Frames: return routines && w.frameCount >= s->resumeFrame;
        case Kind::EndOfFrame: return phase == FramePhase::EndOfFrame && w.frameCount >= s->resumeFrame;
        case Kind::Until:
        case Kind::While: return routines && w.frameCount > s->startFrame && ConditionMet(s);
        case Kind::Routine: return !s->wait.target || s->wait.target->status != RoutineStatus::Running;
        case Kind::Nested:
        case Kind::None: return false;
    }
    return false;
}

void DrainReady() {
    World& w = W();
    while (!w.ready.empty()) {
        std::shared_ptr<RoutineState> s = w.ready.front().lock();
        w.ready.pop_front();
        if (s && s->status == RoutineStatus::Running && !s->resuming && s->wait.kind == Kind::Ready) Resume(s);
    }
}

template <class Pred>
void StopWhere(Pred pred) {
    World& w = W();
    for (std::size_t i = 0; i < w.routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = w.routines[i];
        if (s->status == RoutineStatus::Running && pred(*s)) Finish(s, RoutineStatus::Stopped, nullptr);
    }
}

}  // namespace

// --- awaiting ---

bool RoutineAwaiter::await_suspend(std::coroutine_handle<>) {
    RoutineState& s = *state;
    World& w = W();
    if (spec.kind == Kind::Nested) {
        std::coroutine_handle<> nested = spec.nested;
        spec.nested = {};
        if (s.stopRequested) {
            if (nested) nested.destroy();
            return true;
        }
        if (!nested) return false;
        std::shared_ptr<RoutineState> child = NewState(nested, s.owner, {});
        child->nested = true;
        child->parent = s.self;
        if (s.owner && !child->ownerType) child->ownerType = s.ownerType;
        Resume(child);
        if (child->status != RoutineStatus::Running) return s.stopRequested;
        s.child = child;
        s.wait.kind = Kind::Routine;
        s.wait.target = child;
        child->waiters.push_back(s.self);
        return true;
    }
    if (s.stopRequested) return true;
    switch (spec.kind) {
        case Kind::ScaledSeconds:
        case Kind::RealSeconds: {
            if (std::isnan(spec.seconds)) {
                pendingError = std::make_exception_ptr(ArgumentException("A routine cannot wait NaN seconds"));
                return false;
            }
            s.wait.kind = spec.kind;
            s.startFrame = w.frameCount;
            const double now = spec.kind == Kind::ScaledSeconds ? w.elapsed : RealNow();
            s.deadline = now + (spec.seconds > 0 ? spec.seconds : 0.0);
            return true;
        }
        case Kind::Frames:
            s.wait.kind = Kind::Frames;
            s.resumeFrame = w.frameCount + spec.frames;
            return true;
        case Kind::EndOfFrame: {
            const bool before = w.inFrame && w.phase != FramePhase::EndOfFrame && w.phase != FramePhase::Destroy;
            s.wait.kind = Kind::EndOfFrame;
            s.resumeFrame = before ? w.frameCount : w.frameCount + 1;
            return true;
        }
        case Kind::Until:
        case Kind::While: {
            bool value = true;
            try {
                value = spec.condition ? spec.condition() : true;
            } catch (...) {
                pendingError = std::current_exception();
                return false;
            }
            if (spec.kind == Kind::Until ? value : !value) return false;
            if (s.stopRequested) return true;
            s.wait.kind = spec.kind;
            s.wait.condition = std::move(spec.condition);
            s.startFrame = w.frameCount;
            return true;
        }
        case Kind::Routine: {
            std::shared_ptr<RoutineState> target = spec.target;
            if (!target || target->status != RoutineStatus::Running) return false;
            if (target.get() == &s) {
                pendingError = std::make_exception_ptr(InvalidOperationException("A routine cannot wait for itself"));
                return false;
            }
            s.wait.kind = Kind::Routine;
            s.wait.target = target;
            target->waiters.push_back(s.self);
            return true;
        }
        default: return false;
    }
}

void RoutineAwaiter::await_resume() {
    if (pendingError) {
        std::exception_ptr e = pendingError;
        pendingError = nullptr;
        std::rethrow_exception(e);
    }
    if (state->childError) {
        std::exception_ptr e = state->childError;
        state->childError = nullptr;
        std::rethrow_exception(e);
    }
}

// --- starting and stopping ---

RoutineHandle StartRoutine(Component* owner, Routine routine, std::string name) {
    std::coroutine_handle<> frame = routine.Release();
    if (!frame) throw ArgumentNullException("StartRoutine: the routine is empty");
    if (owner) {
        Node* node = owner->node();
        if (!owner->IsAlive() || owner->IsBeingDestroyed() || !node || !node->ActiveInHierarchy()) {
            frame.destroy();
            Log::Error("[Engine] Routine '" + name + "' of " + DemangledTypeName(typeid(*owner)) +
                       " couldn't be started because its node '" + (node ? node->Name() : std::string()) +
                       "' is inactive or being destroyed");
            return {};
        }
    }
    std::shared_ptr<RoutineState> s = NewState(frame, owner, std::move(name));
    Resume(s);
    return RoutineHandle(s);
}

void StopRoutineState(const std::shared_ptr<RoutineState>& s) {
    if (s) Finish(s, RoutineStatus::Stopped, nullptr);
}

void StopRoutinesOf(const Component* owner) {
    StopWhere([&](const RoutineState& s) { return s.owner == owner; });
}

void StopRoutinesNamed(const Component* owner, std::string_view name) {
    StopWhere([&](const RoutineState& s) { return s.owner == owner && !s.nested && s.name == name; });
}

void StopEveryRoutine() {
    World& w = W();
    for (int round = 0; round < 100; ++round) {
        bool any = false;
        StopWhere([&](const RoutineState&) { return any = true; });
        if (!any) break;
    }
    w.routines.clear();
    w.ready.clear();
}

void RunRoutines(FramePhase phase) {
    World& w = W();
    const std::size_t n = w.routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = w.routines[i];
        if (s->status == RoutineStatus::Running && !s->resuming && Satisfied(s, phase)) Resume(s);
        DrainReady();
    }
    DrainReady();
    std::erase_if(w.routines, [](const std::shared_ptr<RoutineState>& s) { return s->status != RoutineStatus::Running; });
}

}  // namespace detail

// --- public types ---

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (frame_) frame_.destroy();
        frame_ = o.frame_;
        o.frame_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (frame_) frame_.destroy();
}

bool RoutineHandle::IsRunning() const { return state_ && state_->status == RoutineStatus::Running; }

bool RoutineHandle::IsDone() const { return state_ && state_->status != RoutineStatus::Running; }

RoutineStatus RoutineHandle::Status() const { return state_ ? state_->status : RoutineStatus::Stopped; }

const std::string& RoutineHandle::Name() const {
    static const std::string empty;
    return state_ ? state_->name : empty;
}

void RoutineHandle::Stop() const { detail::StopRoutineState(state_); }

}  // namespace platform
