#pragma once
// A label that counts a number up or down to a target over a time, one step per frame, with
// optional pauses at given numbers on the way up (the coin and hint counters of the popups).
//
//   actor->Init(coins);                          // shows coins at once
//   actor->Plus(30, [this] { OnCounted(); });    // counts to coins + 30 in 0.8 s
//
// A new Plus stops the running count (without its end action) and counts on from the number
// shown towards the previous target plus the new amount, so quick calls add up. The step is
// fixed at the start from the frame time then: the count lasts `duration` while frames keep
// that length. The target is shown in one frame and the end action runs in the next. A
// duration of zero or less shows the target in the first step; a start frame without time (the
// first frame, a paused game) counts with the nominal frame time instead of never moving.
//
// The label shows the number rounded half to even with digit groups ("12,345"). Main thread
// only; the count is a routine of the component, so it stops when the node goes inactive.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace platform::ui {
class Label;
}

class NumberPlusActor : public platform::Component {
public:
    static constexpr float DELAY = 0.5f;             // seconds of each pause
    static constexpr float DEFAULT_DURATION = 0.8f;  // count time when none is given
    static constexpr float kNominalFrameTime = 1.0f / 60.0f;

    platform::Handle<platform::ui::Label> lblNumber;

    void Init(float from);
    // Shows num (rounded, digit groups); the count's numbers are left as they are.
    void SetNumberDirectly(float num);
    void Plus(float plusNum);
    void Plus(float plusNum, std::function<void()> onEnd);
    void Plus(float plusNum, float duration, std::function<void()> onEnd);
    // Counts to the target plus plusNum, pausing DELAY seconds at each of delayNums passed on
    // the way up.
    void Plus(float plusNum, float duration, std::vector<std::int32_t> delayNums, std::function<void()> onEnd);
    // Stops the count; its end action does not run.
    void Stop();
    float GetCurNumber() const { return cur; }
    float Target() const { return to; }

private:
    platform::Routine CountUp(std::vector<std::int32_t> delayNums);
    platform::Routine CountDown();
    // The step per frame from the frame time now.
    float FirstStep() const;
    void EndCount();

    float from = 0.0f;
    float to = 0.0f;
    float cur = 0.0f;
    float duration = DEFAULT_DURATION;
    std::function<void()> onEnd = [] {};
    platform::RoutineHandle routineUpdateNumber;
};
