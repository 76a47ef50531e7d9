#include "play/game_controller_base.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/value_tween.h"
#include "play/block_movement.h"
#include "play/global_data.h"
#include "play/hint_block.h"
#include "play/hint_button.h"
#include "play/hint_checker.h"
#include "play/stage_seams.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {
constexpr float kColor(int v) { return static_cast<float>(v) / 255.0f; }
}  // namespace

platform::ui::Color GameControllerBase::MoveCounterColor(GameClearResult result) {
    switch (result) {
        case GameClearResult::good: return {kColor(252), kColor(90), kColor(40), 1.0f};
        case GameClearResult::great: return {kColor(214), kColor(132), kColor(0), 1.0f};
        default: return {kColor(78), kColor(143), kColor(16), 1.0f};
    }
}

void GameControllerBase::SetDragFactor(float add) {
    dragFactor += add;
    if (auto* label = lblDragFactor.Get()) label->SetText(fmt::format("{0: 0.000}", dragFactor));
}

// ---------------------------------------------------------------------------------------------
// Life cycle and set-up

void GameControllerBase::Init() {
    State().BoxSize = boxSize;
    State().LeftTopPositon = LeftTopPos;
    SetDragFactor(kDragFactorInitStep);
    if (auto* b = btnDragFactorDown.Get())
        b->SetOnClick([this] { if (dragFactor > 0.0f) SetDragFactor(-0.001f); }, this);
    if (auto* b = btnDragFactorUp.Get()) b->SetOnClick([this] { SetDragFactor(0.001f); }, this);
    auto manager = StageGameManager::Current();
    State().hintBlock = std::make_shared<HintBlock>(manager->GetHintBlock(2), manager->GetHintBlock(3));
    if (auto* b = hintButton.Get()) b->Init([this] { OnUseHint(); }, [this] { OnPauseHint(); });
    if (!hintChecker.Alive()) hintChecker = node()->AddComponent<HintChecker>();
    if (!HintArrow.Alive()) CreateHintArrow();
    if (auto* b = btnPause.Get()) b->SetOnClick([this] { OpenPausePanel(); }, this);
    if (auto* b = btnRetry.Get())
        b->SetOnClick([] { StageGameManager::Current()->OpenPopup(Korvo::PopupType::retryConfirm); }, this);
    if (auto* b = btnUnDo.Get())
        b->SetOnClick(
            [this] {
                EventBus::Dispatch(GameEventType::ClickIngameButton, std::string("UnDo"));
                Undo();
            },
            this);
}

void GameControllerBase::Enter() {
    EventBus::Subscribe<GameEventType>({this, &GameControllerBase::OnGameEvent});
    EventBus::Subscribe<GameEventType>({this, &GameControllerBase::OnGameEvent_NoParam});
    if (auto* checker = hintChecker.Get()) checker->Enter();
}

void GameControllerBase::Exit() {
    EventBus::Unsubscribe<GameEventType>({this, &GameControllerBase::OnGameEvent});
    EventBus::Unsubscribe<GameEventType>({this, &GameControllerBase::OnGameEvent_NoParam});
    if (auto* checker = hintChecker.Get()) checker->Exit();
    HideTransObj();
}

void GameControllerBase::ClearStage() {
    getSolution_.Stop();
    if (auto* n = Solvingobj.Get()) n->SetActive(false);
    State().HintMode = false;
    DetachHintArrow();
    HideArrow();
    State().blockpositionList.clear();
    SetTotalMove(0);
}

void GameControllerBase::SetTheme() {
    UserStorage::SetCurStageType(UserStorage::CurStageType());
    lblCurrentMoves = StageGameManager::Current()->GetLabel_CurMove();
}

void GameControllerBase::SetPuzzle() {
    auto manager = StageGameManager::Current();
    manager->ClearBlocks();
    // An undo tween still running belonged to the last puzzle: the pool's deactivation ended it
    // without its completion, so the undo is released here, or undo would stay refused for good.
    if (isUndoing) {
        if (auto* undone = undoObject_.Get()) platform::ui::ValueTweens::Stop(undone, kUndoTween);
        undoObject_.Reset();
        isUndoing = false;
    }
    State().GameBoard = GetPuzzle();
    SetBlockTheme();
    const Korvo::ModeType mode = UserStorage::CurStageType();
    const std::vector<Block>& blocks = State().GameBoard.Blocks();
    State().gameObjs.assign(blocks.size(), {});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (i == 0) {
            InitPlayer(manager->GetPlayerBlock(), State().gameObjs, 0);
        } else {
            const Block b = blocks[i];
            InitBlock(manager->GetBlock(mode, b.Orientation(), b.BlockType(), b.Length()), State().gameObjs, index);
        }
    }
    touchOrder = 0;
    useHint = false;
    levelClear = false;
    hintedBlock_ = -1;
    bestMoves = GetStageMinMove();
    SetStageInfo();
    SetUI();
    SetEnterAct();
    SetTutorial();
    EventBus::Dispatch(GameEventType::CreatePuzzle);
}

void GameControllerBase::SetUI() {
    SetBestMovesUI();
    SetResultUI();
    if (auto* b = hintButton.Get()) b->Set();
}

void GameControllerBase::InitPlayer(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects,
                                    std::int32_t index) {
    InitBlock(object, objects, index, "Player");
}

void GameControllerBase::InitBlock(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects,
                                   std::int32_t index) {
    InitBlock(object, objects, index, "Game");
}

void GameControllerBase::InitBlock(platform::Node* object, std::vector<platform::Handle<platform::Node>>& objects,
                                   std::int32_t index, const std::string& tag) {
    if (object == nullptr) throw platform::ArgumentNullException("no block object for block " + std::to_string(index));
    const Block block = State().GameBoard.Blocks().at(static_cast<std::size_t>(index));
    SetTransformBlock(object, block);
    if (block.BlockType() == Korvo::BlockType::obstacleFixed) {
        // Fixed obstacles never move: no movement of their own and nothing to pick them by.
        for (auto* movement : object->GetComponentsInChildren<BlockMovement>(true)) movement->SetEnabled(false);
        for (auto* collider : object->GetComponentsInChildren<platform::BoxCollider2D>(true))
            collider->SetEnabled(false);
    } else if (auto* movement = object->GetComponent<BlockMovement>()) {
        movement->Init(this);
        movement->thisBlock = block;
        movement->previousBlock = block;
        movement->thisblockId = index;
        movement->startPos = LeftTopPos;
    }
    object->SetName(std::to_string(index));
    object->SetTag(tag);
    if (objects.size() <= static_cast<std::size_t>(index)) objects.resize(static_cast<std::size_t>(index) + 1);
    objects[static_cast<std::size_t>(index)] = object;
}

void GameControllerBase::SetTransformBlock(platform::Node* object, const Block& block) {
    object->SetLocalEulerAngles(block.IsHorizontal() ? platform::Vector3{0, 0, 0} : platform::Vector3{0, 180, -90});
    object->SetPosition(GetBlockPosition(block));
}

void GameControllerBase::OnChangePlayer() {
    // The arrow may hang on the old player object, which is going away: it is taken off first,
    // and in the hint mode the new object takes the hint over.
    DetachHintArrow();
    HideArrow();
    InitPlayer(StageGameManager::Current()->GetPlayerBlock(), State().gameObjs, 0);
    if (State().HintMode) SetHint();
}

void GameControllerBase::ShowTransObj() {
    if (auto* n = transObj.Get()) n->SetActive(true);
}

void GameControllerBase::HideTransObj() {
    if (auto* n = transObj.Get()) n->SetActive(false);
}

void GameControllerBase::DetachHintArrow() {
    if (auto* arrow = HintArrow.Get()) arrow->SetParent(node());
}

void GameControllerBase::HideArrow() {
    if (auto* arrow = HintArrow.Get()) arrow->SetPosition(HintBlock::kParkPosition);
}

// ---------------------------------------------------------------------------------------------
// Hints

void GameControllerBase::SetHint(std::shared_ptr<const BoardSolution> solution, std::int32_t move) {
    // A cleared board solves in 0 moves, and a search may find nothing: then there is no move
    // to show.
    if (!solution || move < 1 || move > solution->MoveCount() || IsCleared() || levelClear) return;
    State().sln = std::move(solution);
    hintMove = move;
    SetHint();
}

// ---------------------------------------------------------------------------------------------
// Moves, grading and the clear

void GameControllerBase::SetTotalMove(std::int32_t value) {
    totalMove = value > 0 ? value : 0;
    const GameClearResult grade = CalcClearResult();
    if (auto* label = lblCurrentMoves.Get()) {
        label->SetColor(MoveCounterColor(grade));
        label->SetText(std::to_string(totalMove));
    }
    if (auto* b = btnRetry.Get()) b->SetInteractable(totalMove > 0);
    if (auto* b = btnUnDo.Get()) b->SetInteractable(totalMove > 0);
    if (bestMoves < totalMove && !IsCleared()) EventBus::Dispatch(GameEventType::OverBestMoves);
}

void GameControllerBase::SetCurrMove() {
    SetTotalMove(TotalMove() + 1);
    UserStorage::PushTimes(UserStorage::PushTimes() + 1);
}

void GameControllerBase::RecordMove(std::int32_t index, std::int32_t order, const Block& before) {
    auto& list = State().blockpositionList;
    list.push_back(BlockData{index, order, before, TotalMove()});
    std::stable_sort(list.begin(), list.end(), [](const BlockData& a, const BlockData& b) { return a.order < b.order; });
}

GameClearResult GameControllerBase::CalcClearResult() const {
    const std::int32_t m = bestMoves;
    const std::int32_t t = totalMove;
    if ((const_cast<GameControllerBase*>(this)->IsFirstStageInFirstLevel() || !useHint) && t <= m)
        return GameClearResult::perfect;
    if (t <= m + 3) return GameClearResult::wonderful;
    if (t - m >= 4 && t - m <= 7) return GameClearResult::great;
    return GameClearResult::good;
}

bool GameControllerBase::IsCleared() const {
    const std::vector<Block>& blocks = State().GameBoard.Blocks();
    return !blocks.empty() && blocks[0].Column() > 4;
}

bool GameControllerBase::IsCleared(std::int32_t column) const { return State().GameBoard.IsCleared(column); }

void GameControllerBase::LevelClear() {
    if (levelClear) return;
    levelClear = true;
    GlobalData::SetCanPutCoin(true);
    ShowTransObj();
    DetachHintArrow();
    UpdateClearRecord();
    UserStorage::TotalPlayingGames(UserStorage::TotalPlayingGames() + 1);
    UserStorage::SetClearNum(UserStorage::ClearNum() + 1);
    EventBus::Dispatch(GameEventType::ClearLevel);
    HandleClearStage(clearResult);
}

void GameControllerBase::Undo() {
    auto& list = State().blockpositionList;
    if (isUndoing || list.empty()) return;
    const BlockData r = list.back();
    auto* object = State().gameObjs.at(static_cast<std::size_t>(r.index)).Get();
    if (object == nullptr) return;
    isUndoing = true;
    undoObject_ = object;
    const platform::Vector3 target = GetBlockPosition(r.block);
    const float duration = platform::Vector3::Distance(object->Position(), target) / kUndoSpeed;
    platform::ui::ValueTweens::MoveTo(object, kUndoTween, target, duration, [this] { UndoDone(); }, this);
    State().GameBoard.Blocks().at(static_cast<std::size_t>(r.index)) = r.block;
    if (auto* movement = object->GetComponent<BlockMovement>()) movement->thisBlock = r.block;
    list.pop_back();
    if (State().HintMode) {
        SetTotalMove(r.SolutionBoardNo);
        SetHint();
        PauseHintButton();
    } else if (TotalMove() > 0) {
        SetTotalMove(TotalMove() - 1);
    }
}

void GameControllerBase::UndoDone() {
    isUndoing = false;
    undoObject_.Reset();
}

void GameControllerBase::Replay() {
    StopAllRoutines();
    SetNewLevel();
}

void GameControllerBase::OnTryRetry() {
    StageGameManager::Current()->RegistAdsCallbacks(true);
    StageAds::Current()->ShowInterstitial([this] {
        HideTransObj();
        StopAllRoutines();
        SetNewLevel();
    });
}

// ---------------------------------------------------------------------------------------------
// Events

void GameControllerBase::OnGameEvent(GameEventType e, const EventParam& param) {
    switch (e) {
        case GameEventType::ShowHint:
            SetHint(param.GetKind() == EventParam::Kind::Object ? param.AsObject<BoardSolution>() : nullptr, 1);
            break;
        case GameEventType::MoveReward: SetTotalMove(TotalMove() - param.As<std::int32_t>()); break;
        case GameEventType::ClosePanel:
            // A popup over the board hid the hint mode's ghost and arrow: they come back.
            if (State().HintMode && !levelClear && !Solving()) SetHint();
            break;
        default: break;
    }
}

void GameControllerBase::OnGameEvent_NoParam(GameEventType e) {
    auto manager = StageGameManager::Current();
    switch (e) {
        case GameEventType::ChangePlayer: OnChangePlayer(); break;
        case GameEventType::ChangeHintCount:
            if (auto* b = hintButton.Get()) b->UpdateHintCount();
            break;
        case GameEventType::BlockMoveStart: manager->OpenBlock(); break;
        case GameEventType::BlockMoveEnd: manager->CloseBlock(); break;
        case GameEventType::TryRetry: OnTryRetry(); break;
        case GameEventType::TryMoveReward:
            if (manager->OpenPopup(Korvo::PopupType::moveReward)) StageMoveRewardPanel::Current()->Set(TotalMove());
            break;
        case GameEventType::HideHint:
            if (State().hintBlock) State().hintBlock->HideAll();
            HideArrow();
            break;
        case GameEventType::ShowHintButtonGuide:
            if (auto* n = hintButtonGuide.Get()) n->SetActive(true);
            break;
        case GameEventType::HideHintButtonGuide:
            if (auto* n = hintButtonGuide.Get()) n->SetActive(false);
            break;
        case GameEventType::ApplicationResume:
            if (manager->TopPopupType() == Korvo::PopupType::none && !IsCleared()) OpenPausePanel();
            break;
        default: break;
    }
}
