/*
 * Runs the daily schedule as one endless routine and shows a run's progress from the store. Check
 * loads the opening date once when it starts, then on each pass reports the remaining time, opens
 * a run if the date has passed, and waits. nextOpenDate_ is shared with OnUpdate, so a date moved
 * there counts from the routine's next pass. DailyPuzzleProgress has no link to the checker: it
 * reads the index that the controller derives from the stored one.
 */
#include "play/daily_puzzle_checker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/eventbus/event_bus.h"
#include "foundation/time_util.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "play/daily_puzzle_controller.h"
#include "puzzle/table_puzzle.h"
#include "storage/user_storage.h"

using platform::DateTime;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

void DailyPuzzleChecker::TurnOn() {
    if (!init_ || checker_.IsRunning()) return;
    checker_ = StartRoutine(Check(), "DailyPuzzleCheck");
}

void DailyPuzzleChecker::TurnOff() {
    checker_.Stop();
    checker_.Reset();
}

DateTime DailyPuzzleChecker::GetNextOpenDate(DateTime now) const {
    if (test) return now.AddSeconds(kTestInterval);
    return TimeUtil::GetTomorrowBegin(now);
}

void DailyPuzzleChecker::SendEventRemainTime(DateTime nextOpenDate, DateTime now) {
    const float sec = std::max(0.0f, TimeUtil::Diff(nextOpenDate, now));
    EventBus::Dispatch(GameEventType::RemainTimeToNextDailyPuzzleOpen, sec);
}

DateTime DailyPuzzleChecker::GetNow() { return TimeUtil::Now(); }

DateTime DailyPuzzleChecker::ReadStoredOpenDate() {
    const std::string text = UserStorage::NextDailyPuzzleOpenDate();
    DateTime date;
    if (DateTime::TryParseExact(text, UserStorage::SHORT_DATE_FORMAT, date)) return date;
    platform::Log::Warning("DailyPuzzleChecker: the stored opening date \"" + text +
                           "\" is no date; today's is taken");
    return GetNow().Date();
}

platform::Routine DailyPuzzleChecker::Check() {
    nextOpenDate_ = ReadStoredOpenDate();
    for (;;) {
        const DateTime now = GetNow();
        // Sent before the date is tested, so the pass that opens a run still reports 0 and the
        // next one, 0.1 s later, reports the time to the new opening.
        SendEventRemainTime(nextOpenDate_, now);
        if (now > nextOpenDate_) {
            UserStorage::SetDailyPuzzleOpen(true);
            UserStorage::SetCurDailyDay(UserStorage::CurDailyDay() + 1);
            UserStorage::SetCurDailyIndex(DailyPuzzleController::DAILY_FIRST_INDEX);
            nextOpenDate_ = GetNextOpenDate(now);
            UserStorage::SetNextDailyPuzzleOpenDate(nextOpenDate_.ToString(UserStorage::SHORT_DATE_FORMAT));
            // The table loads a window of days; the day now to be played must be in it.
            try {
                // The run is already stored as open here, so a table that is absent or not set up
                // only skips the loading. A load that throws is logged, since an exception leaving
                // the loop would end the routine.
                if (auto* table = TablePuzzle::instance(); table != nullptr && table->IsInit())
                    table->EnsureDailyDay(UserStorage::CurDailyDay());
            } catch (const std::exception& e) {
                platform::Log::Error(std::string("DailyPuzzleChecker: the daily day could not be loaded: ") + e.what());
            }
        }
        co_await platform::WaitForSeconds(kCheckInterval);
    }
}

void DailyPuzzleChecker::OnUpdate() {
    // Development shortcut: the next opening moves to what it would be from now (not stored).
    if (platform::Input::DebugKeyDown(platform::Key::Q)) nextOpenDate_ = GetNextOpenDate(GetNow());
}

// ---------------------------------------------------------------------------------------------

void DailyPuzzleProgress::Show(std::int32_t index) {
    for (auto& step : steps)
        if (auto* n = step.Get()) n->SetActive(false);
    if (steps.empty()) return;
    const auto last = static_cast<std::int32_t>(steps.size()) - 1;
    const std::int32_t i = std::clamp(index, 0, last);
    if (auto* n = steps[static_cast<std::size_t>(i)].Get()) n->SetActive(true);
}

void DailyPuzzleProgress::Set() {
    // Index 0 shows Step1 and 3 shows Clear; anything higher, say 5, is cut to Clear as well.
    Show(std::min(DailyPuzzleController::GetPuzzleIndex(), static_cast<std::int32_t>(StepType::Clear)));
}

bool DailyPuzzleProgress::IsAllClear() const {
    if (steps.empty()) return false;
    // Reads the nodes as they are shown, not the store, so the answer is as old as the last Show.
    const auto* n = steps.back().Get();
    return n != nullptr && n->ActiveSelf();
}
