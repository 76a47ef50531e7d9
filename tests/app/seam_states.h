#pragma once
// The interfaces through which the layers below call up into the game, as (name, installed)
// pairs: those the game manager installs, and the named stand-ins of rewards still to come.
#include <utility>
#include <vector>

#include "app/clear_popup_services.h"
#include "app/game_manager_seams.h"
#include "screens/clear_popup_seams.h"

namespace app_test {

template <class Seam>
std::pair<const char*, bool> State(const char* name) {
    return {name, Seam::IsInstalled()};
}

inline std::vector<std::pair<const char*, bool>> GameManagerSeamStates() {
    return {
        State<ScreensGameManager>("ScreensGameManager"),
        State<ScreensPlay>("ScreensPlay"),
        State<ScreensDevice>("ScreensDevice"),
        State<StageGameManager>("StageGameManager"),
        State<StageAds>("StageAds"),
        State<PlayScreen>("PlayScreen"),
        State<PlayMusic>("PlayMusic"),
        State<DisplayPlayerArt>("DisplayPlayerArt"),
        State<BlockPoolSource>("BlockPoolSource"),
        State<DailyGameManager>("DailyGameManager"),
        State<PlayerStoreGameManager>("PlayerStoreGameManager"),
        State<PlayerStoreAudio>("PlayerStoreAudio"),
        State<PlayerStoreLocalization>("PlayerStoreLocalization"),
        State<PopupServices>("PopupServices"),
        State<TitleServices>("TitleServices"),
        State<StagePausePanel>("StagePausePanel"),
        State<StageMoveConfirmPanel>("StageMoveConfirmPanel"),
        State<StageHintRewardPanel>("StageHintRewardPanel"),
        State<StageMoveRewardPanel>("StageMoveRewardPanel"),
        State<StageClearPanel>("StageClearPanel"),
        State<StageHintPanel>("StageHintPanel"),
        State<DailyPausePanel>("DailyPausePanel"),
        State<DailyClearPanel>("DailyClearPanel"),
        State<DailyRewardPanel>("DailyRewardPanel"),
        State<ClearPopupServices>("ClearPopupServices"),  // the bank button's wrapper
        {"ClearPopupServices beneath the bank button", ClearPopupSeamsInstalled()},
    };
}

// Quiet until the rewards they belong to are built.
inline std::vector<std::pair<const char*, bool>> StandInSeamStates() {
    return {};
}

}  // namespace app_test
