#include "play/hint_checker.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {
bool Between(std::int32_t stage, std::int32_t first, std::int32_t last) { return first <= stage && stage <= last; }
}  // namespace

void HintChecker::Enter() {
    if (entered_) return;
    entered_ = true;
    release_ = {platform::GestureKind::AnyRelease, [this](const platform::Gesture& g) { OnTouchUp(g); }};
    EventBus::Subscribe<GameEventType>({this, &HintChecker::OnGameEvent});
    EventBus::Subscribe<GameEventType>({this, &HintChecker::OnGameEvent_NoParam});
}

void HintChecker::Exit() {
    if (!entered_) return;
    entered_ = false;
    release_.Release();
    EventBus::Unsubscribe<GameEventType>({this, &HintChecker::OnGameEvent});
    EventBus::Unsubscribe<GameEventType>({this, &HintChecker::OnGameEvent_NoParam});
}

void HintChecker::OnDestroy() { Exit(); }

bool HintChecker::IsTutorialStage(ModeType mode, std::int32_t stage) {
    return mode == ModeType::beginner && Between(stage, 1, 3);
}

std::int32_t HintChecker::HintRemainCountFor(ModeType mode, std::int32_t stage) {
    if (mode != ModeType::beginner) return 3;
    if (Between(stage, 1, 12)) return 3;
    if (Between(stage, 13, 25)) return 5;
    if (Between(stage, 26, 50)) return 4;
    return 3;
}

float HintChecker::HintTimeFor(ModeType mode, std::int32_t stage) {
    float total = 5.0f;
    if (mode == ModeType::beginner) {
        if (Between(stage, 1, 25)) total = 3.0f;
        else if (Between(stage, 26, 50)) total = 4.0f;
    }
    return std::max(0.0f, total - HINT_TIME_DELAY);
}

std::int32_t HintChecker::GetHintRemainCount() const {
    return HintRemainCountFor(GlobalData::CurStageType(), GlobalData::CurStageID());
}

float HintChecker::GetHintTime() const { return HintTimeFor(GlobalData::CurStageType(), GlobalData::CurStageID()); }

bool HintChecker::IsRelevantPopup(PopupType type) {
    return type == PopupType::pause || type == PopupType::hint || type == PopupType::playerSelect;
}

void HintChecker::OnGameEvent_NoParam(GameEventType e) {
    switch (e) {
        case GameEventType::ClearLevel:
        case GameEventType::StartHintMode:
            on = false;
            HideHintMark();
            Reset();
            break;
        case GameEventType::CreatePuzzle:
            hintRemainCount = GetHintRemainCount();
            TurnOn();
            break;
        default: break;
    }
}

void HintChecker::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e != GameEventType::OpenPanel && e != GameEventType::ClosePanel) return;
    if (!param.HasValue()) return;
    const auto type = param.As<PopupType>();
    if (!IsRelevantPopup(type)) return;
    if (e == GameEventType::OpenPanel) {
        on = false;
        HideHintMark();
        Reset();
    } else {
        TurnOn();
    }
}

void HintChecker::TurnOn() {
    if (IsTutorialStage(GlobalData::CurStageType(), GlobalData::CurStageID()) || !UserStorage::AutomaticHint()) return;
    // The hint mode shows its own ghost; the automatic hint waits until it ends.
    if (PlayState::Shared().HintMode) return;
    on = true;
    Reset();
    Play();
}

void HintChecker::TurnOff() {
    on = false;
    HideHintMark();
    Reset();
}

void HintChecker::OnTouchUp(const platform::Gesture&) {
    if (!on) return;
    HideHintMark();
    Reset();
    Play();
}

void HintChecker::HideHintMark() {
    EventBus::Dispatch(GameEventType::HideHint);
    EventBus::Dispatch(GameEventType::HideHintButtonGuide);
}

void HintChecker::Reset() {
    delayTimer.Stop();
    delayTimer.Reset();
    hintFinder.Stop();
    hintFinder.Reset();
    solution.reset();
    hintTimeOver = false;
}

platform::Routine HintChecker::DoAfterDelay(float delay, std::function<void()> action) {
    co_await platform::WaitForSeconds(delay);
    action();
}

void HintChecker::Play() { delayTimer = StartRoutine(DoAfterDelay(HINT_TIME_DELAY, [this] { StepA(); }), "HintDelay"); }

void HintChecker::StepA() {
    delayTimer = StartRoutine(DoAfterDelay(GetHintTime(), [this] {
                                  hintTimeOver = true;
                                  CheckHint();
                              }),
                              "HintDelay");
    if (hintRemainCount > 0)
        FindSolution([this](std::shared_ptr<BoardSolution> found) {
            solution = std::move(found);
            CheckHint();
        });
}

void HintChecker::FindSolution(std::function<void(std::shared_ptr<BoardSolution>)> onEnd) {
    Board board(std::vector<Block>(PlayState::Shared().GameBoard.Blocks()));
    hintFinder = StartRoutine(Puzzle::FindSolutionBFS_CRT(std::move(board), std::move(onEnd)), "HintFinder");
}

void HintChecker::CheckHint() {
    if (!hintTimeOver) return;
    if (hintRemainCount <= 0) {
        EventBus::Dispatch(GameEventType::ShowHintButtonGuide);
        return;
    }
    // No solution, or one without a move (a cleared board), shows nothing and spends nothing.
    if (!solution || solution->MoveCount() < 1) return;
    std::shared_ptr<const BoardSolution> shown = solution;
    --hintRemainCount;
    EventBus::Dispatch(GameEventType::ShowHint, EventParam(shown));
}
