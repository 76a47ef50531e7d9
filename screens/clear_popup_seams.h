#pragma once
// What the clear popups call that lives in parts of the game not built yet: the rewarded-video
// offer (its type roll and the video), the reward roll, the characters on sale for coins and
// their lock-info popup, the coin bank button, the daily-puzzle button and the daily progress.
// The game manager and the reward modules install one implementation at start-up; until then
// QuietClearPopupServices answers: the roll as the video offer rolls it (30 % hint, 70 % coin),
// no video ever finishes (nothing is paid), nothing on sale, no bank, the daily button opens
// nothing and the day's puzzles are not all solved.
//
//   ScopedScreensSeam<ClearPopupServices> guard(fake);   // tests
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/seam_slot.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class ClearPopupServices {
public:
    virtual ~ClearPopupServices() = default;

    // The rewarded-video offer's type for this opening.
    virtual Korvo::PuzzleRewardType RollRewardType();
    // Shows a rewarded video; onReward runs only when the reward was earned.
    virtual void ShowRewardVideo(std::function<void()> onReward);
    // The amount a rewarded video pays for that type.
    virtual std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type);

    // The characters that can be bought with coins now.
    virtual std::vector<std::int32_t> GetBuyablePlayerIdList();
    // Fills the lock-info popup (already opened) with a character.
    virtual void SetLockPlayerInfo(std::int32_t playerId);

    // The coin bank button below the popup's node: set up once, refreshed on every opening.
    virtual void InitBankButton(platform::Node* bankButton);
    virtual void SetBankButton(platform::Node* bankButton);

    // The daily progress below the popup's node, and whether every puzzle of the day is solved.
    virtual void SetDailyProgress(platform::Node* progress);
    virtual bool IsDailyAllClear();

    static std::shared_ptr<ClearPopupServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<ClearPopupServices> Install(std::shared_ptr<ClearPopupServices> impl);
};

// The named stand-in behind ClearPopupServices until the real one is installed.
class QuietClearPopupServices final : public ClearPopupServices {};
