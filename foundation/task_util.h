#pragma once
// Running an action once after a delay, on the frame-driven task runner.
//
//   auto task = Korvo::TaskUtil::DelayCall(0.5f, [] { ShowNext(); });
//   task.Stop();   // before then: the action never runs
//
// The wait is the engine's timed wait: scaled game time (paused by a time scale of 0), or real
// time when realtime is true. A delay of 0 or less runs the action in the next frame, never
// inside DelayCall. An action that throws is logged by the engine and not retried.
// The task belongs to no component: an action that reaches a component captures a
// platform::Handle and tests it (or the component stops the task in its OnDestroy).
#include <functional>

#include "platform/engine/routine.h"
#include "platform/engine/task_runner.h"

namespace Korvo {

class TaskUtil {
public:
    static platform::Task DelayCall(float delay, std::function<void()> action, bool realtime = false);
    // The routines DelayCall runs: wait, then invoke the action (an empty action does nothing).
    static platform::Routine WaitTime(float delay, std::function<void()> action);
    static platform::Routine WaitRealtime(float delay, std::function<void()> action);
};

}  // namespace Korvo
