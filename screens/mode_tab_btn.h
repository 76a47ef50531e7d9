#pragma once
// A tab of level selection (level modes, theme modes, hard packs) with a NEW mark shown while
// any mode of its group has never been pressed. The mark follows every ChangeOldModes post
// from Init on (unsubscribed when destroyed) and is refreshed whenever the tab's state changes.
#include <vector>

#include "platform/engine/object.h"
#include "screens/shared_controls.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class ModeTabBTN : public TabBTN {
public:
    Korvo::GameModeType gameMode = Korvo::GameModeType::Level;
    platform::Handle<platform::Node> newMark;

    // The tab's own set-up, then subscribes OnGameEvent (once).
    void Init(TabView* view, int index) override;
    // The tab's own state change, then the NEW mark.
    void SetState(bool clicked) override;

    // newMark shown iff a mode of the group is not among the opened modes.
    void SetNewMark();
    // Level: beginner..ultimate; Theme: the theme modes; Hard: the hard packs; else none.
    std::vector<Korvo::ModeType> GetAllModeOfGameMode() const;
    void OnGameEvent(Korvo::GameEventType e);

protected:
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};
