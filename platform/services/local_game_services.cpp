#include "platform/services/local_game_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/crypto/guid.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/number_text.h"
#include "platform/services/deliver_later.h"
#include "platform/runtime/tab_fields.h"

namespace platform {
namespace {

constexpr std::string_view kHeader = "korvo-game-services 1";
constexpr const char* kLogTag = "[LocalGameServices] ";

// A display name fit for one field of the file.
std::string CleanName(std::string name) {
    for (char& c : name)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return name;
}

std::string DeviceUserName() {
    for (const char* variable : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return CleanName(value);
    }
    return "Player";
}

}  // namespace

std::filesystem::path LocalGameServices::FilePath() { return FileSystem::PersistentPath(kFileName); }

bool LocalGameServices::IsValidId(std::string_view id) {
    return !id.empty() && id.find_first_of("\t\r\n") == std::string_view::npos;
}

std::string LocalGameServices::LocalUserId() {
    if (!authenticated_) return {};
    EnsureLoaded();
    return userId_;
}

std::string LocalGameServices::LocalUserName() {
    if (!authenticated_) return {};
    EnsureLoaded();
    return userName_;
}

void LocalGameServices::Reply(double delay, std::function<void()> answer) {
    DeliverLater(delay, std::move(answer), "GameServicesReply");
}

void LocalGameServices::Authenticate(ResultCallback onEnd) {
    if (!onEnd) onEnd = [](bool) {};
    if (!available_) {
        Reply(replyDelay_, [onEnd] { onEnd(false); });
        return;
    }
    if (authenticated_) {
        Reply(replyDelay_, [onEnd] { onEnd(true); });
        return;
    }
    if (outcome_ == SignInOutcome::Never) {
        ++signInRequests_;
        return;  // this sign-in hangs: its callback never runs
    }
    signInWaiting_.push_back(std::move(onEnd));
    if (signInWaiting_.size() > 1) return;  // joins the sign-in under way
    ++signInRequests_;
    const bool success = outcome_ == SignInOutcome::Success;
    Reply(signInDelay_, [self = shared_from_this(), success] { self->FinishSignIn(success); });
}

void LocalGameServices::FinishSignIn(bool success) {
    if (success) {
        EnsureLoaded();
        if (userId_.empty()) {
            userId_ = "local-" + Guid::NewGuid().ToString();
            userName_ = DeviceUserName();
        }
        authenticated_ = true;
        Save();
    }
    std::vector<ResultCallback> waiting = std::move(signInWaiting_);
    signInWaiting_.clear();
    for (auto& callback : waiting) callback(success);
}

void LocalGameServices::SignOut(ResultCallback onEnd) {
    if (!onEnd) onEnd = [](bool) {};
    Reply(replyDelay_, [self = shared_from_this(), onEnd] {
        self->authenticated_ = false;
        onEnd(true);
    });
}

void LocalGameServices::DefineAchievement(const std::string& id, std::int32_t steps) {
    steps_[id] = std::max<std::int32_t>(steps, 1);
}

std::int32_t LocalGameServices::StepsOf(std::string_view achievementId) {
    auto it = steps_.find(achievementId);
    return it == steps_.end() ? 1 : it->second;
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent, ResultCallback onEnd) {
    if (!onEnd) onEnd = [](bool) {};
    Reply(replyDelay_, [self = shared_from_this(), id = std::string(achievementId), percent, onEnd] {
        if (!self->authenticated_ || self->offline_ || !IsValidId(id) || !std::isfinite(percent)) {
            onEnd(false);
            return;
        }
        self->EnsureLoaded();
        const double clamped = std::clamp(percent, 0.0, 100.0);
        auto [it, added] = self->achievements_.try_emplace(id, clamped);
        if (!added && clamped <= it->second) {
            onEnd(true);
            return;
        }
        it->second = std::max(it->second, clamped);
        onEnd(self->Save());
    });
}

void LocalGameServices::ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback onEnd) {
    if (!onEnd) onEnd = [](bool) {};
    Reply(replyDelay_, [self = shared_from_this(), id = std::string(leaderboardId), score, onEnd] {
        if (!self->authenticated_ || self->offline_ || !IsValidId(id)) {
            onEnd(false);
            return;
        }
        self->EnsureLoaded();
        auto [it, added] = self->scores_.try_emplace(id, score);
        if (!added && score <= it->second) {
            onEnd(true);
            return;
        }
        it->second = score;
        onEnd(self->Save());
    });
}

void LocalGameServices::LoadAchievements(AchievementsCallback onEnd) {
    if (!onEnd) onEnd = [](const std::optional<std::vector<GameServicesAchievement>>&) {};
    Reply(replyDelay_, [self = shared_from_this(), onEnd] {
        if (!self->authenticated_ || self->offline_) {
            onEnd(std::nullopt);
            return;
        }
        self->EnsureLoaded();
        std::set<std::string, std::less<>> ids;
        for (const auto& [id, percent] : self->achievements_) ids.insert(id);
        for (const auto& [id, steps] : self->steps_) ids.insert(id);
        std::vector<GameServicesAchievement> list;
        for (const std::string& id : ids) {
            const double percent = self->AchievementPercent(id);
            list.push_back(GameServicesAchievement{id, percent, percent >= 100.0});
        }
        onEnd(list);
    });
}

void LocalGameServices::LoadAchievementDescriptions(DescriptionsCallback onEnd) {
    if (!onEnd) onEnd = [](const std::vector<GameServicesAchievementDescription>&) {};
    Reply(replyDelay_, [self = shared_from_this(), onEnd] {
        std::vector<GameServicesAchievementDescription> list;
        if (self->authenticated_ && !self->offline_) {
            self->EnsureLoaded();
            std::set<std::string, std::less<>> ids;
            for (const auto& [id, percent] : self->achievements_) ids.insert(id);
            for (const auto& [id, steps] : self->steps_) ids.insert(id);
            for (const std::string& id : ids) list.push_back({id, self->StepsOf(id)});
        }
        onEnd(list);
    });
}

void LocalGameServices::ShowAchievementsUI(ScreenClosedCallback onClose) {
    if (!onClose) onClose = [](const std::string&) {};
    if (!authenticated_) {
        Reply(replyDelay_, [onClose] { onClose("not signed in"); });
        return;
    }
    GameServicesScreens::Open(GameServicesScreenRequest{GameServicesScreenKind::Achievements, {}, {}}, std::move(onClose));
}

void LocalGameServices::ShowLeaderboardUI(std::string_view leaderboardId, LeaderboardTimeScope scope,
                                          ScreenClosedCallback onClose) {
    if (!onClose) onClose = [](const std::string&) {};
    if (!authenticated_ || !IsValidId(leaderboardId)) {
        const char* error = authenticated_ ? "unknown leaderboard" : "not signed in";
        Reply(replyDelay_, [onClose, error] { onClose(error); });
        return;
    }
    GameServicesScreens::Open(
        GameServicesScreenRequest{GameServicesScreenKind::Leaderboard, std::string(leaderboardId), scope},
        std::move(onClose));
}

double LocalGameServices::AchievementPercent(const std::string& id) {
    EnsureLoaded();
    auto it = achievements_.find(id);
    return it == achievements_.end() ? 0.0 : it->second;
}

void LocalGameServices::LoadUsers(const std::vector<std::string>& userIds, UsersCallback onEnd) {
    if (!onEnd) return;
    Reply(replyDelay_, [self = shared_from_this(), userIds, onEnd] {
        std::vector<GameServicesUserProfile> found;
        if (self->authenticated_ && !self->offline_) {
            const std::string me = self->LocalUserId();
            for (const std::string& id : userIds)
                if (id == me && !me.empty()) found.push_back({me, self->LocalUserName(), false});
        }
        onEnd(found);
    });
}

void LocalGameServices::LoadScores(std::string_view leaderboardId, std::int32_t fromRank, std::int32_t count,
                                   LeaderboardTimeScope, ScoresCallback onEnd) {
    if (!onEnd) return;
    Reply(replyDelay_, [self = shared_from_this(), id = std::string(leaderboardId), fromRank, count, onEnd] {
        if (!self->authenticated_ || self->offline_ || !IsValidId(id)) {
            onEnd(std::nullopt);
            return;
        }
        GameServicesScorePage page;
        if (const auto best = self->BestScore(id)) {
            const GameServicesScore mine{self->LocalUserId(), 1, *best};
            page.localUser = mine;
            page.maxRange = 1;
            if (fromRank <= 1 && count >= 1 && fromRank + count > 1) page.scores.push_back(mine);
        }
        onEnd(page);
    });
}

std::optional<std::int64_t> LocalGameServices::BestScore(const std::string& leaderboardId) {
    EnsureLoaded();
    auto it = scores_.find(leaderboardId);
    if (it == scores_.end()) return std::nullopt;
    return it->second;
}

void LocalGameServices::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    Load();
}

void LocalGameServices::Load() {
    std::string text;
    try {
        text = FileSystem::ReadAllText(FilePath());
    } catch (const FileNotFoundException&) {
        return;  // nothing kept yet
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "Load:: cannot read the progress file: " + e.what());
        return;
    }
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (lineNumber == 1 && line == kHeader) continue;

        const std::vector<std::string_view> f = SplitTabs(line);
        bool ok = false;
        if (f[0] == "user" && (f.size() == 2 || f.size() == 3) && IsValidId(f[1])) {
            userId_ = std::string(f[1]);
            userName_ = f.size() == 3 ? std::string(f[2]) : std::string();
            ok = true;
        } else if (f[0] == "achievement" && f.size() == 3 && IsValidId(f[1])) {
            double percent = 0;
            if (TryParseDouble(f[2], percent) && std::isfinite(percent) && percent >= 0 && percent <= 100) {
                achievements_[std::string(f[1])] = percent;
                ok = true;
            }
        } else if (f[0] == "score" && f.size() == 3 && IsValidId(f[1])) {
            std::int64_t score = 0;
            if (TryParseInt64(f[2], score)) {
                scores_[std::string(f[1])] = score;
                ok = true;
            }
        }
        if (!ok) Log::Warning(std::string(kLogTag) + "Load:: skipped unreadable line " + std::to_string(lineNumber));
    }
}

bool LocalGameServices::Save() {
    std::string text(kHeader);
    text += '\n';
    if (!userId_.empty()) text += "user\t" + userId_ + "\t" + userName_ + "\n";
    for (const auto& [id, percent] : achievements_) text += "achievement\t" + id + "\t" + ToText(percent) + "\n";
    for (const auto& [id, score] : scores_) text += "score\t" + id + "\t" + ToText(score) + "\n";
    try {
        FileSystem::WriteAllText(FilePath(), text);
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "Save:: cannot write the progress file: " + e.what());
        return false;
    }
}

}  // namespace platform
