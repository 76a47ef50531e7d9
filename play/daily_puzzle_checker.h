#pragma once
// The daily puzzle schedule: DailyPuzzleChecker opens a new daily run once the stored opening
// date has passed and reports the seconds left until the next opening; DailyPuzzleProgress
// shows how far the current run has come.
//
// The checker runs only between TurnOn and TurnOff (the title screen turns it on while it is
// shown) and only after Init (the game manager's start-up). Every 0.1 s of game time it sends
// RemainTimeToNextDailyPuzzleOpen (seconds, never below 0); when the game clock lies after the
// opening date it opens a run: DailyPuzzleOpen on, CurDailyDay + 1, CurDailyIndex back to the
// first puzzle, and the next opening is the midnight after now (stored as the date only). A
// player back after several days gets one new run and the day number grows by one. The daily
// day to be played is made sure to be in the puzzle table's loaded days.
//
// An unreadable stored date counts as today's, the store's own default, so the run opens and a
// sound date is stored again; it never stops the schedule for good. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/routine.h"
#include "platform/runtime/date_time.h"

class DailyPuzzleChecker : public platform::Component {
public:
    static constexpr float kCheckInterval = 0.1f;  // seconds of game time between passes
    static constexpr double kTestInterval = 10.0;  // seconds between openings with `test`

    // Openings every 10 seconds instead of daily (a development setting).
    bool test = false;

    void Init() { init_ = true; }
    // Starts the check routine (once Init ran); a running one is left as it is.
    void TurnOn();
    void TurnOff();
    bool IsRunning() const { return checker_.IsRunning(); }

    // 00:00 of the day after now; with `test` now + 10 s.
    platform::DateTime GetNextOpenDate(platform::DateTime now) const;
    // Posts RemainTimeToNextDailyPuzzleOpen with the seconds to the opening, at least 0.
    static void SendEventRemainTime(platform::DateTime nextOpenDate, platform::DateTime now);
    // The game clock.
    static platform::DateTime GetNow();
    // The stored opening date at 00:00; today's when the stored text does not read as a date.
    static platform::DateTime ReadStoredOpenDate();
    platform::DateTime NextOpenDate() const { return nextOpenDate_; }

protected:
    void OnUpdate() override;

private:
    platform::Routine Check();

    bool init_ = false;
    platform::RoutineHandle checker_;
    platform::DateTime nextOpenDate_;
};

// The run's progress: one step node per StepType; Set shows the step of the daily
// controller's puzzle index (Clear from the fourth on).
class DailyPuzzleProgress : public platform::Component {
public:
    enum class StepType : std::int32_t { Step1 = 0, Step2 = 1, Step3 = 2, Clear = 3 };

    std::vector<platform::Handle<platform::Node>> steps;

    void Set();
    // Shows step `index` (clamped to the nodes there are) and hides the others.
    void Show(std::int32_t index);
    bool IsAllClear() const;
};
