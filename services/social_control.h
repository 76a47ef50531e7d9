#pragma once
// The game's rules over the game service: when to sign in by itself, the remembered result of
// the last sign-in, the cache of completed achievements, and the guards that drop reports while
// the player is not signed in.
//
// Stored values (ints in the tagged preference store):
//   "_SOCIAL_ACCESSED"  1 once the start-up check has run for the first time
//   "_SOCIAL_LOGGED_IN" the result of the last sign-in attempt: 1 success, 0 failure
//
// At start-up the game manager calls Init with its GameServiceMgr, then RegistLoginHandle and
// Check. From Init on, the player store's leaderboard posts (total stars, total perfect
// stages) reach SetScore. Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/singleton_mb.h"
#include "platform/engine/object.h"
#include "services/game_service_mgr.h"

class SocialControl : public SingletonMB<SocialControl> {
public:
    static constexpr const char* ACCESSED = "_SOCIAL_ACCESSED";
    static constexpr const char* LOGGED_IN = "_SOCIAL_LOGGED_IN";

    platform::Handle<GameServiceMgr> gameServiceMgr;
    std::function<void()> onStartLogin;      // empty: unset
    std::function<void(bool)> onFinishLogin;  // empty: unset
    std::map<std::string, bool> achievementCompletedInfos;

    SocialControl() = default;

    // The start-up check has never run.
    bool isFirstAccess() const;
    // The last sign-in attempt succeeded.
    bool isLogInSuccessed() const;

    // Keeps the wrapper and makes this bridge the player store's leaderboard poster.
    void Init(GameServiceMgr* gameServiceMgr);
    void RegistLoginHandle(std::function<void()> onStartLogin, std::function<void(bool)> onFinishLogin);
    void ClearLoginHandle();

    // The start-up rule: sign in on the very first start, and later only while the last attempt
    // succeeded; otherwise answer whether the player is signed in.
    void Check(std::function<void(bool)> callback);
    // Signs in unless already signed in; the callback gets the result.
    void Login(std::function<void(bool)> callback);
    // Signs out when signed in (onEnd gets the result); otherwise nothing, onEnd not called.
    void Logout(std::function<void(bool)> onEnd);
    bool IsAuthenticated();

    bool IsAchievementCompleted(const std::string& id) const;
    // A missing list changes nothing; otherwise the cache becomes the list's completed flags.
    void HandleAchievementsLoaded(const std::optional<GameServiceMgr::AchievementList>& list);
    void SetAchievementComleteInfo(const std::string& id, bool completed);

    // Reports are dropped, callbacks not called, while signed out or for an empty id.
    void SetScore(const std::string& id, std::int32_t score, std::function<void(bool)> callback = {});
    // The "total_stars" leaderboard screen; signs in first when needed (a failed sign-in opens
    // nothing and answers false). callback(true) when the screen closes.
    void ShowLeaderboard(std::function<void(bool)> callback = {});
    // Reports the achievement at 100 % and marks it completed in the cache at once.
    void CompleteAchievement(const std::string& id);
    void SetAchievement(const std::string& id, std::int32_t current, std::function<void(bool)> callback = {});
    // The achievement screen, as ShowLeaderboard.
    void ShowAchievements(std::function<void(bool)> callback = {});

protected:
    void OnDestroy() override;

private:
    void _Login(std::function<void(bool)> callback);
    void _ShowLeaderboard(std::function<void(bool)> callback);
    void _ShowAchievementsUI(std::function<void(bool)> callback);

    class ScorePoster;
    std::shared_ptr<ScorePoster> scorePoster_;
};
