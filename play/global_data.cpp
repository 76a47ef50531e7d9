#include "play/global_data.h"

#include "foundation/eventbus/event_bus.h"

void GlobalData::SetBlockTheme(Korvo::BlockTheme value) {
    if (value == blockTheme_) return;
    blockTheme_ = value;
    Korvo::EventBusSystem::EventBus::Dispatch(Korvo::GameEventType::ChangeBlockTheme, value);
}

void GlobalData::ResetForTesting() {
    curStageType_ = Korvo::ModeType::beginner;
    curStageID_ = 0;
    blockTheme_ = Korvo::BlockTheme::none;
    canPutCoin_ = true;
}
