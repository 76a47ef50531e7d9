#pragma once
// The desktop's picture of the game service's own screens. The local game-services client
// only records the screens it is asked to open (GameServicesScreens); once installed, this
// overlay shows the screen showing there, above the game's panels (below the ad overlay):
//   achievements  every achievement the client keeps, with its progress ("45%", "Completed"),
//                 loaded through GameServicesClient::LoadAchievements;
//   leaderboard   the leaderboard's id and the signed-in player's best score, the one score the
//                 local client keeps per leaderboard.
// A dimmed backdrop with an input blocker keeps touches from the game below; the list scrolls
// when it is longer than the window; the close button calls GameServicesScreens::Close, and
// the next open screen, if any, shows after it.
//
//   platform::GameServicesOverlay::Install();   // at start-up; installing twice does nothing
//
// It follows GameServicesScreens once a frame (tweens phase), so a screen opened, or closed by
// code, shows or goes in the frame it happened, before drawing. Main thread only.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/game_services.h"

namespace platform {

class Node;

namespace ui {
class Button;
}

class GameServicesOverlay {
public:
    // The window's panel; its list panel is one above. The ad overlay stays above both.
    static constexpr int kPanelDepth = std::numeric_limits<int>::max() - 2;

    // Localization keys of its texts.
    static constexpr const char* kTitleAchievementsKey = "GAME_SERVICES_TITLE_ACHIEVEMENTS";
    static constexpr const char* kTitleLeaderboardKey = "GAME_SERVICES_TITLE_LEADERBOARD";
    static constexpr const char* kLoadingKey = "GAME_SERVICES_LOADING";
    static constexpr const char* kLoadFailedKey = "GAME_SERVICES_LOAD_FAILED";
    static constexpr const char* kNoAchievementsKey = "GAME_SERVICES_NO_ACHIEVEMENTS";
    static constexpr const char* kNoScoreKey = "GAME_SERVICES_NO_SCORE";
    static constexpr const char* kCompletedKey = "GAME_SERVICES_COMPLETED";
    static constexpr const char* kPercentKey = "GAME_SERVICES_PERCENT";  // "{0}": whole percent
    static constexpr const char* kYouKey = "GAME_SERVICES_YOU";          // a player without a name
    static constexpr const char* kCloseKey = "GAME_SERVICES_CLOSE";

    struct Row {
        std::string name;
        std::string value;

        bool operator==(const Row&) const = default;
    };

    // Starts following GameServicesScreens (a frame hook). Installing twice does nothing.
    static void Install();
    // Stops following and removes the overlay (the screens stay open).
    static void Uninstall();
    static bool IsInstalled();

    // Follows GameServicesScreens now (the frame hook does this once a frame).
    static void Sync();

    static bool IsShowing();
    // The screen the overlay shows, if any.
    static std::optional<GameServicesScreenRequest> Shown();
    // What it shows: the title, the subtitle (the leaderboard's id; "" for achievements), the
    // rows of the list, and the text shown instead of rows ("" when there are rows).
    static std::string TitleText();
    static std::string SubtitleText();
    static std::vector<Row> Rows();
    static std::string StatusText();
    // The overlay's UI root node and its close button (null while nothing shows).
    static Node* Root();
    static ui::Button* CloseButton();
};

}  // namespace platform
