#pragma once
// The in-house library's sign-in, achievement and leaderboard component over the platform's
// game-services client (platform/services/game_services.h). The game's own bridge is the
// global ::SocialControl (services/social_control.h); nothing in the game uses this one.
//
//   Korvo::SocialControl::instance()->Check([](bool signedIn) { ... }, /*forceRetry=*/false);
//   Korvo::SocialControl::instance()->SetAchievement("first_clear", 100, [](bool ok) { ... });
//
// Stored values (ints in the tagged preference store):
//   "_SOCIAL_ACCESSED"    1 from the first Check on
//   "_SOCIAL_LOGGED_IN"   1 while the last sign-in succeeded, 0 after a failure or a sign-out
//   "_SOCIAL_FIRST_LOGIN" how many sign-in answers came, counted up to 2
//
// A sign-in gives up waiting after kLoginTimeout seconds of real time: the time-out is logged
// and the start/finish handlers are cleared, while the caller's callback still gets the answer
// when it comes. Callers that ask while a sign-in is under way all get its answer. Callbacks run
// on the main thread, later (the client's answers); the guards answer at once.
//
// When nobody is signed in, userId is the stored advertising identifier (or "") and userName a
// nickname made from it: "User#" + its first 3 and last 4 characters, the whole id after
// "User#" when it is shorter than 7. Leaderboard scores are narrowed to 32 bits by clamping.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton_mb.h"
#include "platform/engine/task_runner.h"
#include "platform/services/game_services.h"

namespace Korvo {

class SocialControl : public SingletonMB<SocialControl> {
public:
    static constexpr const char* SOCIAL_ACCESSED = "_SOCIAL_ACCESSED";
    static constexpr const char* SOCIAL_LOGGED_IN = "_SOCIAL_LOGGED_IN";
    static constexpr const char* SOCIAL_FIRST_LOGIN = "_SOCIAL_FIRST_LOGIN";
    static constexpr float kLoginTimeout = 13.0f;

    struct AchievementInfo {
        float progress = 0;  // percent
        bool completed = false;
    };
    using UserProfile = platform::GameServicesUserProfile;
    struct UserRank {
        std::string uid;
        std::string name;
        std::int32_t rank = 0;
        std::int32_t score = 0;
        bool isFriend = false;
    };
    struct UserRanks {
        std::vector<UserRank> ranks;
        UserRank me;
        std::uint32_t total = 0;
    };
    // A leaderboard query: its id and the ranks asked for (all-time, everyone).
    struct Leaderboard {
        std::string id;
        std::int32_t rankFrom = 1;
        std::int32_t rankLength = 0;
        platform::LeaderboardTimeScope scope = platform::LeaderboardTimeScope::AllTime;
    };
    // The page LoadScores(id, callback) loads.
    static constexpr std::int32_t kDefaultRankLength = 100;

    using BoolCallback = std::function<void(bool)>;
    using ProfileCallback = std::function<void(const std::optional<UserProfile>&)>;
    using RanksCallback = std::function<void(const std::optional<UserRanks>&)>;
    using RankListCallback = std::function<void(const std::optional<std::vector<UserRank>>&)>;

    std::string sceneName;  // not used
    std::function<void()> onStartLogin;
    BoolCallback onFinishLogin;
    bool isInitialized = false;
    bool isLoggedIn = false;
    platform::Task checkTimeout;
    std::map<std::string, UserProfile> userProfiles;
    std::map<std::string, AchievementInfo> syncedAchievements;
    BoolCallback onLoginCallback;

    bool isFirstAccess() const;
    bool isLogInSuccessed() const;
    bool isFirstLogin() const;
    bool canUse() const { return isInitialized && isLoggedIn; }
    // "7" while usable, "99" otherwise.
    std::string type() const { return canUse() ? "7" : "99"; }
    std::string userId() const;
    std::string userName() const;

    void UpdateLoginState();
    void RegistLoginHandle(std::function<void()> onStart, BoolCallback onFinish);
    void ClearLoginHandle();

    // The first check of an installation signs in; later ones only after a successful sign-in
    // or with forceRetry, otherwise they answer isLoggedIn at once.
    void Check(BoolCallback callback, bool forceRetry);
    void Login(BoolCallback callback);
    void Logout(BoolCallback callback);

    void LoadAchievements();
    // current is a percentage; a known progress as high or higher answers true unreported.
    void SetAchievement(const std::string& id, float current, BoolCallback callback);
    void SetScore(const std::string& id, std::int64_t score, BoolCallback callback);
    void LoadProfile(const std::string& uid, ProfileCallback callback);
    void LoadScores(const std::string& id, std::int32_t rankFrom, std::int32_t rankLength, RanksCallback callback);
    void LoadScores(const Leaderboard& leaderboard, RanksCallback callback);
    // The leaderboard's first page, with the profiles of its players loaded first.
    void LoadScores(const std::string& id, RanksCallback callback);
    // The same as a list (no entry of the player's own).
    void LoadScoreList(const std::string& id, RankListCallback callback);
    void ShowLeaderboard(BoolCallback callback);
    void ShowAchievements(BoolCallback callback);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void FinishLogin(bool success);
    UserRank RankOf(const platform::GameServicesScore& score) const;
    UserRanks RanksOf(const platform::GameServicesScorePage& page) const;
    void LoadPage(const std::string& id, std::function<void(const std::optional<platform::GameServicesScorePage>&)> then);
};

}  // namespace Korvo
