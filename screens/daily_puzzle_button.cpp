#include "screens/daily_puzzle_button.h"

#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "foundation/time_util.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "play/daily_puzzle_checker.h"
#include "screens/panel_stage_entry.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

DailyPuzzleButton::~DailyPuzzleButton() { Unsubscribe(); }

void DailyPuzzleButton::OnDestroy() { Unsubscribe(); }

void DailyPuzzleButton::Unsubscribe() {
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &DailyPuzzleButton::OnGameEvent));
    subscribed_ = false;
}

void DailyPuzzleButton::Init() {
    Init([] {});
}

void DailyPuzzleButton::Init(std::function<void()> onEnterDaily) {
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &DailyPuzzleButton::OnGameEvent));
        subscribed_ = true;
    }
    if (platform::ui::Button* b = btnOn.Get())
        b->SetOnClick([this, action = std::move(onEnterDaily)] { OnClick_DailyPuzzle(action); }, this);
    SetRemain(0.0f);
    SetButton(UserStorage::DailyPuzzleOpen());
}

void DailyPuzzleButton::SetRemain(float sec) {
    if (platform::ui::Label* l = lblRemain.Get()) l->SetText(TimeUtil::ConvertTime(sec));
}

void DailyPuzzleButton::SetButton(bool isOn) {
    if (platform::Node* n = on.Get()) n->SetActive(isOn);
    if (platform::Node* n = off.Get()) n->SetActive(!isOn);
}

void DailyPuzzleButton::OnClick_DailyPuzzle(std::function<void()> onEnterDaily) {
    // The off look has no button; a click that still arrives (a stale look) opens nothing.
    if (!UserStorage::DailyPuzzleOpen()) return;
    if (auto* entry = dynamic_cast<PanelDailyPuzzleEnter*>(ScreensGameManager::Current()->OpenPopup(Korvo::PopupType::dailyPuzzleEnter)))
        entry->Set(std::move(onEnterDaily));
}

void DailyPuzzleButton::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e == GameEventType::ChangeDailyPuzzleOpenFlag)
        SetButton(param.As<bool>());
    else if (e == GameEventType::RemainTimeToNextDailyPuzzleOpen)
        SetRemain(param.As<float>());
}

void DailyPuzzleButton::OnEnable() {
    if (!subscribed_) return;
    const float left = TimeUtil::Diff(DailyPuzzleChecker::ReadStoredOpenDate(), DailyPuzzleChecker::GetNow());
    SetRemain(left > 0.0f ? left : 0.0f);
    SetButton(UserStorage::DailyPuzzleOpen());
}

DailyPuzzleButton* BindDailyPuzzleButton(const platform::layout::LayoutInstance& layout, const char* path) {
    platform::Node* node = layout.Get<platform::Node>(path);
    auto* button = node->GetComponent<DailyPuzzleButton>();
    if (!button) button = node->AddComponent<DailyPuzzleButton>();
    const std::string p(path);
    button->on = layout.Get<platform::Node>(p + "/On");
    button->btnOn = layout.Get<platform::ui::Button>(p + "/On");
    button->off = layout.Get<platform::Node>(p + "/Off");
    button->lblRemain = layout.Get<platform::ui::Label>(p + "/Off/LblRemain");
    return button;
}
