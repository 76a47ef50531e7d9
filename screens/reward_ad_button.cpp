#include "screens/reward_ad_button.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "foundation/time_util.h"
#include "platform/engine/node.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "platform/ui/label.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
namespace ui = platform::ui;

namespace {

using GameEventDelegate = Korvo::Delegate<GameEventType>;

bool Online() { return platform::Reachability::Current() != platform::NetworkReachability::NotReachable; }

void SetNodeActive(platform::Node* node, bool active) {
    if (node) node->SetActive(active);
}

platform::Node* NodeOf(const platform::Handle<ui::Button>& button) {
    ui::Button* b = button.Get();
    return b ? b->node() : nullptr;
}

}  // namespace

void RewardAdButton::Init(std::function<void(PuzzleRewardType)> onClick) {
    Init(PuzzleRewardType::Random, std::move(onClick));
}

void RewardAdButton::Init(PuzzleRewardType setType, std::function<void(PuzzleRewardType)> onClick) {
    rewardSetType = setType;
    rewardType = GetRewardType();
    InitButtons(std::move(onClick));
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(GameEventDelegate(this, &RewardAdButton::OnGameEvent));
        subscribed_ = true;
    }
    // InitButtons leaves the offer clickable; a running countdown or an offline device must
    // show at once, not half a second later at the next poll, or the offer could be taken early.
    if (IsActiveAndEnabled()) CheckState();
}

void RewardAdButton::SetRewardType(PuzzleRewardType setType) {
    rewardSetType = setType;
    rewardType = GetRewardType();
}

PuzzleRewardType RewardAdButton::GetRewardType() const {
    if (rewardSetType != PuzzleRewardType::Random) return rewardSetType;
    return Korvo::MathUtil::GetRandom(0, 100) >= HINT_RATE ? PuzzleRewardType::Coin : PuzzleRewardType::Hint;
}

void RewardAdButton::InitButtons(std::function<void(PuzzleRewardType)> onClick) {
    auto handler = std::make_shared<std::function<void(PuzzleRewardType)>>(std::move(onClick));
    for (auto* handle : {&onButtonHint, &onButtonCoin}) {
        if (ui::Button* b = handle->Get()) {
            b->SetOnClick(
                [this, handler] {
                    if (*handler) (*handler)(rewardType);
                    rewardType = GetRewardType();
                },
                this);
        }
    }
    SetButtonState(true);
}

void RewardAdButton::SetButtonState(bool on) {
    const bool hint = rewardType == PuzzleRewardType::Hint;
    auto& shownButton = hint ? onButtonHint : onButtonCoin;
    auto& shownOff = hint ? offButtonHint : offButtonCoin;
    auto& hiddenButton = hint ? onButtonCoin : onButtonHint;
    auto& hiddenOff = hint ? offButtonCoin : offButtonHint;
    if (hiddenButton.Get()) {
        SetNodeActive(NodeOf(hiddenButton), false);
        SetNodeActive(hiddenOff.Get(), false);
    }
    SetNodeActive(NodeOf(shownButton), on);
    SetNodeActive(shownOff.Get(), !on);
}

void RewardAdButton::HideAllButtons() {
    if (onButtonHint.Get()) {
        SetNodeActive(NodeOf(onButtonHint), false);
        SetNodeActive(offButtonHint.Get(), false);
    }
    if (onButtonCoin.Get()) {
        SetNodeActive(NodeOf(onButtonCoin), false);
        SetNodeActive(offButtonCoin.Get(), false);
    }
}

void RewardAdButton::SetTargetTimeForReward() {
    ui::Label* label = lblRemainTime.Get();
    if (!label) return;
    const std::string stored = UserStorage::RewardedTimeFromTitle();
    platform::DateTime from;
    if (stored.empty() || !platform::DateTime::TryParseExact(stored, UserStorage::TIME_FORMAT, from)) {
        // Never watched (or a time this build cannot read): the offer is ready at once.
        targetTimeForReward = TimeUtil::Now().AddSeconds(-static_cast<double>(maxRemainSec));
    } else {
        targetTimeForReward = from.AddSeconds(static_cast<double>(maxRemainSec));
    }
    label->node()->SetActive(true);
    label->SetText("");
    showRemain = true;
}

void RewardAdButton::SetRemainTime(std::int32_t minutes) {
    maxRemainSec = minutes * 60;
    SetTargetTimeForReward();
}

std::int32_t RewardAdButton::GetRemainSec() const {
    const double seconds = (targetTimeForReward - TimeUtil::Now()).TotalSeconds();
    if (seconds < 0) return -1;
    // A stored time ahead of the clock (the clock was set back) never makes the wait longer
    // than the countdown itself.
    if (seconds >= static_cast<double>(maxRemainSec)) return std::max(maxRemainSec, 0);
    return static_cast<std::int32_t>(std::trunc(seconds));
}

void RewardAdButton::CheckState() {
    const bool online = Online();
    SetButtonState(online);
    if (!showRemain) return;
    ui::Label* label = lblRemainTime.Get();
    if (!online) {
        if (label) label->SetText("");
        HideAllButtons();
        return;
    }
    const std::int32_t remain = GetRemainSec();
    if (remain < 0) {
        SetButtonState(true);
        if (label) label->node()->SetActive(false);
        showRemain = false;
    } else {
        SetButtonState(false);
        if (label) label->SetText(TimeUtil::ConvertTime(remain));
    }
}

void RewardAdButton::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ChangeRewardedTimeFromTitle) SetTargetTimeForReward();
}

platform::Routine RewardAdButton::StateLoop() {
    for (;;) {
        CheckState();
        co_await platform::WaitForSeconds(0.5f);
    }
}

void RewardAdButton::OnEnable() { stateChecker = StartRoutine(StateLoop(), "CheckState"); }

void RewardAdButton::OnDisable() { stateChecker.Stop(); }

void RewardAdButton::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>(GameEventDelegate(this, &RewardAdButton::OnGameEvent));
    subscribed_ = false;
}

RewardAdButton* BindRewardAdButton(platform::Node* node) {
    if (!node) return nullptr;
    auto* widget = node->GetComponent<RewardAdButton>();
    if (!widget) widget = node->AddComponent<RewardAdButton>();
    auto button = [node](const char* name) -> ui::Button* {
        platform::Node* child = node->FindChild(name);
        return child ? child->GetComponent<ui::Button>() : nullptr;
    };
    widget->onButtonHint = button("OnHint");
    widget->onButtonCoin = button("OnCoin");
    widget->offButtonHint = node->FindChild("OffHint");
    widget->offButtonCoin = node->FindChild("OffCoin");
    if (platform::Node* label = node->FindChild("LblRemainTime")) widget->lblRemainTime = label->GetComponent<ui::Label>();
    return widget;
}
