#include "services/library_social_control.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "foundation/convert_util.h"
#include "foundation/platform_util.h"
#include "foundation/task_util.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "shared/constants.h"
#include "storage/encrypted_player_prefs.h"

namespace Korvo {

namespace {

std::shared_ptr<platform::GameServicesClient> Client() { return platform::GameServicesClient::Current(); }

void LogFailure(const std::string& what, const std::exception& error) {
    platform::Log::Error("[KORVO::SocialControl] " + what + ":: " + error.what());
}

std::int32_t Narrowed(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void SocialControl::OnCreate() {
    if (!isInitialized) isInitialized = true;  // the platform's client is made on first use
    UpdateLoginState();
}

void SocialControl::OnDestroy() { checkTimeout.Stop(); }

bool SocialControl::isFirstAccess() const { return EncryptedPlayerPrefs::GetInt(SOCIAL_ACCESSED, 0) != 1; }
bool SocialControl::isLogInSuccessed() const { return EncryptedPlayerPrefs::GetInt(SOCIAL_LOGGED_IN, 0) == 1; }
bool SocialControl::isFirstLogin() const { return EncryptedPlayerPrefs::GetInt(SOCIAL_FIRST_LOGIN, 0) == 1; }

std::string SocialControl::userId() const {
    if (canUse()) return Client()->LocalUserId();
    return PlatformUtil::GetAdvertisingIdentifier();
}

std::string SocialControl::userName() const {
    if (canUse()) {
        const std::string name = Client()->LocalUserName();
        if (!name.empty()) return name;
    }
    const std::string id = userId();
    if (id.size() < 7) return "User#" + id;
    return ConvertUtil::CreateNick(id);
}

void SocialControl::UpdateLoginState() { isLoggedIn = Client()->IsAuthenticated(); }

void SocialControl::RegistLoginHandle(std::function<void()> onStart, BoolCallback onFinish) {
    onStartLogin = std::move(onStart);
    onFinishLogin = std::move(onFinish);
}

void SocialControl::ClearLoginHandle() {
    onStartLogin = nullptr;
    onFinishLogin = nullptr;
}

void SocialControl::Check(BoolCallback callback, bool forceRetry) {
    if (isFirstAccess()) {
        EncryptedPlayerPrefs::SetInt(SOCIAL_ACCESSED, 1);
        Login(std::move(callback));
        return;
    }
    if (!isLogInSuccessed() && !forceRetry) {
        ClearLoginHandle();
        if (callback) callback(isLoggedIn);
        return;
    }
    Login(std::move(callback));
}

void SocialControl::Login(BoolCallback callback) {
    if (isLoggedIn) {
        ClearLoginHandle();
        if (callback) callback(true);
        return;
    }
    platform::Handle<SocialControl> self(this);
    checkTimeout.Stop();
    checkTimeout = TaskUtil::DelayCall(
        kLoginTimeout,
        [self] {
            SocialControl* me = self.Get();
            if (!me) return;
            platform::Log::Warning(std::string("[KORVO::SocialControl] ++ Login:: <TIMEOUT> isLoggedIn=") +
                                   (me->isLoggedIn ? "True" : "False"));
            me->ClearLoginHandle();
        },
        true);
    if (onStartLogin) onStartLogin();
    PlatformUtil::RequestAdvertisingIdentifier([self, callback = std::move(callback)](const std::string&) mutable {
        SocialControl* me = self.Get();
        if (!me) return;
        // A second sign-in while one is under way waits for the same answer.
        if (me->onLoginCallback && callback) {
            me->onLoginCallback = [first = std::move(me->onLoginCallback), second = std::move(callback)](bool ok) {
                first(ok);
                second(ok);
            };
        } else if (callback) {
            me->onLoginCallback = std::move(callback);
        }
        Client()->Authenticate([self](bool success) {
            if (SocialControl* live = self.Get()) live->FinishLogin(success);
        });
    });
}

void SocialControl::FinishLogin(bool success) {
    checkTimeout.Stop();
    checkTimeout = platform::Task();
    isLoggedIn = Client()->IsAuthenticated();
    EncryptedPlayerPrefs::SetInt(SOCIAL_LOGGED_IN, isLoggedIn ? 1 : 0);
    const std::int32_t answers = EncryptedPlayerPrefs::GetInt(SOCIAL_FIRST_LOGIN, 0);
    if (answers == 0 || answers == 1) EncryptedPlayerPrefs::SetInt(SOCIAL_FIRST_LOGIN, answers + 1);
    (void)success;  // the handlers get the signed-in state, which a successful answer implies
    if (onFinishLogin) onFinishLogin(isLoggedIn);
    BoolCallback taken = std::move(onLoginCallback);
    onStartLogin = nullptr;
    onFinishLogin = nullptr;
    onLoginCallback = nullptr;
    if (taken) taken(isLoggedIn);
}

void SocialControl::Logout(BoolCallback callback) {
    EncryptedPlayerPrefs::SetInt(SOCIAL_LOGGED_IN, 0);
    auto client = Client();
    if (!client->IsAuthenticated()) {
        if (callback) callback(isLoggedIn);
        return;
    }
    client->SignOut(nullptr);
    isLoggedIn = false;
    if (callback) callback(false);
}

void SocialControl::LoadAchievements() {
    platform::Handle<SocialControl> self(this);
    try {
        Client()->LoadAchievements([self](const std::optional<std::vector<platform::GameServicesAchievement>>& list) {
            SocialControl* me = self.Get();
            if (!me) return;
            if (!list) {
                platform::Log::Error("[KORVO::SocialControl] LoadAchievements:: the achievements could not be loaded");
                return;
            }
            me->syncedAchievements.clear();
            for (const auto& a : *list)
                me->syncedAchievements[a.id] = {static_cast<float>(a.percentCompleted), a.completed};
        });
    } catch (const std::exception& error) {
        LogFailure("LoadAchievements", error);
    }
}

void SocialControl::SetAchievement(const std::string& id, float current, BoolCallback callback) {
    if (!callback) callback = [](bool) {};
    if (!canUse() || id.empty()) {
        callback(false);
        return;
    }
    if (auto it = syncedAchievements.find(id);
        it != syncedAchievements.end() && (it->second.completed || it->second.progress >= current)) {
        callback(true);
        return;
    }
    platform::Handle<SocialControl> self(this);
    try {
        Client()->ReportProgress(id, current, [self, id, current, callback](bool ok) {
            if (SocialControl* me = self.Get(); me && ok) me->syncedAchievements[id] = {current, current == 100.0f};
            callback(ok);
        });
    } catch (const std::exception& error) {
        LogFailure("SetAchievement", error);
    }
}

void SocialControl::SetScore(const std::string& id, std::int64_t score, BoolCallback callback) {
    if (!callback) callback = [](bool) {};
    if (!canUse() || id.empty()) {
        callback(false);
        return;
    }
    try {
        Client()->ReportScore(id, score, callback);
    } catch (const std::exception& error) {
        LogFailure("SetScore", error);
    }
}

void SocialControl::LoadProfile(const std::string& uid, ProfileCallback callback) {
    if (!callback) callback = [](const std::optional<UserProfile>&) {};
    if (auto it = userProfiles.find(uid); it != userProfiles.end()) {
        callback(it->second);
        return;
    }
    if (!canUse()) {
        callback(std::nullopt);
        return;
    }
    platform::Handle<SocialControl> self(this);
    Client()->LoadUsers({uid}, [self, callback](const std::vector<UserProfile>& users) {
        if (users.empty()) {
            callback(std::nullopt);  // the service does not know the player
            return;
        }
        if (SocialControl* me = self.Get()) me->userProfiles[users.front().id] = users.front();
        callback(users.front());
    });
}

// A page of scores as ranks, with the player's own rank (or an unranked one).
SocialControl::UserRanks SocialControl::RanksOf(const platform::GameServicesScorePage& page) const {
    UserRanks ranks;
    for (const auto& s : page.scores) ranks.ranks.push_back(RankOf(s));
    ranks.me = page.localUser ? RankOf(*page.localUser) : UserRank{userId(), userId(), -1, 0, false};
    ranks.total = page.maxRange;
    return ranks;
}

SocialControl::UserRank SocialControl::RankOf(const platform::GameServicesScore& score) const {
    UserRank rank{score.userId, score.userId, score.rank, Narrowed(score.value), false};
    if (auto it = userProfiles.find(score.userId); it != userProfiles.end()) {
        rank.name = it->second.name;
        rank.isFriend = it->second.isFriend;
    }
    return rank;
}

void SocialControl::LoadScores(const std::string& id, std::int32_t rankFrom, std::int32_t rankLength,
                               RanksCallback callback) {
    if (!callback) callback = [](const std::optional<UserRanks>&) {};
    if (!canUse() || id.empty()) {
        callback(std::nullopt);
        return;
    }
    LoadScores(Leaderboard{id, rankFrom, rankLength}, std::move(callback));
}

void SocialControl::LoadScores(const Leaderboard& leaderboard, RanksCallback callback) {
    if (!callback) callback = [](const std::optional<UserRanks>&) {};
    platform::Handle<SocialControl> self(this);
    Client()->LoadScores(leaderboard.id, leaderboard.rankFrom, leaderboard.rankLength, leaderboard.scope,
                         [self, callback](const std::optional<platform::GameServicesScorePage>& page) {
                             SocialControl* me = self.Get();
                             if (!me || !page) {
                                 callback(std::nullopt);
                                 return;
                             }
                             callback(me->RanksOf(*page));
                         });
}

void SocialControl::LoadPage(const std::string& id,
                             std::function<void(const std::optional<platform::GameServicesScorePage>&)> then) {
    platform::Handle<SocialControl> self(this);
    Client()->LoadScores(id, 1, kDefaultRankLength, platform::LeaderboardTimeScope::AllTime,
                         [self, then](const std::optional<platform::GameServicesScorePage>& page) {
                             SocialControl* me = self.Get();
                             if (!me || !page) {
                                 then(std::nullopt);
                                 return;
                             }
                             std::vector<std::string> missing;
                             for (const auto& s : page->scores)
                                 if (!me->userProfiles.count(s.userId)) missing.push_back(s.userId);
                             if (missing.empty()) {
                                 then(page);
                                 return;
                             }
                             Client()->LoadUsers(missing, [self, then, page](const std::vector<UserProfile>& users) {
                                 if (SocialControl* live = self.Get())
                                     for (const auto& u : users) live->userProfiles[u.id] = u;
                                 then(page);
                             });
                         });
}

void SocialControl::LoadScores(const std::string& id, RanksCallback callback) {
    if (!callback) callback = [](const std::optional<UserRanks>&) {};
    if (!canUse() || id.empty()) {
        callback(std::nullopt);
        return;
    }
    platform::Handle<SocialControl> self(this);
    LoadPage(id, [self, callback](const std::optional<platform::GameServicesScorePage>& page) {
        SocialControl* me = self.Get();
        if (!me || !page) {
            callback(std::nullopt);
            return;
        }
        callback(me->RanksOf(*page));
    });
}

void SocialControl::LoadScoreList(const std::string& id, RankListCallback callback) {
    if (!callback) callback = [](const std::optional<std::vector<UserRank>>&) {};
    if (!canUse() || id.empty()) {
        callback(std::nullopt);
        return;
    }
    platform::Handle<SocialControl> self(this);
    LoadPage(id, [self, callback](const std::optional<platform::GameServicesScorePage>& page) {
        SocialControl* me = self.Get();
        if (!me || !page || page->scores.empty()) {
            callback(std::nullopt);
            return;
        }
        std::vector<UserRank> list;
        for (const auto& s : page->scores) list.push_back(me->RankOf(s));
        callback(list);
    });
}

void SocialControl::ShowLeaderboard(BoolCallback callback) {
    if (!callback) callback = [](bool) {};
    if (canUse()) {
        Client()->ShowLeaderboardUI(Constants::LEADERBOARD_TOTAL_STAR, platform::LeaderboardTimeScope::AllTime, nullptr);
        callback(true);
        return;
    }
    Login([callback](bool ok) {
        if (ok) Client()->ShowLeaderboardUI(Constants::LEADERBOARD_TOTAL_STAR, platform::LeaderboardTimeScope::AllTime, nullptr);
        callback(ok);
    });
}

void SocialControl::ShowAchievements(BoolCallback callback) {
    if (!callback) callback = [](bool) {};
    if (canUse()) {
        Client()->ShowAchievementsUI(nullptr);
        callback(true);
        return;
    }
    Login([callback](bool ok) {
        if (ok) Client()->ShowAchievementsUI(nullptr);
        callback(ok);
    });
}

}  // namespace Korvo
