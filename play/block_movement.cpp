#include "play/block_movement.h"

#include <algorithm>
#include <cmath>

#include "foundation/eventbus/event_bus.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine_time.h"
#include "platform/runtime/numeric.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/value_tween.h"
#include "play/block_state.h"
#include "play/game_controller_base.h"
#include "play/hint_block.h"
#include "play/play_state.h"

using Orientation = BlockOrientation::Orientation;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

namespace {
constexpr const char* kTouchUpTween = "TouchUpTween";
constexpr std::int32_t kMaxCellIndex = 5;

class NoTouchRouter final : public BlockTouchRouter {
public:
    void Add(platform::Node*, const BlockTouchCallbacks&) override {}
    void Remove(platform::Node*) override {}
};
}  // namespace

std::shared_ptr<BlockTouchRouter> BlockTouchRouter::Current() {
    return Korvo::SeamSlot<BlockTouchRouter, NoTouchRouter>::Current();
}
bool BlockTouchRouter::IsInstalled() { return Korvo::SeamSlot<BlockTouchRouter, NoTouchRouter>::IsInstalled(); }
std::shared_ptr<BlockTouchRouter> BlockTouchRouter::Install(std::shared_ptr<BlockTouchRouter> impl) {
    return Korvo::SeamSlot<BlockTouchRouter, NoTouchRouter>::Install(std::move(impl));
}

void BlockMovement::OnEnable() {
    BlockTouchCallbacks callbacks;
    callbacks.onTouchStart = [this](const platform::Vector3& t) { On_TouchStart(t); };
    callbacks.onTouchDown = [this](const platform::Vector3& t) { On_TouchDown(t); };
    callbacks.onTouchUp = [this](const platform::Vector3& t) { On_TouchUp(t); };
    callbacks.onDragStart = [this] { On_DragStart(); };
    callbacks.onDragEnd = [this](const platform::Vector2& f) { On_DragEnd(f); };
    BlockTouchRouter::Current()->Add(node(), callbacks);
}

void BlockMovement::OnDisable() {
    BlockTouchRouter::Current()->Remove(node());
    // A deactivated block ends its touch: its tweens and spring ended without their completions.
    touchTarget.Reset();
    dragTarget.Reset();
    routineDragBlock = {};
}

void BlockMovement::Init(GameControllerBase* controller) {
    gameController = controller;
    bodyRenderer = node()->FindChild("_");
    isthiscurrHintObj = false;
    touchStartInHintMode = false;
    touchUpInHintMode = false;
    touchTarget.Reset();
    dragTarget.Reset();
    moveRecorded_ = false;
    ChangeState(StateType::init);
}

void BlockMovement::ChangeState(StateType type) {
    if (states.empty()) return;
    const auto wanted = static_cast<std::size_t>(type);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (auto* s = states[i].Get()) s->node()->SetActive(i == wanted);
    if (wanted < states.size())
        if (auto* s = states[wanted].Get()) s->Play();
}

platform::Vector3 BlockMovement::GetBodyCenterPos() const {
    if (auto* body = bodyRenderer.Get()) {
        if (auto* sprite = body->GetComponent<platform::SpriteRenderer>()) return sprite->Bounds().center;
        return body->Position();
    }
    return node()->Position();
}

bool BlockMovement::IsPlayer() const {
    const auto& blocks = PlayState::Shared().GameBoard.Blocks();
    return !blocks.empty() && thisBlock.Equals(blocks[0]);
}

std::int32_t BlockMovement::GetTargetPow(float start, float target) const {
    const float clamped = std::clamp(target, std::min(Left, Right), std::max(Left, Right));
    const float n = platform::RoundHalfEven(std::fabs(start - clamped) / PlayState::Shared().CellSize());
    return std::min(static_cast<std::int32_t>(n), kMaxCellIndex);
}

std::int32_t BlockMovement::GetTargetRow(float start, float target) const {
    const float clamped = std::clamp(target, std::min(Down, Up), std::max(Down, Up));
    const float n = platform::RoundHalfEven(std::fabs(start - clamped) / PlayState::Shared().CellSize());
    return std::min(static_cast<std::int32_t>(n), kMaxCellIndex);
}

void BlockMovement::SetBlockPos(Orientation orientation, float value) {
    platform::Vector3 p = node()->Position();
    if (orientation == Orientation::Horizontal) {
        p.x = value;
    } else {
        p.y = value;
    }
    node()->SetPosition(p);
}

void BlockMovement::UpdateGameBoard() {
    const platform::Vector3 p = node()->Position();
    const std::int32_t n = thisBlock.IsHorizontal() ? GetTargetPow(startPos.x, p.x) : GetTargetRow(startPos.y, p.y);
    thisBlock = PlayState::Shared().GameBoard.AddNewValue(thisblockId, n);
}

void BlockMovement::StopTouch() {
    platform::ui::ValueTweens::Stop(node(), kTouchUpTween);
    touchTarget.Reset();
}

void BlockMovement::StopDrag() {
    routineDragBlock.Stop();
    routineDragBlock = {};
    dragTarget.Reset();
}

bool BlockMovement::IsInRange(const platform::Vector3& position) const {
    if (thisBlock.IsHorizontal()) return Left <= position.x && position.x <= Right;
    return Down <= position.y && position.y <= Up;
}

void BlockMovement::SetRange() {
    const PlayState& state = PlayState::Shared();
    const Board::Movement m = state.GameBoard.CalculateMovement(thisblockId);
    const float c = state.CellSize();
    const platform::Vector3 p = node()->Position();
    const float colX = state.LeftTopPositon.x + c * static_cast<float>(thisBlock.Column());
    const float rowY = state.LeftTopPositon.y - c * static_cast<float>(thisBlock.Row());
    if (thisBlock.IsHorizontal()) {
        Up = p.y + c * static_cast<float>(m.Up);
        Down = p.y - c * static_cast<float>(m.Down);
        Left = m.Left > 0 ? p.x - c * static_cast<float>(m.Left) : colX;
        Right = m.Right > 0 ? p.x + c * static_cast<float>(m.Right) : std::max(colX, p.x);
    } else {
        Left = p.x - c * static_cast<float>(m.Left);
        Right = p.x + c * static_cast<float>(m.Right);
        Up = m.Up > 0 ? p.y + c * static_cast<float>(m.Up) : rowY;
        Down = m.Down > 0 ? p.y - c * static_cast<float>(m.Down) : std::min(rowY, p.y);
    }
}

void BlockMovement::SavePrev(const Block& block) {
    if (gameController) gameController->RecordMove(thisblockId, touchOrder, block);
}

void BlockMovement::RecordMoveOnce() {
    if (!IsPositionChanged() || moveRecorded_ || !gameController) return;
    moveRecorded_ = true;
    SavePrev(previousBlock);
    gameController->SetCurrMove();
}

bool BlockMovement::InHintModeButNotHinted() const { return PlayState::Shared().HintMode && !isthiscurrHintObj; }

void BlockMovement::On_TouchStart(const platform::Vector3& t) {
    if (!gameController) return;
    if (InHintModeButNotHinted() || touchStartInHintMode) return;
    // The block is sliding back under an undo: the board already holds its restored cell, and a
    // drag now would leave block and board apart.
    if (platform::ui::ValueTweens::IsRunning(node(), GameControllerBase::kUndoTween)) return;
    if (IsMoving()) {
        StopTouch();
        routineDragBlock.Stop();
        routineDragBlock = {};
        dragTarget.Reset();
        UpdateGameBoard();
    } else {
        previousBlock = thisBlock;
        touchOrder = gameController->touchOrder++;
        moveRecorded_ = false;
    }
    SetRange();
    ChangeState(StateType::move);
    touchTarget = node();
    touchPosOld = t;
    if (PlayState::Shared().HintMode) touchStartInHintMode = true;
    EventBus::Dispatch(GameEventType::BlockMoveStart);
}

void BlockMovement::On_TouchDown(const platform::Vector3& t) {
    if (!touchTarget.Alive() || InHintModeButNotHinted()) return;
    platform::Vector3 p = node()->Position();
    if (thisBlock.IsHorizontal()) {
        const float x = p.x + (t.x - touchPosOld.x);
        if (Left <= x && x <= Right) p.x = x;
    } else {
        const float y = p.y + (t.y - touchPosOld.y);
        if (Down <= y && y <= Up) p.y = y;
    }
    node()->SetPosition(p);
    touchPosOld = t;
}

void BlockMovement::On_TouchUp(const platform::Vector3&) {
    if (!touchTarget.Alive() || dragTarget.Alive() || !gameController) return;
    PlayState& state = PlayState::Shared();
    if (state.HintMode) {
        if (!isthiscurrHintObj || !touchStartInHintMode || touchUpInHintMode) return;
        touchUpInHintMode = true;
    }
    UpdateGameBoard();
    float duration = kReleaseTweenTime;
    if (state.HintMode && state.hintBlock) {
        if (auto* ghost = state.hintBlock->Get(thisBlock.Length())) {
            const platform::Vector3 g = ghost->Position();
            const std::int32_t n =
                thisBlock.IsHorizontal() ? GetTargetPow(startPos.x, g.x) : GetTargetRow(startPos.y, g.y);
            thisBlock = state.GameBoard.AddNewValue(thisblockId, n);
        }
        duration = kHintReleaseTweenTime;
    }
    platform::Vector3 target = state.GetBlockPosition(thisBlock);
    if (state.HintMode && IsPlayer() && gameController->IsCleared(thisBlock.Column())) {
        target.x = state.GetExitPosition().x;
        PlayClearFX();
        duration = kExitTweenTime;
    }
    RecordMoveOnce();
    platform::ui::ValueTweens::MoveTo(node(), kTouchUpTween, target, duration, [this] { OnEndTouchUpTween(); }, this);
}

void BlockMovement::OnEndTouchUpTween() {
    if (gameController->IsCleared()) {
        gameController->LevelClear();
    } else {
        PlayMoveEndFX();
        if (PlayState::Shared().HintMode) {
            touchUpInHintMode = touchStartInHintMode = isthiscurrHintObj = false;
            gameController->UpdateHintMove();
            gameController->SetHint();
        }
    }
    ChangeState(StateType::released);
    StopTouch();
    EventBus::Dispatch(GameEventType::BlockMoveEnd);
}

void BlockMovement::On_DragStart() {
    if (!touchTarget.Alive() || PlayState::Shared().HintMode) return;
    platform::ui::ValueTweens::Stop(node(), kTouchUpTween);
    dragTarget = node();
}

void BlockMovement::On_DragEnd(const platform::Vector2& force) {
    if (!touchTarget.Alive() || PlayState::Shared().HintMode || !gameController) return;
    PlayState& state = PlayState::Shared();
    // A speed that is no number (a zero-length frame) throws nothing: it counts as no flick.
    platform::Vector2 f = force * gameController->DragFactor();
    if (!std::isfinite(f.x)) f.x = 0.0f;
    if (!std::isfinite(f.y)) f.y = 0.0f;
    const platform::Vector3 p = node()->Position();
    const std::int32_t n =
        thisBlock.IsHorizontal() ? GetTargetPow(startPos.x, p.x + f.x) : GetTargetRow(startPos.y, p.y + f.y);
    thisBlock = state.GameBoard.AddNewValue(thisblockId, n);
    const platform::Vector3 cell = state.GetBlockPosition(thisBlock);
    float target = thisBlock.IsHorizontal() ? cell.x : cell.y;
    float strength = DRAG_STRENGTH;
    if (IsPlayer() && state.GameBoard.IsCleared(thisBlock.Column())) {
        thisBlock = state.GameBoard.SetExitValue();
        target = state.GetExitPosition().x;
        strength = DRAG_STRENGTH_CLEAR;
        PlayClearFX();
    }
    routineDragBlock = StartRoutine(DragBlock(this, node(), target, thisBlock.Orientation(), strength), "DragBlock");
}

float BlockMovement::SpringStep(float from, float target, float strength, float dt) {
    const float capped = std::clamp(dt, 0.0f, 1.0f);
    const auto k = platform::RoundToInt32(static_cast<double>(capped) * 1000.0);
    float v = target + (from - target) * static_cast<float>(std::pow(1.0 - 0.001 * strength, k));
    if (std::fabs(target - v) < 0.01f) v = target;
    return v;
}

platform::Routine BlockMovement::DragBlock(BlockMovement* self, platform::Handle<platform::Node> node, float target,
                                           Orientation orientation, float strength) {
    float from = orientation == Orientation::Horizontal ? node->Position().x : node->Position().y;
    while (true) {
        const float v = SpringStep(from, target, strength, platform::Time::DeltaTime());
        self->SetBlockPos(orientation, v);
        from = v;
        if (std::fabs(v - target) < 0.01f) {
            self->SetBlockPos(orientation, target);
            self->routineDragBlock = {};
            self->OnDragEndAction();
            co_return;
        }
        co_await platform::NextFrame();
    }
}

void BlockMovement::OnDragEndAction() {
    ChangeState(StateType::released);
    RecordMoveOnce();
    if (gameController->IsCleared()) {
        gameController->LevelClear();
    } else {
        PlayMoveEndFX();
    }
    StopTouch();
    routineDragBlock = {};
    dragTarget.Reset();
    EventBus::Dispatch(GameEventType::BlockMoveEnd);
}

void BlockMovement::PlayMoveEndFX() { platform::Audio::PlaySound("SFX_Move"); }

void BlockMovement::PlayClearFX() { platform::Audio::PlaySound("SFX_Exit"); }
