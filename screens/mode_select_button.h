#pragma once
// The mode buttons of level selection, one per mode: the cleared count "{cleared}/{total}", a
// lock, the current-mode mark and a NEW mark while the mode has never been pressed. Pressing
// an open mode makes it the stored current mode and goes to its stage selection; pressing a
// locked level mode explains how it opens (lockLevelInfo), a locked theme or hard pack offers
// it for coins (themePurchase). Every press counts the mode as opened, locked or not.
//
//   button->Init(ModeType::paris);            // once: binds the click, subscribes for life
//   button->Set(cleared, total);              // each time the screen is entered
//
// The buttons stay subscribed to the event bus from Init on (unsubscribed when destroyed), so
// their NEW marks and locks follow opened modes (ChangeOldModes) and purchases (PurchaseTheme
// with the mode) while another screen is current.
#include <cstdint>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
class Sprite;
}  // namespace platform::ui

class ModeSelectButtonBase : public platform::Component {
public:
    platform::Handle<platform::ui::Button> btn;
    platform::Handle<platform::ui::Label> lblStage;
    platform::Handle<platform::Node> lockObj, selectedObj, newObj;
    // Optional: the mode's plate and name, from the mode table, refreshed by Set.
    platform::Handle<platform::ui::Sprite> imgPlate;
    platform::Handle<platform::ui::Label> lblName;
    Korvo::ModeType stageType = Korvo::ModeType::none;

    virtual bool IsLocked() = 0;
    virtual bool IsSelected() = 0;
    // Counts the mode as opened (posts ChangeOldModes the first time). The kinds then open the
    // mode or offer to unlock it.
    virtual void OnClickBTN();

    // Keeps the mode, binds the button's click to OnClickBTN and subscribes both handlers (a
    // second call only changes the mode).
    void Init(Korvo::ModeType mode);
    // The cleared count, the lock (lblStage hidden while locked), the current-mode mark, the
    // NEW mark, the plate and the name.
    void Set(std::int32_t clearedStageNum, std::int32_t stageNum);
    // The mode has never been pressed.
    bool IsNew();

    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void OnGameEvent_NoParam(Korvo::GameEventType e);

protected:
    void OnDestroy() override;
    void RefreshLock();
    void RefreshNew();

private:
    bool subscribed_ = false;
};

// A level mode: locked above UserStorage::OpenLevel.
class LevelSelectButton : public ModeSelectButtonBase {
public:
    bool IsLocked() override;
    bool IsSelected() override;
    void OnClickBTN() override;
};

// A theme mode or hard pack: locked until bought (UserStorage::HasStage).
class ThemeSelectButton : public ModeSelectButtonBase {
public:
    bool IsLocked() override;
    bool IsSelected() override;
    void OnClickBTN() override;
};
