#include "play/hint_button.h"

#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_tween.h"
#include "play/stage_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

namespace {
// Every stage spends one hint a use.
constexpr std::int32_t kHintsPerUse = 1;
}  // namespace

void HintButton::WireButtons() {
    if (wired_) return;
    wired_ = true;
    const std::function<void()> clicks[] = {[this] { OnClick_Normal(); }, [this] { OnClick_Using(); },
                                            [this] { OnClick_Pause(); }};
    for (std::size_t i = 0; i < states.size() && i < 3; ++i)
        if (auto* b = states[i].Get()) b->SetOnClick(clicks[i], this);
}

void HintButton::OnStart() { WireButtons(); }

void HintButton::Init(std::function<void()> onUse, std::function<void()> onPause) {
    WireButtons();
    onUse_ = onUse ? std::move(onUse) : [] {};
    onPause_ = onPause ? std::move(onPause) : [] {};
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>({this, &HintButton::OnGameEvent_NoParam});
        subscribed_ = true;
    }
}

void HintButton::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &HintButton::OnGameEvent_NoParam});
    subscribed_ = false;
}

void HintButton::Set() {
    SetState(State::Normal);
    UpdateHintCount();
    StopAni();
}

void HintButton::SetState(State state) {
    state_ = state;
    for (auto& b : states)
        if (auto* button = b.Get()) button->node()->SetActive(false);
    const auto i = static_cast<std::size_t>(state);
    if (i < states.size())
        if (auto* button = states[i].Get()) button->node()->SetActive(true);
}

void HintButton::UpdateHintCount() {
    if (auto* label = lblHintNum.Get()) label->SetText(std::to_string(UserStorage::Hint()));
}

void HintButton::PlayAni() {
    auto* t = tweener.Get();
    if (!t || t->IsRunning()) return;
    t->ResetToBeginning();
    t->PlayForward();
}

void HintButton::StopAni() {
    if (auto* t = tweener.Get()) {
        t->SetEnabled(false);
        t->node()->SetLocalScale({1, 1, 1});
    }
}

void HintButton::UseHint() {
    SetState(State::Using);
    onUse_();
}

void HintButton::SetPause() {
    SetState(State::Pause);
    onPause_();
}

void HintButton::OnClick_Normal() {
    if (StageGameManager::Current()->OpenPopup(Korvo::PopupType::hint)) {
        StageHintPanel::Current()->Set(
            [this] {
                UserStorage::SetHint(UserStorage::Hint() - kHintsPerUse);
                UserStorage::HintUseTimes(UserStorage::HintUseTimes() + 1);
                UseHint();
            },
            [this] { UseHint(); });
    }
    EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("Hint"));
}

void HintButton::OnClick_Using() {
    SetPause();
    EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("PauseHint"));
}

void HintButton::OnClick_Pause() {
    EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("ResumeHint"));
    UseHint();
}

void HintButton::OnGameEvent_NoParam(GameEventType e) {
    if (e == GameEventType::ClearLevel) StopAni();
    else if (e == GameEventType::OverBestMoves) PlayAni();
}
