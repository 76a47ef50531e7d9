#pragma once
// The achievements reported to the game service: eight tables, one per play counter, of
// achievement ids and the counter value that completes each. The counters' stored-value setters
// post their change event with the new value; every target at or below it that the game
// service bridge (SocialControl) does not list as completed is completed through it, in table
// order, so one jump of a counter completes every target it passes. The bridge reports only
// while the player is signed in and remembers what it completed.
//
//   AchievementControl::instance()->Init();   // once at start-up
//
// Ids are the target's prefix, the target in decimal and a suffix ("ACHIEVEMENT_STARS_50",
// "ACHIEVEMENT_PLAY_2_DAYS"); all 82 are constants of Korvo::Constants. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "foundation/singleton_mb.h"
#include "shared/korvo_enums.h"

class AchievementControl : public SingletonMB<AchievementControl> {
public:
    struct AchievementInfo {
        Korvo::GameEventType eventType = Korvo::GameEventType::PlayGames;
        // Id and target, in insertion order.
        std::vector<std::pair<std::string, std::int32_t>> targetValues;

        void AddTarget(std::string id, std::int32_t targetValue);
        // Completes every target at or below the value not completed yet.
        void UpdateInfo(std::int32_t currentValue) const;
    };

    std::map<Korvo::GameEventType, AchievementInfo> infos;

    AchievementControl() = default;

    // Subscribes to the counters' events and builds the tables (once).
    void Init();
    static bool IsAchievementEvent(Korvo::GameEventType e);
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

protected:
    void OnDestroy() override;

private:
    void InitInfos();
    void AddTable(Korvo::GameEventType e, const std::string& prefix, const std::string& suffix,
                  const std::vector<std::int32_t>& targets);
    bool subscribed_ = false;
};
