/*
 * Turns counter events into completed achievements. Init subscribes OnGameEvent and fills infos
 * with one table per counter. OnGameEvent drops foreign events and non-integer values, looks up
 * the counter's table and hands the new value to UpdateInfo, which asks SocialControl about each
 * target. Nothing about progress is kept here: the tables stay fixed once built, and the completed
 * state is read from SocialControl each time.
 */
#include "rewards/achievement_control.h"

#include "foundation/eventbus/event_bus.h"
#include "services/social_control.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void AchievementControl::AchievementInfo::AddTarget(std::string id, std::int32_t targetValue) {
    targetValues.emplace_back(std::move(id), targetValue);
}

void AchievementControl::AchievementInfo::UpdateInfo(std::int32_t currentValue) const {
    SocialControl* social = SocialControl::instance();
    for (const auto& [id, target] : targetValues) {
        // The whole table is walked on each event, so without this skip a target passed long ago
        // would be completed again on each later change. With stars at 60, the targets 10, 20 and
        // 50 qualify and 100 waits.
        if (social->IsAchievementCompleted(id)) continue;
        if (currentValue >= target) social->CompleteAchievement(id);
    }
}

void AchievementControl::Init() {
    if (!subscribed_) {
        // The flag keeps a repeated Init from subscribing twice, which would handle each event
        // twice.
        EventBus::Subscribe<GameEventType>({this, &AchievementControl::OnGameEvent});
        subscribed_ = true;
    }
    // AddTable appends, so building again over filled tables would double the targets. The tables
    // outlive OnDestroy, and a later Init only subscribes again.
    if (infos.empty()) InitInfos();
}

void AchievementControl::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &AchievementControl::OnGameEvent});
    subscribed_ = false;
}

// This list and the tables of InitInfos must name the same events: a table whose event is absent
// here is never consulted.
bool AchievementControl::IsAchievementEvent(GameEventType e) {
    switch (e) {
        case GameEventType::PlayGames:
        case GameEventType::GetStars:
        case GameEventType::OpenLevel:
        case GameEventType::PushBlock:
        case GameEventType::ChangePlayDays:
        case GameEventType::UseHint:
        case GameEventType::GetMyPlayer:
        case GameEventType::GetPerfect: return true;
        default: return false;
    }
}

void AchievementControl::OnGameEvent(GameEventType e, const EventParam& param) {
    // The kind is checked before As reads the parameter as an integer.
    if (!IsAchievementEvent(e) || param.GetKind() != EventParam::Kind::Integer) return;
    auto it = infos.find(e);
    if (it != infos.end()) it->second.UpdateInfo(param.As<std::int32_t>());
}

void AchievementControl::AddTable(GameEventType e, const std::string& prefix, const std::string& suffix,
                                  const std::vector<std::int32_t>& targets) {
    AchievementInfo& info = infos[e];
    // The map creates the entry with the default PlayGames, so the event has to be written in.
    info.eventType = e;
    for (std::int32_t t : targets) info.AddTarget(prefix + std::to_string(t) + suffix, t);
}

void AchievementControl::InitInfos() {
    using E = GameEventType;
    AddTable(E::PlayGames, "ACHIEVEMENT_PLAY_GAMES_", "", {10, 20, 50, 100, 300, 500, 1000, 3000, 5000, 7500, 10000});
    AddTable(E::GetStars, "ACHIEVEMENT_STARS_", "", {10, 20, 50, 100, 300, 500, 1000, 3000, 5000, 7500, 10000});
    AddTable(E::OpenLevel, "ACHIEVEMENT_OPEN_LEVEL_", "", {2, 3, 4, 5});
    AddTable(E::PushBlock, "ACHIEVEMENT_PUSH_TIMES_", "",
             {100, 200, 500, 1000, 5000, 10000, 30000, 50000, 70000, 90000, 120000});
    AddTable(E::ChangePlayDays, "ACHIEVEMENT_PLAY_", "_DAYS", {2, 4, 7, 20, 50, 100, 150, 200, 250, 300, 365});
    AddTable(E::UseHint, "ACHIEVEMENT_HINT_USE_TIMES_", "",
             {5, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 7500, 10000});
    AddTable(E::GetMyPlayer, "ACHIEVEMENT_MY_PLAYER_NUM_", "", {5, 10, 15, 25, 35, 45, 60, 75, 90});
    AddTable(E::GetPerfect, "ACHIEVEMENT_PERFECT_", "", {3, 5, 10, 50, 100, 200, 300, 500, 800, 1200});
}
