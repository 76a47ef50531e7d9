/*
 * Draws how many moves the player gets back, plays a counting act and pays the result by event.
 * Set fixes both the amount and the top of the count before the act begins, so the running number
 * is only show and skipping cannot change the payment. The act consists of a routine that counts
 * and a timer that ends it, both guarded by actRunning_. OnActEnd pays, while Close goes through
 * StopAct and leaves the amount unpaid.
 */
#include "rewards/panel_move_reward.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "foundation/task_util.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
namespace ui = platform::ui;

namespace {

// Shown as a deduction, so 7 becomes "-7". Zero is handled apart to avoid "-0" at the start of
// each round.
std::string CountText(std::int32_t n) { return n == 0 ? std::string("0") : "-" + std::to_string(n); }

}  // namespace

std::int32_t PanelMoveReward::CalcMoveCount(std::int32_t moves, float rate) {
    // In double precision (exact for whole moves and rates), halves rounded up: 17 moves at 50 %
    // give 9, not the 8 that rounding halves to even would take from the player.
    const double share = static_cast<double>(moves) * static_cast<double>(rate) / 100.0;
    const double rounded = std::floor(share + 0.5);
    // The floor of 1 keeps a small share from paying nothing: 4 moves at 10 % give 0.4, which
    // rounds to 0 and is raised to 1.
    if (!(rounded >= 1.0)) return 1;  // also a NaN share
    // Converting a double outside the int range is undefined behaviour, so the limit is applied
    // before the cast.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

void PanelMoveReward::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get())
        b->SetOnClick([this] { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }, this);
    if (ui::Button* b = btnSkip.Get()) b->SetOnClick([this] { OnActEnd(); }, this);
}

void PanelMoveReward::Set(std::int32_t curMoveCount) {
    // Ends an act left from an earlier call, whose timer could otherwise finish the new one too
    // soon.
    StopAct();
    maxRewardMoveCount = CalcMoveCount(curMoveCount, MAX_REWARD_RATE);
    const std::int32_t k = Korvo::MathUtil::GetRandom(std::vector<std::int32_t>(std::begin(kRateWeights), std::end(kRateWeights)), 0);
    // Index 0 to 4 of the weights maps to 10 to 50 %. With 20 moves, index 2 gives 30 % and a
    // reward of 6, while the count runs up to 10.
    const std::int32_t rate = 10 + 10 * k;
    platform::Log::Info(platform::Format("Reward Rate: {0}", rate));
    rewardMoveCount = CalcMoveCount(curMoveCount, static_cast<float>(rate));
    if (ui::Button* b = btnSkip.Get()) b->node()->SetActive(true);
    if (platform::Node* n = widClaim.Get()) n->SetActive(false);
    actRunning_ = true;
    actRoutine_ = StartRoutine(PlayAct_Routine(), "PlayAct_Routine");
    platform::Handle<PanelMoveReward> self(this);
    // Real time, like the popup's own tweens.
    actEndTimer_ = Korvo::TaskUtil::DelayCall(
        ACT_DURATION,
        [self] {
            // The timer holds a handle, so a popup destroyed in the meantime is skipped.
            if (PanelMoveReward* p = self.Get()) p->OnActEnd();
        },
        true);
}

platform::Routine PanelMoveReward::PlayAct_Routine() {
    std::int32_t n = 0;
    for (;;) {
        if (ui::Label* l = lblRewardMoveCount.Get()) l->SetText(CountText(n));
        platform::Audio::PlaySound("SFX_SpinClick");
        co_await platform::WaitForRealSeconds(kCountStepSeconds);
        // The top value is shown too before the count returns to 0. With a maximum of 10 a round
        // has 11 steps, about 0.55 seconds. The loop has no exit of its own and runs until
        // StopAct.
        n = n >= maxRewardMoveCount ? 0 : n + 1;
    }
}

bool PanelMoveReward::CanClose() {
    platform::Node* n = widClaim.Get();
    return n && n->ActiveSelf();
}

void PanelMoveReward::Close(bool tween) {
    StopAct();
    PopupBase::Close(tween);
}

void PanelMoveReward::StopAct() {
    actRunning_ = false;
    actRoutine_.Stop();
    actEndTimer_.Stop();
}

void PanelMoveReward::OnActEnd() {
    // The timer and the skip button both end the act; only the first pays.
    if (!actRunning_) return;
    // Must come before the label is written, or the counting routine could overwrite the result.
    // It also clears the flag that blocks a second payment.
    StopAct();
    platform::Audio::PlaySound("SFX_SpinReward");
    if (ui::Button* b = btnSkip.Get()) b->node()->SetActive(false);
    if (platform::Node* n = widClaim.Get()) n->SetActive(true);
    if (ui::Label* l = lblRewardMoveCount.Get()) l->SetText(CountText(rewardMoveCount));
    // Sent last, so the handlers run when the act is over and the claim part is already visible.
    EventBus::Dispatch(GameEventType::MoveReward, rewardMoveCount);
}

void MoveRewardPanelSeam::Set(std::int32_t curMoveCount) {
    if (auto* panel = dynamic_cast<PanelMoveReward*>(ScreensGameManager::Current()->GetOpeningPopup(PopupType::moveReward)))
        panel->Set(curMoveCount);
}

PopupBase* BuildPanelMoveReward(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_move_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelMoveReward>();
    popup->btnSkip = layout.Get<ui::Button>("Frame/BtnSkip");
    popup->lblRewardMoveCount = layout.Get<ui::Label>("Frame/LblRewardMoveCount");
    popup->widClaim = layout.Get<platform::Node>("Frame/WidClaim");
    popup->btnClose = layout.Get<ui::Button>("Frame/WidClaim/BtnClose");
    return popup;
}

void RegisterPanelMoveReward() { PopupBuilders::Register(PopupType::moveReward, &BuildPanelMoveReward); }
