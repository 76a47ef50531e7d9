#include "services/social_control.h"

#include <limits>
#include <utility>

#include "foundation/platform_util.h"
#include "shared/constants.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"

// The player store posts its scores through this seam; it reaches the bridge that installed it
// while that bridge lives, and nothing afterwards.
class SocialControl::ScorePoster final : public PlayerStoreGameServices {
public:
    explicit ScorePoster(SocialControl* owner) : owner_(owner) {}

    void SetScore(std::string_view leaderboardId, std::int64_t score) override {
        SocialControl* owner = owner_.Get();
        if (!owner) return;
        // The stored totals are 32-bit; a wider value is capped rather than wrapped.
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        const auto narrowed = static_cast<std::int32_t>(score < lo ? lo : score > hi ? hi : score);
        owner->SetScore(std::string(leaderboardId), narrowed);
    }

private:
    platform::Handle<SocialControl> owner_;
};

bool SocialControl::isFirstAccess() const { return EncryptedPlayerPrefs::GetInt(ACCESSED, 0) != 1; }

bool SocialControl::isLogInSuccessed() const { return EncryptedPlayerPrefs::GetInt(LOGGED_IN, 0) == 1; }

void SocialControl::Init(GameServiceMgr* mgr) {
    gameServiceMgr = mgr;
    if (!scorePoster_) scorePoster_ = std::make_shared<ScorePoster>(this);
    PlayerStoreGameServices::Install(scorePoster_);
}

void SocialControl::OnDestroy() {
    if (scorePoster_ && PlayerStoreGameServices::IsInstalled() &&
        PlayerStoreGameServices::Current() == scorePoster_)
        PlayerStoreGameServices::Install(nullptr);
    scorePoster_.reset();
}

void SocialControl::RegistLoginHandle(std::function<void()> start, std::function<void(bool)> finish) {
    onStartLogin = std::move(start);
    onFinishLogin = std::move(finish);
}

void SocialControl::ClearLoginHandle() {
    onStartLogin = nullptr;
    onFinishLogin = nullptr;
}

bool SocialControl::IsAuthenticated() {
    GameServiceMgr* mgr = gameServiceMgr.Get();
    return mgr && mgr->IsAuthenticated();
}

void SocialControl::Check(std::function<void(bool)> callback) {
    if (isFirstAccess()) {
        EncryptedPlayerPrefs::SetInt(ACCESSED, 1);
        Login(std::move(callback));
    } else if (isLogInSuccessed()) {
        Login(std::move(callback));
    } else {
        ClearLoginHandle();
        const bool signedIn = IsAuthenticated();
        if (callback) callback(signedIn);
    }
}

void SocialControl::Login(std::function<void(bool)> callback) {
    if (IsAuthenticated()) {
        ClearLoginHandle();
        if (callback) callback(true);
        return;
    }
    if (onStartLogin) {
        auto start = onStartLogin;  // the handle may be replaced while it runs
        start();
    }
    platform::Handle<SocialControl> self(this);
    Korvo::PlatformUtil::RequestAdvertisingIdentifier([self, callback = std::move(callback)](const std::string&) {
        if (SocialControl* live = self.Get()) live->_Login(callback);
    });
}

void SocialControl::_Login(std::function<void(bool)> callback) {
    platform::Handle<SocialControl> self(this);
    auto finish = [self, callback = std::move(callback)](bool r) {
        SocialControl* live = self.Get();
        if (!live) return;
        EncryptedPlayerPrefs::SetInt(LOGGED_IN, r ? 1 : 0);
        if (live->onFinishLogin) {
            auto onFinish = live->onFinishLogin;
            onFinish(r);
        }
        live->ClearLoginHandle();
        if (r) {
            if (GameServiceMgr* mgr = live->gameServiceMgr.Get()) {
                mgr->LoadAchievements([self](const std::optional<GameServiceMgr::AchievementList>& list) {
                    if (SocialControl* again = self.Get()) again->HandleAchievementsLoaded(list);
                });
            }
        }
        if (callback) callback(r);
    };
    GameServiceMgr* mgr = gameServiceMgr.Get();
    if (!mgr) {
        finish(false);  // no wrapper wired: the service is as good as unavailable
        return;
    }
    mgr->SignIn(std::move(finish));
}

void SocialControl::Logout(std::function<void(bool)> onEnd) {
    if (!IsAuthenticated()) return;
    gameServiceMgr->SignOut([onEnd = std::move(onEnd)](bool r) {
        if (onEnd) onEnd(r);
    });
}

bool SocialControl::IsAchievementCompleted(const std::string& id) const {
    auto it = achievementCompletedInfos.find(id);
    return it != achievementCompletedInfos.end() && it->second;
}

void SocialControl::HandleAchievementsLoaded(const std::optional<GameServiceMgr::AchievementList>& list) {
    if (!list) return;
    achievementCompletedInfos.clear();
    for (const auto& achievement : *list) achievementCompletedInfos[achievement.id] = achievement.completed;
}

void SocialControl::SetAchievementComleteInfo(const std::string& id, bool completed) {
    achievementCompletedInfos[id] = completed;
}

void SocialControl::SetScore(const std::string& id, std::int32_t score, std::function<void(bool)> callback) {
    if (!IsAuthenticated() || id.empty()) return;
    gameServiceMgr->ReportScore(id, score, [callback = std::move(callback)](bool r) {
        if (callback) callback(r);
    });
}

void SocialControl::ShowLeaderboard(std::function<void(bool)> callback) {
    if (IsAuthenticated()) {
        _ShowLeaderboard(std::move(callback));
        return;
    }
    platform::Handle<SocialControl> self(this);
    Login([self, callback = std::move(callback)](bool ok) {
        SocialControl* live = self.Get();
        if (ok && live) {
            live->_ShowLeaderboard(callback);
        } else if (!ok && callback) {
            callback(false);
        }
    });
}

void SocialControl::_ShowLeaderboard(std::function<void(bool)> callback) {
    GameServiceMgr* mgr = gameServiceMgr.Get();
    if (!mgr) {
        if (callback) callback(false);
        return;
    }
    mgr->ShowLeaderboardUI(Korvo::Constants::LEADERBOARD_TOTAL_STAR, [callback = std::move(callback)] {
        if (callback) callback(true);
    });
}

void SocialControl::CompleteAchievement(const std::string& id) {
    if (!IsAuthenticated() || id.empty()) return;
    gameServiceMgr->CompleteAchievement(id, [](bool) {});
    achievementCompletedInfos[id] = true;
}

void SocialControl::SetAchievement(const std::string& id, std::int32_t current, std::function<void(bool)> callback) {
    if (!IsAuthenticated() || id.empty()) return;
    gameServiceMgr->ReportAchievementProgress(id, current, [callback = std::move(callback)](bool r) {
        if (callback) callback(r);
    });
}

void SocialControl::ShowAchievements(std::function<void(bool)> callback) {
    if (IsAuthenticated()) {
        _ShowAchievementsUI(std::move(callback));
        return;
    }
    platform::Handle<SocialControl> self(this);
    Login([self, callback = std::move(callback)](bool ok) {
        SocialControl* live = self.Get();
        if (ok && live) {
            live->_ShowAchievementsUI(callback);
        } else if (!ok && callback) {
            callback(false);
        }
    });
}

void SocialControl::_ShowAchievementsUI(std::function<void(bool)> callback) {
    GameServiceMgr* mgr = gameServiceMgr.Get();
    if (!mgr) {
        if (callback) callback(false);
        return;
    }
    mgr->ShowAchievementsUI([callback = std::move(callback)] {
        if (callback) callback(true);
    });
}
