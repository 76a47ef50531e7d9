#pragma once
// The in-play hint control of the stage controllers. Three faces, one button each: Normal (the
// hints owned; a press offers the hint popup), Using (the hint mode runs; a press pauses it)
// and Pause (a press resumes it without spending a hint). A hint is spent when the player
// confirms in the hint popup, none when a rewarded video was watched there. When the move count
// passes the stage's minimum an attention tween plays until the clear or the next set-up.
//
//   hintButton->Init([this] { OnUseHint(); }, [this] { OnPauseHint(); });
//   hintButton->Set();   // every puzzle set-up
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
class Label;
class UiTween;
}  // namespace platform::ui

class HintButton : public platform::Component {
public:
    enum class State : std::int32_t { Normal = 0, Using = 1, Pause = 2 };

    // --- scene data ---
    std::vector<platform::Handle<platform::ui::Button>> states;  // in State order
    platform::Handle<platform::ui::Label> lblHintNum;
    platform::Handle<platform::ui::UiTween> tweener;

    void Init(std::function<void()> onUse, std::function<void()> onPause);
    void Set();
    void SetState(State state);
    State CurrentState() const { return state_; }
    void UpdateHintCount();
    void PlayAni();
    void StopAni();
    void UseHint();
    void SetPause();

    void OnClick_Normal();
    void OnClick_Using();
    void OnClick_Pause();
    void OnGameEvent_NoParam(Korvo::GameEventType e);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void WireButtons();
    std::function<void()> onUse_ = [] {};
    std::function<void()> onPause_ = [] {};
    State state_ = State::Normal;
    bool subscribed_ = false;
    bool wired_ = false;
};
