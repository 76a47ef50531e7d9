#pragma once
// The coin bank: the record of perfect stages newly cleared in a seven-day period (at
// PERFECT_COUNT_FOR_REWARD it pays REWARD_COUNT coins once), and BankOpener, the after-clear
// step that decides whether the bank popup opens.
//
// The period's end is BankCloseDate in the player store, written and read in the fixed
// 24-hour form "MM-dd-yyyy HH:mm:ss" (never a locale form: the text travels in the cloud copy).
// An end that cannot be read (a text of another form) counts as a period that is over.
//
// The opening rule, after every stage clear:
//   - a result below perfect, or beginner stages 1 to 4: no bank, not counted;
//   - otherwise one call more for this run; a period found over loses its count and restarts;
//   - the very first qualifying clear opens the bank and starts the first period;
//   - later the bank opens once the count is at least 10, or on every OPEN_CALL_COUNT-th call
//     since it last opened in this run.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/runtime/date_time.h"
#include "shared/korvo_enums.h"

namespace Bank {

// Coins of the claim at a full bank, and of the one video after it.
constexpr std::int32_t REWARD_COUNT = 100;
constexpr std::int32_t AD_REWARD_COUNT = 200;
constexpr std::int32_t PERIOD_DAYS = 7;

// The stored end of the period, or nothing when the stored text is not of the fixed form.
std::optional<platform::DateTime> ReadCloseDate();
// Whole seconds from the game clock's now to the end of the period; -1 once it has passed or
// when it cannot be read.
std::int32_t RemainSeconds();
// "{d}{unit} hh:mm:ss" with the localized day unit, or the time alone under a day
// ("hh:mm:ss", "mm:ss" under an hour).
std::string RemainTimeText(std::int32_t seconds);
// The count has reached the target: a claim can be made.
bool IsFull();
// A new period from now with a count of 0 and no claim pending.
void ResetRecord();
// Pays the claim when the bank is full: the coins and the reset of the record in one store
// step, so the claim can never be paid twice. False (nothing paid) when it is not full.
bool Claim();

}  // namespace Bank

class BankOpener : public platform::Component {
public:
    static constexpr std::int32_t OPEN_CALL_COUNT = 3;

    // Opens the bank popup (onClose runs when it closes) or calls onClose at once.
    void Open(Korvo::GameClearResult result, std::function<void()> onClose);

    // The qualifying calls since the bank last opened; per run, not stored.
    static std::int32_t CallCount();
    static void ResetForTesting();
};
