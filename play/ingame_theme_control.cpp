#include "play/ingame_theme_control.h"

#include "foundation/eventbus/event_bus.h"
#include "platform/ui/label.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

IngameThemeControl::~IngameThemeControl() { Unsubscribe(); }

void IngameThemeControl::OnDestroy() { Unsubscribe(); }

void IngameThemeControl::Unsubscribe() {
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &IngameThemeControl::OnGameEvent));
    subscribed_ = false;
}

void IngameThemeControl::Init() {
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &IngameThemeControl::OnGameEvent));
        subscribed_ = true;
    }
    SetTheme(UserStorage::CurStageType());
}

void IngameThemeControl::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e == GameEventType::ChangeStageType) SetTheme(param.As<ModeType>());
}

void IngameThemeControl::SetTheme(ModeType mode) {
    mode_ = mode;
    for (const ThemeInfo& info : themeInfos)
        for (const auto& h : info.objs)
            if (platform::Node* n = h.Get()) n->SetActive(false);
    if (const ThemeInfo* info = GetThemeInfo(mode))
        for (const auto& h : info->objs)
            if (platform::Node* n = h.Get()) n->SetActive(true);
}

const IngameThemeControl::ThemeInfo* IngameThemeControl::GetThemeInfo(ModeType mode) const {
    for (const ThemeInfo& info : themeInfos)
        if (info.stageType == mode) return &info;
    return nullptr;
}

platform::ui::Label* IngameThemeControl::GetLabel_BestMove() const {
    const ThemeInfo* info = GetThemeInfo(mode_);
    return info ? info->lblBestMove.Get() : nullptr;
}

platform::ui::Label* IngameThemeControl::GetLabel_CurMove() const {
    const ThemeInfo* info = GetThemeInfo(mode_);
    return info ? info->lblCurMove.Get() : nullptr;
}
