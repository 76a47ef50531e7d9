#pragma once
// The engine component over the platform's game-services client: sign-in and sign-out of the
// local user, achievements, scores and the service's own screens. SocialControl holds the
// rules above it. Results arrive as the client delivers them (later, on the main thread);
// SignIn answers at once when the service is not available or the user is already signed in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/services/game_services.h"

class GameServiceMgr : public platform::Component {
public:
    using AchievementList = std::vector<platform::GameServicesAchievement>;

    GameServiceMgr() = default;

    bool IsAvailable();
    bool IsAuthenticated();
    void SignIn(std::function<void(bool)> onEnd);
    void SignOut(std::function<void(bool)> onEnd);
    // Progress of all the steps the service needs for the achievement.
    void CompleteAchievement(const std::string& achievementGID, std::function<void(bool)> onEnd);
    // Progress in steps, reported in percent of the achievement's steps.
    void ReportAchievementProgress(const std::string& achievementGID, std::int32_t curStep,
                                   std::function<void(bool)> onEnd);
    void ShowAchievementsUI(std::function<void()> onEnd);
    void ReportScore(const std::string& leaderboardGID, std::int32_t score, std::function<void(bool)> onEnd);
    // The leaderboard's all-time screen; onEnd when it closes (an error is ignored).
    void ShowLeaderboardUI(const std::string& leaderboardGID, std::function<void()> onEnd);
    // The player's achievements, or none when the service returned none.
    void LoadAchievements(std::function<void(const std::optional<AchievementList>&)> onEnd);
    // Loads the descriptions and ignores them.
    void LoadAchievementDescriptions();

    // The percent that curStep of steps makes. A service that names no steps (0 or less) for
    // an achievement counts it as one step, so that the percent stays a number.
    static double ProgressPercent(std::int32_t curStep, std::int32_t steps);

private:
    static std::shared_ptr<platform::GameServicesClient> Client() { return platform::GameServicesClient::Current(); }
};
