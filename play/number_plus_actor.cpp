/*
 * Moves a shown number towards a target, one step per frame. Each Plus ends in the longest
 * overload, which stops the running routine, raises or lowers the target and starts a count up or
 * down. The routines share cur and to with later calls, so a count that is cut short hands on both
 * its position and its target.
 */
#include "play/number_plus_actor.h"

#include <cmath>
#include <utility>

#include "platform/engine/engine_time.h"
#include "platform/runtime/number_text.h"
#include "platform/ui/label.h"

void NumberPlusActor::Init(float value) {
    from = to = cur = value;
    SetNumberDirectly(value);
}

void NumberPlusActor::SetNumberDirectly(float num) {
    if (auto* label = lblNumber.Get()) label->SetText(platform::ToText(num, "N0"));
}

void NumberPlusActor::Plus(float plusNum) { Plus(plusNum, DEFAULT_DURATION, {}, [] {}); }

void NumberPlusActor::Plus(float plusNum, std::function<void()> end) {
    Plus(plusNum, DEFAULT_DURATION, {}, std::move(end));
}

void NumberPlusActor::Plus(float plusNum, float time, std::function<void()> end) {
    Plus(plusNum, time, {}, std::move(end));
}

void NumberPlusActor::Plus(float plusNum, float time, std::vector<std::int32_t> delayNums, std::function<void()> end) {
    Stop();
    duration = time;
    // Calling an empty std::function throws, so an empty end action becomes one that does nothing.
    onEnd = end ? std::move(end) : std::function<void()>([] {});
    // The amount goes onto the target, not onto the number shown: at 110 on the way to 130, a
    // further 20 makes the target 150.
    to += plusNum;
    routineUpdateNumber = StartRoutine(plusNum >= 0.0f ? CountUp(std::move(delayNums)) : CountDown(), "UpdateNumber");
}

void NumberPlusActor::Stop() {
    routineUpdateNumber.Stop();
    routineUpdateNumber = {};
}

float NumberPlusActor::FirstStep() const {
    // Without a positive duration the first step reaches the target; without a frame time the
    // nominal one stands in, since a step of 0 would never get there.
    if (!(duration > 0.0f) || !std::isfinite(duration)) return to - cur;
    float frame = platform::Time::DeltaTime();
    if (!(frame > 0.0f) || !std::isfinite(frame)) frame = kNominalFrameTime;
    // Going 30 up in 0.8 s at 1/60 s per frame takes 48 frames of 0.625 each. The step is negative
    // when the target lies below, so both routines add it.
    return (to - cur) / (duration / frame);
}

void NumberPlusActor::EndCount() {
    // A Plus called from the end action assigns onEnd; running a copy keeps the function alive
    // until it returns.
    auto end = onEnd;  // the end action may start another count
    end();
}

// Pause numbers are taken in list order, so they should ascend. Those not above the starting
// number are skipped: from 100, the list 50, 100, 120 pauses only at 120.
platform::Routine NumberPlusActor::CountUp(std::vector<std::int32_t> delayNums) {
    const float step = FirstStep();
    std::size_t pauseIndex = 0;
    bool pauses = !delayNums.empty();
    if (pauses) {
        while (pauseIndex < delayNums.size() && !(static_cast<float>(delayNums[pauseIndex]) > cur)) ++pauseIndex;
        if (pauseIndex == delayNums.size()) pauses = false;
    }
    while (true) {
        // Exact comparison of floats works here because the last step assigns the target itself.
        if (cur == to) {
            EndCount();
            co_return;
        }
        const float next = cur + step;
        cur = next == cur ? to : next;  // a step too small for the number still ends the count
        bool pauseDue = false;
        if (pauses && cur >= static_cast<float>(delayNums[pauseIndex])) {
            // Going back to the pause number shows it exactly, even when the step went past it.
            cur = static_cast<float>(delayNums[pauseIndex]);
            pauseDue = true;
            if (++pauseIndex == delayNums.size()) pauses = false;
        }
        if (cur > to) cur = to;
        SetNumberDirectly(cur);
        if (pauseDue) co_await platform::WaitForSeconds(DELAY);
        co_await platform::NextFrame();
    }
}

platform::Routine NumberPlusActor::CountDown() {
    const float step = FirstStep();
    while (true) {
        if (cur == to) {
            EndCount();
            co_return;
        }
        if (to < cur) {
            const float next = cur + step;
            cur = next == cur ? to : next;
        } else {
            cur = to;  // the last step went past the target
        }
        SetNumberDirectly(cur);
        co_await platform::NextFrame();
    }
}
