// The stage controller's hint mode: solving the board behind the solving popup, the ghost and
// the arrow of the next move, pause and resume.
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/clip_animation.h"
#include "platform/layout/layout_library.h"
#include "play/block_movement.h"
#include "play/game_controller_base.h"
#include "play/hint_block.h"
#include "play/hint_button.h"
#include "play/stage_seams.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

void GameControllerBase::UseHint() {
    if (auto* button = hintButton.Get()) {
        button->UseHint();
    } else {
        OnUseHint();
    }
}

void GameControllerBase::OnUseHint() {
    StageGameManager::Current()->OpenPopup(Korvo::PopupType::solve);
    useHint = true;
    if (auto* n = Solvingobj.Get()) n->SetActive(true);
    ShowTransObj();
    hintMove = 1;
    getSolution_.Stop();
    getSolution_ = StartRoutine(GetSolution(this), "GetSolution");
    EventBus::Dispatch(GameEventType::StartHintMode);
}

platform::Routine GameControllerBase::GetSolution(GameControllerBase* self) {
    // The solving popup and mark are drawn first.
    co_await platform::WaitFrames(kSolvingFrames);
    State().sln = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    if (auto* n = self->Solvingobj.Get()) n->SetActive(false);
    self->HideTransObj();
    const auto& sln = State().sln;
    if (!sln || sln->MoveCount() < 1 || self->levelClear || self->IsCleared()) {
        self->EndHintWithoutMove();
        co_return;
    }
    self->SetHint();
    State().HintMode = true;
    StageGameManager::Current()->ClosePopup(Korvo::PopupType::solve, false);
}

void GameControllerBase::EndHintWithoutMove() {
    // Nothing to show: the hint ends quietly, every block stays free and the popup closes.
    State().HintMode = false;
    State().sln.reset();
    hintedBlock_ = -1;
    if (State().hintBlock) State().hintBlock->HideAll();
    HideArrow();
    if (auto* button = hintButton.Get()) button->SetState(HintButton::State::Normal);
    StageGameManager::Current()->ClosePopup(Korvo::PopupType::solve, false);
}

void GameControllerBase::OnPauseHint() {
    State().HintMode = false;
    if (State().hintBlock) State().hintBlock->HideAll();
    HideArrow();
}

void GameControllerBase::PauseHintButton() {
    if (auto* button = hintButton.Get()) {
        button->SetPause();
    } else {
        OnPauseHint();
    }
}

void GameControllerBase::SetHint() {
    const auto& solution = State().sln;
    if (!solution || hintMove < 1 || hintMove > solution->MoveCount()) {
        hintedBlock_ = -1;
        return;
    }
    // The hinted block is the one whose cell differs between the board and the solution's next
    // position; without one the ghost and arrow stay as they were.
    const Board& next = solution->Moves()[hintMove];
    const std::vector<Block>& now = State().GameBoard.Blocks();
    for (std::size_t i = 0; i < now.size() && i < next.Blocks().size(); ++i) {
        if (now[i].Equals(next.Blocks()[i])) continue;
        SetHintObjArrows(static_cast<std::int32_t>(i), next.Blocks()[i], now[i]);
        return;
    }
}

void GameControllerBase::SetHintObjArrows(std::int32_t index, const Block& newBlock, const Block& oldBlock) {
    auto& objects = State().gameObjs;
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) return;
    platform::Node* hinted = objects[static_cast<std::size_t>(index)].Get();
    if (!hinted) return;
    hintedBlock_ = index;
    for (auto& handle : objects)
        if (auto* obj = handle.Get())
            if (auto* movement = obj->GetComponent<BlockMovement>()) movement->isthiscurrHintObj = obj == hinted;
    if (State().hintBlock) {
        State().hintBlock->HideAll();
        if (auto* ghost = State().hintBlock->Get(newBlock.Length())) SetTransformHintBlock(ghost, newBlock);
    }
    platform::Node* arrow = HintArrow.Get();
    if (!arrow) return;
    if (auto* anim = arrow->GetComponent<platform::ClipAnimation>()) {
        anim->Stop();
        anim->Play();
    }
    arrow->SetParent(nullptr);
    auto* movement = hinted->GetComponent<BlockMovement>();
    arrow->SetPosition(movement ? movement->GetBodyCenterPos() : hinted->Position());
    const platform::Vector3 to = GetBlockPosition(newBlock);
    const platform::Vector3 from = GetBlockPosition(oldBlock);
    if (newBlock.IsHorizontal()) {
        arrow->SetLocalEulerAngles(to.x > from.x ? platform::Vector3{0, 0, 0} : platform::Vector3{0, 0, 180});
    } else {
        arrow->SetLocalEulerAngles(to.y > from.y ? platform::Vector3{0, 0, 90} : platform::Vector3{0, 180, 270});
    }
    arrow->SetLocalScale({1, 1, 1});
    AttachHintArrow(hinted);
}

void GameControllerBase::SetTransformHintBlock(platform::Node* ghost, const Block& block) const {
    SetTransformBlock(ghost, block);
    const auto& blocks = State().GameBoard.Blocks();
    if (!blocks.empty() && IsCleared(blocks[0].Column())) ghost->SetPosition(GetExitPosition());
}

void GameControllerBase::AttachHintArrow(platform::Node* object) {
    if (auto* arrow = HintArrow.Get()) arrow->SetParent(object);
}

void GameControllerBase::CreateHintArrow() {
    platform::layout::LayoutLibrary& library = layouts ? *layouts : platform::layout::LayoutLibrary::Packaged();
    platform::Node* arrow = library.Instantiate(kHintArrowLayout, node()).Root();
    arrow->SetPosition(HintBlock::kParkPosition);
    HintArrow = arrow;
}
