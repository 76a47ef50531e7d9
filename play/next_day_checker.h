#pragma once
// The day-change check: once the network date is known, NextDayChecker compares the day of the
// last run (UserStorage RunTimeYear, RunTimeDay) with today of the game clock, at once and then
// every second, and posts the parameterless NextDay while they differ. HandleNextDay is the
// game manager's handler of it: attendance due, one play day more, today stored as the run
// day, so one change of day posts NextDay once. A frame stalled over midnight, or over several,
// announces one change when the check runs again.
//
// The game manager starts StartDateWatch at start-up (it polls the network date every 0.1 s,
// then runs Init and stores today) and subscribes HandleNextDay on the event bus. Before the
// network date is known nothing is ever posted. Main thread only.
#include "foundation/singleton_mb.h"
#include "platform/engine/routine.h"

class NextDayChecker : public SingletonMB<NextDayChecker> {
public:
    static constexpr float kCheckInterval = 1.0f;      // seconds between day checks
    static constexpr float kDateWatchInterval = 0.1f;  // seconds between network-date tests

    // Runs Check once, then every second for as long as the component lives.
    void Init();
    // Posts NextDay when the network date is known and the stored run day is not today.
    static void Check();
    // Attendance due, PlayDays + 1, and the run day set to today; the clock is read once, so a
    // New Year's midnight cannot store the old year with the new day.
    static void HandleNextDay();
    // The date watch: waits for the network date, then Init and today stored as the run day.
    void StartDateWatch();
    bool Checking() const { return checkRoutine_.IsRunning(); }

private:
    platform::Routine CheckRoutine();
    platform::Routine CheckDateSynchronized();
    platform::RoutineHandle checkRoutine_, dateWatch_;
};
