#pragma once
// The automatic hint: when the player hesitates, it shows the first move of the shortest
// solution with the hint ghost and arrow, without entering the hint mode. After a puzzle is set
// up, and again after every touch release anywhere on the screen, it waits 2 s; then it starts
// the time-sliced search on the current board and, after a second wait that depends on the
// stage, shows the move (or, once the puzzle's hints are used up, the guide to the hint button).
// The next release hides what is shown and starts over.
//
// Off on the first three beginner stages, with the automatic-hint setting off, in the hint
// mode, after the clear and while the pause, hint or character-selection popup is open. The
// stage controller owns it and calls Enter and Exit from its own. Main thread only.
//
// Timing by the play-state mode and stage:
//   beginner 1-12: 3 hints, second wait 1 s    beginner 13-25: 5 hints, 1 s
//   beginner 26-50: 4 hints, 2 s               any other stage or mode: 3 hints, 3 s
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/gestures.h"
#include "platform/engine/routine.h"
#include "puzzle/puzzle.h"
#include "shared/korvo_enums.h"

class HintChecker : public platform::Component {
public:
    static constexpr float HINT_TIME_DELAY = 2.0f;

    bool on = false;
    bool hintTimeOver = false;
    std::int32_t hintRemainCount = 0;
    std::shared_ptr<BoardSolution> solution;
    platform::RoutineHandle delayTimer, hintFinder;

    void Enter();
    void Exit();
    void TurnOn();
    void TurnOff();
    void HideHintMark();
    void Reset();
    void Play();
    void CheckHint();
    void FindSolution(std::function<void(std::shared_ptr<BoardSolution>)> onEnd);

    // Hints per puzzle and the second wait (seconds) of a mode and stage.
    static std::int32_t HintRemainCountFor(Korvo::ModeType mode, std::int32_t stage);
    static float HintTimeFor(Korvo::ModeType mode, std::int32_t stage);
    // Beginner stages 1 to 3 teach the game and show no automatic hint.
    static bool IsTutorialStage(Korvo::ModeType mode, std::int32_t stage);
    std::int32_t GetHintRemainCount() const;
    float GetHintTime() const;
    bool CanShowHint() const { return hintRemainCount > 0; }
    // A search is running.
    bool Searching() const { return hintFinder.IsRunning(); }

    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void OnGameEvent_NoParam(Korvo::GameEventType e);

protected:
    void OnDestroy() override;

private:
    static bool IsRelevantPopup(Korvo::PopupType type);
    void OnTouchUp(const platform::Gesture& g);
    void StepA();
    static platform::Routine DoAfterDelay(float delay, std::function<void()> action);

    platform::GestureSubscription release_;
    bool entered_ = false;
};
