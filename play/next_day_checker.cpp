/*
 * Hands over from one routine to another: a watch waits for the network date, then starts an
 * endless check that compares the stored run day with today. The stored year and day of year are
 * the only link between check and handler.
 */
#include "play/next_day_checker.h"

#include "foundation/eventbus/event_bus.h"
#include "foundation/time_util.h"
#include "play/daily_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

namespace {

void StoreRunDay(const platform::DateTime& now) {
    UserStorage::SetRunTimeYear(now.Year());
    UserStorage::SetRunTimeDay(now.DayOfYear());
}

}  // namespace

void NextDayChecker::Init() {
    Check();
    // A repeated Init checks again but never runs a second loop beside the first.
    if (!checkRoutine_.IsRunning()) checkRoutine_ = StartRoutine(CheckRoutine(), "CheckRoutine");
}

void NextDayChecker::Check() {
    if (!NetworkDate::Current()->DateSynchronized()) return;
    if (!TimeUtil::IsToday(UserStorage::RunTimeYear(), UserStorage::RunTimeDay())) EventBus::Dispatch(GameEventType::NextDay);
}

platform::Routine NextDayChecker::CheckRoutine() {
    for (;;) {
        co_await platform::WaitForSeconds(kCheckInterval);
        Check();
    }
}

void NextDayChecker::HandleNextDay() {
    const platform::DateTime now = TimeUtil::Now();
    UserStorage::SetAttendance(true);
    UserStorage::PlayDays(UserStorage::PlayDays() + 1);
    StoreRunDay(now);
}

void NextDayChecker::StartDateWatch() {
    if (dateWatch_.IsRunning()) return;
    dateWatch_ = StartRoutine(CheckDateSynchronized(), "CheckDateSynchronized");
}

platform::Routine NextDayChecker::CheckDateSynchronized() {
    while (!NetworkDate::Current()->DateSynchronized()) co_await platform::WaitForSeconds(kDateWatchInterval);
    // Init goes first because its check needs the day of the last run; storing today before it
    // would hide the change.
    Init();
    StoreRunDay(TimeUtil::Now());
}
