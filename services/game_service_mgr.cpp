#include "services/game_service_mgr.h"

#include "foundation/log_wrapper.h"

namespace {

std::function<void(bool)> OrNothing(std::function<void(bool)> f) {
    return f ? std::move(f) : [](bool) {};
}

}  // namespace

bool GameServiceMgr::IsAvailable() { return Client()->IsAvailable(); }

bool GameServiceMgr::IsAuthenticated() { return Client()->IsAuthenticated(); }

void GameServiceMgr::SignIn(std::function<void(bool)> onEnd) {
    onEnd = OrNothing(std::move(onEnd));
    auto client = Client();
    if (!client->IsAvailable()) {
        LogWrapper::Log("[GameService] not available");
        onEnd(false);
        return;
    }
    if (client->IsAuthenticated()) {
        onEnd(true);
        return;
    }
    client->Authenticate(std::move(onEnd));
}

void GameServiceMgr::SignOut(std::function<void(bool)> onEnd) { Client()->SignOut(OrNothing(std::move(onEnd))); }

double GameServiceMgr::ProgressPercent(std::int32_t curStep, std::int32_t steps) {
    const double n = steps > 0 ? static_cast<double>(steps) : 1.0;
    return static_cast<double>(curStep) / n * 100.0;
}

void GameServiceMgr::CompleteAchievement(const std::string& achievementGID, std::function<void(bool)> onEnd) {
    const std::int32_t steps = Client()->StepsOf(achievementGID);
    ReportAchievementProgress(achievementGID, steps > 0 ? steps : 1, std::move(onEnd));
}

void GameServiceMgr::ReportAchievementProgress(const std::string& achievementGID, std::int32_t curStep,
                                               std::function<void(bool)> onEnd) {
    auto client = Client();
    const double percent = ProgressPercent(curStep, client->StepsOf(achievementGID));
    client->ReportProgress(achievementGID, percent, OrNothing(std::move(onEnd)));
}

void GameServiceMgr::ShowAchievementsUI(std::function<void()> onEnd) {
    Client()->ShowAchievementsUI([onEnd = std::move(onEnd)](const std::string&) {
        if (onEnd) onEnd();
    });
}

void GameServiceMgr::ReportScore(const std::string& leaderboardGID, std::int32_t score,
                                 std::function<void(bool)> onEnd) {
    Client()->ReportScore(leaderboardGID, static_cast<std::int64_t>(score), OrNothing(std::move(onEnd)));
}

void GameServiceMgr::ShowLeaderboardUI(const std::string& leaderboardGID, std::function<void()> onEnd) {
    Client()->ShowLeaderboardUI(leaderboardGID, platform::LeaderboardTimeScope::AllTime,
                                [onEnd = std::move(onEnd)](const std::string&) {
                                    if (onEnd) onEnd();
                                });
}

void GameServiceMgr::LoadAchievements(std::function<void(const std::optional<AchievementList>&)> onEnd) {
    Client()->LoadAchievements([onEnd = std::move(onEnd)](const std::optional<AchievementList>& list) {
        if (onEnd) onEnd(list);
    });
}

void GameServiceMgr::LoadAchievementDescriptions() {
    Client()->LoadAchievementDescriptions([](const std::vector<platform::GameServicesAchievementDescription>&) {});
}
