#pragma once
// What the play and notice popups need from the game manager beyond the popup stack
// (screens_seams.h): the rewarded video with the ad guard, the hint price, the level-open star
// targets, mode names, plate sprites and stage counts, the level mark and the daily progress
// display, the theme purchase popup's mode, and quitting the application. The game manager
// installs the real one; the quiet default shows no video (its reward never runs), prices a
// hint at 1, needs no stars, names nothing, counts no stages and does nothing else, so the
// popups build and test on their own.
//
//   ScopedScreensSeam<PopupServices> guard(fake);   // tests
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
class PopupBase;

class PopupServices {
public:
    virtual ~PopupServices() = default;

    // The ad guard's callbacks (false: for a rewarded video), then the video itself; onReward
    // runs only when the player earned the reward.
    virtual void RegistAdsCallbacks(bool /*interstitial*/) {}
    virtual void ShowRewardVideo(std::function<void()> /*onReward*/) {}
    // The hints one use costs in the current stage.
    virtual std::int32_t GetHintCountForUseInCurrentStage() { return 1; }
    // The total stars that open a level mode (advanced and above).
    virtual std::int32_t GetNeededStarCountForLevelOpen(Korvo::ModeType /*level*/) { return 0; }
    // The mode's display name in the current language, and its number of stages.
    virtual std::string GetModeName(Korvo::ModeType /*mode*/) { return {}; }
    virtual std::int32_t GetPuzzleCount(Korvo::ModeType /*mode*/) { return 0; }
    // The sprite name of the mode's plate (the mode table's), empty by default.
    virtual std::string GetSpriteName_Plate(Korvo::ModeType /*mode*/) { return {}; }
    // Fills a level mark node for the current mode (BindLevelMark(mark)->Set() for a mark of
    // the structure in screens/level_mark.h), and a daily progress node for today.
    virtual void SetLevelMark(platform::Node* /*mark*/) {}
    virtual void SetDailyPuzzleProgress(platform::Node* /*progress*/) {}
    // Passes the open theme purchase popup the theme mode or hard pack it offers.
    virtual void SetThemePurchase(PopupBase* /*popup*/, Korvo::ModeType /*mode*/) {}
    // Ends the application.
    virtual void QuitApplication() {}

    static std::shared_ptr<PopupServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<PopupServices> Install(std::shared_ptr<PopupServices> impl);
};
