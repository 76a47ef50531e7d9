#pragma once
// A hint reward shown as a count: Play credits the hints at once and counts the label from the
// old number to the new one, with the input blocker up until the count has ended.
//
//   act->hintNumActor = counter;   // a NumberPlusActor on the hint label
//   act->Play(3);
//
// When the act's node goes inactive before the count has ended the count stops with it, so the
// blocker is taken down then; it never stays up over the screen. Main thread only.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class NumberPlusActor;

class HintStageRewardAct : public platform::Component {
public:
    platform::Handle<NumberPlusActor> hintNumActor;

    void Play(std::int32_t rewardNum);
    bool IsBlocking() const { return blocking_; }

protected:
    void OnDisable() override;

private:
    void EndBlock();
    bool blocking_ = false;
};
