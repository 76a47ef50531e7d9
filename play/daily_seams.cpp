/*
 * Gives the five daily interfaces their quiet defaults and their access functions. The defaults
 * ignore what they are given: callbacks handed to the quiet pause and clear panels are dropped
 * uncalled, and with the quiet game manager a cleared puzzle starts no reward chain.
 */
#include "play/daily_seams.h"

#include <utility>

namespace {

class QuietDailyPausePanel final : public DailyPausePanel {
public:
    void Set(std::function<void()>, std::function<void()>) override {}
};

class QuietDailyClearPanel final : public DailyClearPanel {
public:
    void Set(const Info&) override {}
};

class QuietDailyRewardPanel final : public DailyRewardPanel {
public:
    void ShowCreditedDailyReward(Korvo::PuzzleRewardType, std::int32_t, std::int32_t) override {}
};

class QuietDailyGameManager final : public DailyGameManager {
public:
    void HandleClearDailyPuzzle(Korvo::GameClearResult) override {}
};

class QuietNetworkDate final : public NetworkDate {
public:
    bool DateSynchronized() override { return false; }
};

}  // namespace

// Defines the three static functions of one interface over a slot typed by the interface and its
// default, so a new seam needs a quiet class and one more line below. Those lines stand outside
// the unnamed namespace because they define members of global classes.
#define KORVO_DAILY_SEAM(Seam, Quiet)                                                                     \
    std::shared_ptr<Seam> Seam::Current() { return Korvo::SeamSlot<Seam, Quiet>::Current(); }             \
    bool Seam::IsInstalled() { return Korvo::SeamSlot<Seam, Quiet>::IsInstalled(); }                      \
    std::shared_ptr<Seam> Seam::Install(std::shared_ptr<Seam> impl) {                                     \
        return Korvo::SeamSlot<Seam, Quiet>::Install(std::move(impl));                                    \
    }

KORVO_DAILY_SEAM(DailyPausePanel, QuietDailyPausePanel)
KORVO_DAILY_SEAM(DailyClearPanel, QuietDailyClearPanel)
KORVO_DAILY_SEAM(DailyRewardPanel, QuietDailyRewardPanel)
KORVO_DAILY_SEAM(DailyGameManager, QuietDailyGameManager)
KORVO_DAILY_SEAM(NetworkDate, QuietNetworkDate)

#undef KORVO_DAILY_SEAM
