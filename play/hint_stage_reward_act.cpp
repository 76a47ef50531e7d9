#include "play/hint_stage_reward_act.h"

#include "play/number_plus_actor.h"
#include "play/stage_seams.h"
#include "storage/user_storage.h"

void HintStageRewardAct::Play(std::int32_t rewardNum) {
    if (!blocking_) StageGameManager::Current()->OpenBlock();
    blocking_ = true;
    const std::int32_t before = UserStorage::Hint();
    UserStorage::SetHint(before + rewardNum);
    NumberPlusActor* counter = hintNumActor.Get();
    if (!counter) {
        EndBlock();
        return;
    }
    counter->Init(static_cast<float>(before));
    platform::Handle<HintStageRewardAct> self(this);
    counter->Plus(static_cast<float>(rewardNum), [self] {
        if (HintStageRewardAct* act = self.Get()) act->EndBlock();
    });
}

void HintStageRewardAct::EndBlock() {
    if (!blocking_) return;
    blocking_ = false;
    StageGameManager::Current()->CloseBlock();
}

void HintStageRewardAct::OnDisable() {
    // A count on this node stops with it and would never end: take the blocker down here.
    EndBlock();
}
