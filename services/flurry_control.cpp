#include "services/flurry_control.h"

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "play/global_data.h"
#include "shared/enum_names.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void FlurryControl::Init() {
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &FlurryControl::OnGameEvent_NoParam));
    EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &FlurryControl::OnGameEvent));
}

void FlurryControl::OnGameEvent_NoParam(GameEventType e) {
    switch (e) {
        case GameEventType::CreatePuzzle: HandleEvent_PlayGame(); break;
        case GameEventType::OpenShop: LogEvent("OPEN_SHOP"); break;
        case GameEventType::OpenPause: LogEvent("CLICK_PAUSE"); break;
        default: break;
    }
}

void FlurryControl::OnGameEvent(GameEventType e, const EventParam& param) {
    switch (e) {
        case GameEventType::ChangeScene:
            if (param.As<Korvo::SceneType>() == Korvo::SceneType::Option) LogEvent("OPEN_SETTING");
            break;
        case GameEventType::ClickIngameButton: LogEvent("CLICK_BUTTONS", {{"name", param.As<std::string>()}}); break;
        case GameEventType::CLICK_AD: LogEvent("CLICK_AD", {{"name", param.As<std::string>()}}); break;
        case GameEventType::AD_END: LogEvent("AD_END", {{"name", param.As<std::string>()}}); break;
        default: break;
    }
}

void FlurryControl::HandleEvent_PlayGame() {
    ++playCount;
    const ModeType mode = GlobalData::CurStageType();
    Korvo::AnalyticsImpl::TextMap parameters;
    parameters.Set("level", Korvo::EnumToString(mode));
    if (mode == ModeType::daily) {
        parameters.Set("stage", std::to_string(UserStorage::CurDailyIndex()));
        parameters.Set("day", std::to_string(UserStorage::CurDailyDay()));
    } else {
        parameters.Set("stage", std::to_string(GlobalData::CurStageID()));
    }
    Korvo::AnalyticControl::TrackCustomEvent("PLAY_GAME", &parameters);
    if (playCount >= GetBasePlayCount()) {
        Korvo::AnalyticControl::TrackCustomEvent("START_STAGE", &parameters);
        playCount = 0;
    }
}

std::int32_t FlurryControl::GetBasePlayCount() const {
    const std::int32_t stage = GlobalData::CurStageID();
    if (GlobalData::CurStageType() == ModeType::beginner && stage >= 1 && stage <= 5) return 1;
    return 5;
}

void FlurryControl::LogEvent(const std::string& name) { Korvo::AnalyticControl::TrackCustomEvent(name); }

void FlurryControl::LogEvent(const std::string& name, Korvo::AnalyticsImpl::TextMap parameters) {
    Korvo::AnalyticControl::TrackCustomEvent(name, &parameters);
}
