#pragma once
// The platform's game-services client: the signed-in local user, achievements, leaderboards and
// the service's own achievement and leaderboard screens.
//
//   auto client = platform::GameServicesClient::Current();
//   client->Authenticate([](bool ok) { ... });
//
// Every callback runs exactly once, later, on the main thread, never inside the call that asked
// (the one exception is a sign-in that never ends, whose callback never runs). Operations that
// need a signed-in user fail (false, or no list) while nobody is signed in.
//
// Current() is the installed client, or else the desktop's client, which keeps the player's
// progress in "game_services.txt" in the user's data folder (local_game_services.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One achievement of the signed-in player.
struct GameServicesAchievement {
    std::string id;                // the service's global identifier
    double percentCompleted = 0;   // 0 to 100
    bool completed = false;

    bool operator==(const GameServicesAchievement&) const = default;
};

struct GameServicesAchievementDescription {
    std::string id;
    std::int32_t steps = 1;  // steps to complete it; 1 for an achievement without steps

    bool operator==(const GameServicesAchievementDescription&) const = default;
};

enum class LeaderboardTimeScope { Today = 0, Week = 1, AllTime = 2 };

// Players and leaderboard pages.
struct GameServicesUserProfile {
    std::string id;
    std::string name;
    bool isFriend = false;
};

struct GameServicesScore {
    std::string userId;
    std::int32_t rank = 0;  // 1 for the best
    std::int64_t value = 0;
};

struct GameServicesScorePage {
    std::vector<GameServicesScore> scores;        // the asked ranks that exist, best first
    std::optional<GameServicesScore> localUser;   // the signed-in player's entry, if it has one
    std::uint32_t maxRange = 0;                   // how many entries the leaderboard has
};

class GameServicesClient {
public:
    using ResultCallback = std::function<void(bool success)>;
    using AchievementsCallback = std::function<void(const std::optional<std::vector<GameServicesAchievement>>&)>;
    using DescriptionsCallback = std::function<void(const std::vector<GameServicesAchievementDescription>&)>;
    // Gets an error text when the screen could not be shown ("" when it was).
    using ScreenClosedCallback = std::function<void(const std::string& error)>;

    virtual ~GameServicesClient() = default;

    // The service can be used on this device.
    virtual bool IsAvailable() = 0;
    virtual bool IsAuthenticated() = 0;
    // The signed-in user's id and display name; "" while nobody is signed in.
    virtual std::string LocalUserId() = 0;
    virtual std::string LocalUserName() = 0;

    // Signs the local user in; true once signed in (also when already signed in).
    virtual void Authenticate(ResultCallback onEnd) = 0;
    virtual void SignOut(ResultCallback onEnd) = 0;

    // The steps the service needs to complete the achievement (1 for one without steps).
    virtual std::int32_t StepsOf(std::string_view achievementId) = 0;
    // Reports progress in percent (100 completes it). Progress never goes back.
    virtual void ReportProgress(std::string_view achievementId, double percent, ResultCallback onEnd) = 0;
    // Posts a score; the leaderboard keeps the player's best.
    virtual void ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback onEnd) = 0;
    // The player's achievements, or none when they could not be loaded.
    virtual void LoadAchievements(AchievementsCallback onEnd) = 0;
    virtual void LoadAchievementDescriptions(DescriptionsCallback onEnd) = 0;

    // The service's own screens; the callback runs when the screen closes.
    virtual void ShowAchievementsUI(ScreenClosedCallback onClose) = 0;
    virtual void ShowLeaderboardUI(std::string_view leaderboardId, LeaderboardTimeScope scope,
                                   ScreenClosedCallback onClose) = 0;

    // Players and leaderboard pages. A client without them answers (later) no profiles and no
    // page; both need a signed-in user.
    using UsersCallback = std::function<void(const std::vector<GameServicesUserProfile>&)>;
    using ScoresCallback = std::function<void(const std::optional<GameServicesScorePage>&)>;
    // The profiles of those ids that the service knows.
    virtual void LoadUsers(const std::vector<std::string>& userIds, UsersCallback onEnd);
    // The entries of ranks from `fromRank` (1 is the best) for up to `count` entries.
    virtual void LoadScores(std::string_view leaderboardId, std::int32_t fromRank, std::int32_t count,
                            LeaderboardTimeScope scope, ScoresCallback onEnd);

    // The installed client, or the desktop's client (made on first use and kept).
    static std::shared_ptr<GameServicesClient> Current();
    // Installs a client (nullptr: back to the desktop's); returns the previous installed one.
    static std::shared_ptr<GameServicesClient> Install(std::shared_ptr<GameServicesClient> client);
};

// The service screens that are open. On this platform the game-services client does not draw
// them itself: it records them here, and the user-interface layer shows the first one as an
// overlay and calls Close when the player dismisses it.
enum class GameServicesScreenKind { Achievements = 0, Leaderboard = 1 };

struct GameServicesScreenRequest {
    GameServicesScreenKind kind = GameServicesScreenKind::Achievements;
    std::string leaderboardId;  // leaderboard screens only
    LeaderboardTimeScope scope = LeaderboardTimeScope::AllTime;

    bool operator==(const GameServicesScreenRequest&) const = default;
};

class GameServicesScreens {
public:
    // Records a screen; it shows after those opened before it have closed.
    static void Open(GameServicesScreenRequest request, GameServicesClient::ScreenClosedCallback onClose);
    // The screen showing now (the first one open), if any.
    static std::optional<GameServicesScreenRequest> Showing();
    static std::size_t OpenCount();
    // Closes the screen showing; its callback gets the error text later (next frame). False
    // when no screen is open.
    static bool Close(std::string error = {});
    // Forgets every open screen without calling back (tests).
    static void ResetForTesting();
};

}  // namespace platform
