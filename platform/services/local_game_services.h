#pragma once
// The desktop's game-services client. There is no online service: the player's progress
// (the local user, achievement progress, best leaderboard scores) is kept in
// "game_services.txt" in the user's data folder, written atomically on every change and read on
// first use. Sign-in ends after a short delay; the screens are recorded in GameServicesScreens.
//
// File: a header line, then one record a line, fields separated by tabs:
//   korvo-game-services 1
//   user         <id>  <display name>
//   achievement  <id>  <percent>
//   score        <leaderboard id>  <best score>
// Lines that cannot be read are skipped with a warning. Ids may not hold tabs or line breaks
// (such reports fail).
//
// How it answers can be set (tests, and trying the game's paths on the desktop): the sign-in
// outcome and its delay, the delay of every other answer, whether the service is available and
// whether it is offline (reports and loads fail), and the steps of stepped achievements.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/game_services.h"

namespace platform {

enum class SignInOutcome { Success = 0, Failure = 1, Never = 2 };

class LocalGameServices final : public GameServicesClient, public std::enable_shared_from_this<LocalGameServices> {
public:
    static constexpr const char* kFileName = "game_services.txt";
    static constexpr double kDefaultSignInDelay = 0.5;
    static constexpr double kDefaultReplyDelay = 0.0;  // the next frame

    LocalGameServices() = default;

    bool IsAvailable() override { return available_; }
    bool IsAuthenticated() override { return authenticated_; }
    std::string LocalUserId() override;
    std::string LocalUserName() override;

    void Authenticate(ResultCallback onEnd) override;
    void SignOut(ResultCallback onEnd) override;

    std::int32_t StepsOf(std::string_view achievementId) override;
    void ReportProgress(std::string_view achievementId, double percent, ResultCallback onEnd) override;
    void ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback onEnd) override;
    void LoadAchievements(AchievementsCallback onEnd) override;
    void LoadAchievementDescriptions(DescriptionsCallback onEnd) override;

    void ShowAchievementsUI(ScreenClosedCallback onClose) override;
    void ShowLeaderboardUI(std::string_view leaderboardId, LeaderboardTimeScope scope,
                           ScreenClosedCallback onClose) override;
    // Only the signed-in player is known here: its profile, and its best score as the one entry
    // (rank 1) of a leaderboard it has posted to.
    void LoadUsers(const std::vector<std::string>& userIds, UsersCallback onEnd) override;
    void LoadScores(std::string_view leaderboardId, std::int32_t fromRank, std::int32_t count,
                    LeaderboardTimeScope scope, ScoresCallback onEnd) override;

    // Behaviour.
    void SetAvailable(bool available) { available_ = available; }
    // Applies to sign-ins asked for from now on.
    void SetSignInOutcome(SignInOutcome outcome) { outcome_ = outcome; }
    void SetSignInDelay(double seconds) { signInDelay_ = seconds; }
    void SetReplyDelay(double seconds) { replyDelay_ = seconds; }
    void SetOffline(bool offline) { offline_ = offline; }
    // Makes an achievement a stepped one (steps below 1 count as 1).
    void DefineAchievement(const std::string& id, std::int32_t steps);

    // What is kept (diagnostics and tests); read from the file on first use.
    double AchievementPercent(const std::string& id);
    std::optional<std::int64_t> BestScore(const std::string& leaderboardId);
    // Sign-in attempts started (not counting calls answered at once because the service is
    // unavailable or the user already signed in, nor calls that joined an attempt under way).
    int SignInRequests() const { return signInRequests_; }

    static std::filesystem::path FilePath();

private:
    void EnsureLoaded();
    void Load();
    bool Save();
    void Reply(double delay, std::function<void()> answer);
    void FinishSignIn(bool success);
    static bool IsValidId(std::string_view id);

    bool available_ = true;
    bool offline_ = false;
    bool authenticated_ = false;
    SignInOutcome outcome_ = SignInOutcome::Success;
    double signInDelay_ = kDefaultSignInDelay;
    double replyDelay_ = kDefaultReplyDelay;
    int signInRequests_ = 0;
    std::vector<ResultCallback> signInWaiting_;

    bool loaded_ = false;
    std::string userId_;
    std::string userName_;
    std::map<std::string, double, std::less<>> achievements_;
    std::map<std::string, std::int64_t, std::less<>> scores_;
    std::map<std::string, std::int32_t, std::less<>> steps_;
};

}  // namespace platform
