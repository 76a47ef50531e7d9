#include "screens/mode_tab_btn.h"

#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::GameModeType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;

void ModeTabBTN::Init(TabView* view, int index) {
    TabBTN::Init(view, index);
    if (subscribed_) return;
    EventBus::Subscribe<GameEventType>({this, &ModeTabBTN::OnGameEvent});
    subscribed_ = true;
}

void ModeTabBTN::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &ModeTabBTN::OnGameEvent});
    subscribed_ = false;
}

void ModeTabBTN::SetState(bool clicked) {
    TabBTN::SetState(clicked);
    SetNewMark();
}

std::vector<ModeType> ModeTabBTN::GetAllModeOfGameMode() const {
    switch (gameMode) {
        case GameModeType::Level: return Korvo::EnumUtil::GetAllLevelType();
        case GameModeType::Theme: return Korvo::EnumUtil::GetAllThemeType();
        case GameModeType::Hard: return Korvo::EnumUtil::GetAllHardType();
    }
    return {};
}

void ModeTabBTN::SetNewMark() {
    bool anyNew = false;
    for (ModeType mode : GetAllModeOfGameMode())
        if (!UserStorage::IsOldModes(mode)) {
            anyNew = true;
            break;
        }
    if (platform::Node* n = newMark.Get()) n->SetActive(anyNew);
}

void ModeTabBTN::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ChangeOldModes) SetNewMark();
}
