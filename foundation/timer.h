#pragma once
// A one-shot countdown on the frame-driven task runner (the 5-second give-up timer of an ad
// request, for instance).
//
//   Timer timer;
//   timer.Play(5.0f, [] { GiveUp(); });
//
// The countdown sums the scaled frame times (so a time scale of 0 pauses it) and calls back
// on the first step that finds the sum at or beyond the delay. Its first step runs inside
// Play and already counts the current frame: a delay of 0 or less calls back before Play
// returns. Playing again replaces the running countdown; Stop ends it without calling back
// (and does nothing on a timer that never played). Destroying a timer stops its countdown; the
// callback itself may destroy the timer or whatever owns it.
#include <functional>
#include <memory>

#include "platform/engine/routine.h"
#include "platform/engine/task_runner.h"

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;  // the countdown refers to its timer
    Timer& operator=(const Timer&) = delete;

    void Play(float after, std::function<void()> callback);
    void Stop();

    // The running (or last) countdown; empty before the first Play.
    platform::Task task;
    // What runs when the time is up; a do-nothing action until Play sets one.
    std::function<void()> callback;
    // The delay in seconds; each step of the countdown reads it afresh.
    float after = 0.0f;

private:
    platform::Routine CheckTime();
    unsigned plays_ = 0;  // so that a Play from inside the callback keeps its own task
    // Expires with the timer, so that Play can tell when its callback destroyed it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
