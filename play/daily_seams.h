#pragma once
// What the daily puzzle (its schedule, its controller) and the day-change check call above
// play: the daily popups they fill after opening them, the game manager's daily after-clear
// chain and whether the network date is known. Each sits in a seam slot with a quiet default
// (nothing shown, nothing run, the date not known), installed by the layer that owns the real
// one. Popups are opened through StageGameManager::OpenPopup first (play/stage_seams.h).
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/seam_slot.h"
#include "shared/korvo_enums.h"

// The pause popup of the daily puzzle (pauseDailyPuzzle): back to the title, or play again.
class DailyPausePanel {
public:
    virtual ~DailyPausePanel() = default;
    virtual void Set(std::function<void()> onClickExit, std::function<void()> onClickReplay) = 0;

    static std::shared_ptr<DailyPausePanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<DailyPausePanel> Install(std::shared_ptr<DailyPausePanel> impl);
};

// The clear popup of the daily puzzle (clearDailyPuzzle). It offers its next button only while
// a run is open (UserStorage::DailyPuzzleOpen).
class DailyClearPanel {
public:
    struct Info {
        std::int32_t totalMove = 0;
        Korvo::GameClearResult result = Korvo::GameClearResult::good;
        std::function<void()> onOpeningActEnd, onClickNext, onClickClose;
    };
    virtual ~DailyClearPanel() = default;
    virtual void Set(const Info& info) = 0;

    static std::shared_ptr<DailyClearPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<DailyClearPanel> Install(std::shared_ptr<DailyClearPanel> impl);
};

// The reward popup (hintStageReward) as the daily puzzle shows its reward: the controller has
// already credited the reward of puzzle number `puzzleNumber` (1-based) of the run, in the same
// store step as it moved the run on; the popup only shows it.
class DailyRewardPanel {
public:
    virtual ~DailyRewardPanel() = default;
    virtual void ShowCreditedDailyReward(Korvo::PuzzleRewardType type, std::int32_t amount, std::int32_t puzzleNumber) = 0;

    static std::shared_ptr<DailyRewardPanel> Current();
    static bool IsInstalled();
    static std::shared_ptr<DailyRewardPanel> Install(std::shared_ptr<DailyRewardPanel> impl);
};

// The game manager's after-clear chain of a daily puzzle.
class DailyGameManager {
public:
    virtual ~DailyGameManager() = default;
    virtual void HandleClearDailyPuzzle(Korvo::GameClearResult result) = 0;

    static std::shared_ptr<DailyGameManager> Current();
    static bool IsInstalled();
    static std::shared_ptr<DailyGameManager> Install(std::shared_ptr<DailyGameManager> impl);
};

// Whether the network date is known yet (network time registers itself here). Until it is,
// the day-change check announces nothing.
class NetworkDate {
public:
    virtual ~NetworkDate() = default;
    virtual bool DateSynchronized() = 0;

    static std::shared_ptr<NetworkDate> Current();
    static bool IsInstalled();
    static std::shared_ptr<NetworkDate> Install(std::shared_ptr<NetworkDate> impl);
};
