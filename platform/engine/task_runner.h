#pragma once
// The frame-driven task runner: runs a routine that belongs to no component. The routine's
// first step runs inside Start; it is then stepped by the frame loop after each of its waits
// (co_await NextFrame() for one step per frame, a timed wait for a delay). Tasks survive
// scene loads and end only by finishing, failing or Stop (or Engine::Reset), so a task that
// reaches a component keeps a Handle to it, never a bare pointer.
#include <string>

#include "platform/engine/routine.h"

namespace platform {

class Task {
public:
    Task() = default;

    // True from Start until the routine ends.
    bool Running() const { return handle_.IsRunning(); }
    // True once Stop ended it before it finished.
    bool Stopped() const { return handle_ && handle_.Status() == RoutineStatus::Stopped; }
    bool Done() const { return handle_.IsDone(); }
    // It takes no further step; its code after the current wait never runs. Nothing happens
    // for an empty or ended task.
    void Stop() const { handle_.Stop(); }
    const RoutineHandle& Handle() const { return handle_; }

private:
    friend class TaskRunner;
    explicit Task(RoutineHandle h) : handle_(std::move(h)) {}
    RoutineHandle handle_;
};

class TaskRunner {
public:
    // Starts the routine at once. Raises ArgumentNullException for an empty routine.
    static Task Start(Routine routine, std::string name = {});
};

}  // namespace platform
