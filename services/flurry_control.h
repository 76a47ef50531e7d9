#pragma once
// The game-event tracker: listens to the event bus and turns a handful of game events into
// analytics custom events, sent through Korvo::AnalyticControl.
//
//   FlurryControl::instance()->Init();   // start-up scene, and again by the game manager
//
//   event posted                          custom event sent
//   CreatePuzzle                          "PLAY_GAME" {"level", "stage"[, "day"]}, and every
//                                         fifth time (every time for beginner stages 1 to 5)
//                                         "START_STAGE" with the same map
//   OpenShop / OpenPause                  "OPEN_SHOP" / "CLICK_PAUSE"
//   ChangeScene(SceneType::Option)        "OPEN_SETTING"
//   ClickIngameButton / CLICK_AD / AD_END "CLICK_BUTTONS" / "CLICK_AD" / "AD_END" {"name": text}
//
// "level" is the member name of GlobalData::CurStageType(); "stage" is GlobalData::CurStageID(),
// or for the daily puzzle UserStorage::CurDailyIndex() with "day" = UserStorage::CurDailyDay().
// A ChangeScene parameter that is not a scene, or a text event's parameter that is not a text,
// is the poster's fault and raises platform::InvalidCastException to it.
//
// A manager kept across scene loads; main thread only (the handlers run inside the bus's
// dispatch). The stage-start count is not stored: every launch starts from 0.
#include <cstdint>
#include <string>

#include "foundation/eventbus/event_param.h"
#include "foundation/singleton_mb.h"
#include "services/analytic_control.h"
#include "shared/korvo_enums.h"

class FlurryControl : public SingletonMB<FlurryControl> {
public:
    // Stage starts since the last "START_STAGE".
    std::int32_t playCount = 0;

    FlurryControl() = default;

    // Subscribes both handlers to the event bus; subscribing again changes nothing.
    void Init();

    void OnGameEvent_NoParam(Korvo::GameEventType e);
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

    // Reports one stage start.
    void HandleEvent_PlayGame();
    // The starts between two "START_STAGE" events: 1 for beginner stages 1 to 5, else 5.
    std::int32_t GetBasePlayCount() const;

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, Korvo::AnalyticsImpl::TextMap parameters);
};
