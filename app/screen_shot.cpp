#include "app/screen_shot.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "app/lobby_scene.h"
#include "app/throwaway_data_folder.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/node.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "play/block_movement.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "puzzle/puzzle.h"
#include "puzzle/table_puzzle.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/panel_clear.h"
#include "screens/popup_base.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "screens/tutorials.h"
#include "shared/enum_names.h"

namespace korvo_app {

namespace {

using Korvo::SceneType;

SceneType ScreenOf(const std::string& name) {
    if (name == "title" || name == "reward") return SceneType::title;
    if (name == "select-level") return SceneType::SelectLevel;
    if (name == "select-stage") return SceneType::SelectStage;
    if (name == "game" || name == "pause" || name == "clear") return SceneType::Game;
    if (name == "daily") return SceneType::DailyPuzzle;
    throw std::runtime_error("--screen: no screen is called \"" + name + "\"");
}

// The screen is current and no switch or other popup is running.
bool Settled(const LobbyParts& lobby, SceneType screen) {
    return lobby.sceneChanger->GetCurSceneType() == screen && !lobby.popupControl->IsPopupOpening();
}

// The popup is open with its opening tweens over.
bool Opened(const LobbyParts& lobby, Korvo::PopupType type) {
    const PopupBase* popup = lobby.popupControl->GetOpeningPopup(type);
    if (!popup) return false;
    for (const auto& t : popup->openingTweeners)
        if (t.Get() && t->IsRunning()) return false;
    return true;
}

// The screen pixel at the centre of a UI widget.
platform::Vector2 ScreenCentre(const platform::ui::Widget& w) {
    const auto c = w.WorldCorners();
    return platform::UiCamera::UiToScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
}

platform::Vector2 ScreenOfWorld(const platform::Vector3& world) {
    const platform::Vector3 s = platform::WorldToScreen(world);
    return {s.x, s.y};
}

}  // namespace

ScreenShot::ScreenShot(std::string screen, Korvo::ModeType mode, std::int32_t stage)
    : screen_(std::move(screen)), mode_(mode), stage_(stage) {
    ScreenOf(screen_);  // an unknown name fails before anything is built
}

ScreenShot::~ScreenShot() = default;

void ScreenShot::Step(const std::function<void()>& stepFrame) {
    if (frames_ >= kMaxFrames * 4)
        throw std::runtime_error("--screen: the " + screen_ + " did not show within " + std::to_string(frames_) +
                                 " frames");
    stepFrame();
    ++frames_;
}

void ScreenShot::Tap(const platform::ui::Button& button, const std::function<void()>& stepFrame) {
    const auto* widget = button.node()->GetComponent<platform::ui::Widget>();
    if (!widget || !button.node()->ActiveInHierarchy())
        throw std::runtime_error("--screen: the button " + button.node()->Name() + " is not shown");
    const platform::Vector2 at = ScreenCentre(*widget);
    platform::Input::InjectPointerDown(at);
    Step(stepFrame);
    platform::Input::InjectPointerUp(at);
    Step(stepFrame);
}

void ScreenShot::CloseTutorials(const std::function<void()>& stepFrame) {
    // The first stages explain themselves over the board: the player closes each overlay.
    for (int i = 0; i < 8; ++i) {
        TutorialBase* shown = nullptr;
        for (TutorialBase* t : platform::FindComponents<TutorialBase>())
            if (t->node()->ActiveInHierarchy() && t->btnClose.Get()) shown = t;
        if (!shown) return;
        Tap(*shown->btnClose, stepFrame);
        for (int k = 0; k < 10; ++k) Step(stepFrame);
    }
}

void ScreenShot::Solve(const std::function<void()>& stepFrame) {
    const PlayState& state = PlayState::Shared();
    const Board start(std::vector<Block>(state.GameBoard.Blocks()));
    const auto solution = Puzzle::FindSolutionBFS(start);
    if (!solution) throw std::runtime_error("--screen: the stage has no solution");
    const float cell = state.CellSize();
    // From the top: the start position first, the goal last.
    const BoardStack& boards = solution->Moves();
    for (std::int32_t k = 1; k < boards.Count(); ++k) {
        // The block that moves between the two boards, and by how many cells.
        std::size_t moved = 0;
        int cells = 0;
        for (std::size_t i = 0; i < boards[k].Blocks().size(); ++i) {
            const Block& a = boards[k - 1].Blocks()[i];
            const Block& b = boards[k].Blocks()[i];
            if (a.Equals(b)) continue;
            moved = i;
            cells = a.IsHorizontal() ? b.Column() - a.Column() : b.Row() - a.Row();
            break;
        }
        if (cells == 0) continue;
        // A finger on the block's first cell drags it along its axis (rows grow downwards),
        // holds still and lifts; then frames run until the block has settled.
        platform::Node* block = state.gameObjs.at(moved).Get();
        const platform::Vector3 grip = block->TransformPoint({cell * 0.5f, -cell * 0.5f, 0.0f});
        const platform::Vector3 axis = boards[k - 1].Blocks()[moved].IsHorizontal()
                                           ? platform::Vector3{cell, 0, 0}
                                           : platform::Vector3{0, -cell, 0};
        const platform::Vector3 way = axis * static_cast<float>(cells);
        const int steps = 4 * std::abs(cells) + 2;
        platform::Input::InjectPointerDown(ScreenOfWorld(grip));
        Step(stepFrame);
        for (int s = 1; s <= steps; ++s) {
            platform::Input::InjectPointerMove(ScreenOfWorld(grip + way * (static_cast<float>(s) / steps)));
            Step(stepFrame);
        }
        for (int s = 0; s < 5; ++s) Step(stepFrame);
        platform::Input::InjectPointerUp(ScreenOfWorld(grip + way));
        Step(stepFrame);
        auto* movement = block->GetComponent<BlockMovement>();
        for (int s = 0; s < 400 && movement && movement->IsMoving(); ++s) Step(stepFrame);
    }
}

void ScreenShot::Show(const std::function<void()>& stepFrame) {
    const SceneType target = ScreenOf(screen_);
    folder_ = std::make_unique<ThrowawayDataFolder>("screen-shot");
    RegisterLobbyScene();
    platform::SceneManager::Load(SceneChanger::LOBBY_SCENE);
    auto stepUntil = [&](SceneType screen, const char* what) {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (HasLobby() && CurrentLobby().sceneChanger && Settled(CurrentLobby(), screen)) return;
            stepFrame();
            ++frames_;
        }
        throw std::runtime_error(std::string("--screen: the ") + what + " did not show within " +
                                 std::to_string(kMaxFrames) + " frames");
    };
    stepUntil(SceneType::title, "title");
    if (screen_ == "reward") {
        // A coin reward in the gold box, caught while its icons fly into the counter.
        LobbyParts& lobby = CurrentLobby();
        auto* reward = dynamic_cast<PanelHintStageReward*>(lobby.popupControl->Open(Korvo::PopupType::hintStageReward));
        if (!reward) throw std::runtime_error("--screen: the reward popup did not open");
        reward->Set(Korvo::PuzzleRewardType::Coin, 25, PanelHintStageReward::Mode::Bonus,
                    PanelHintStageReward::GiftBoxType::Gold);
        while (!Opened(lobby, Korvo::PopupType::hintStageReward)) Step(stepFrame);
        for (int i = 0; i < 42; ++i) Step(stepFrame);
        return;
    }
    if (target == SceneType::title) return;

    LobbyParts& lobby = CurrentLobby();
    switch (target) {
        case SceneType::SelectStage:
            lobby.sceneChanger->ChangeToSelectStage(mode_);
            break;
        case SceneType::Game: {
            // (the pause and clear shots play the game screen first)
            const TablePuzzle& table = *lobby.tablePuzzle;
            using M = Korvo::ModeType;
            if (!Korvo::EnumIsDefined(mode_) || mode_ == M::none || mode_ == M::daily || mode_ == M::themeEnd ||
                mode_ == M::hardEnd || table.GetPuzzelCount(mode_) < 1)
                throw std::runtime_error("--stage: the mode " + Korvo::EnumToString(mode_) + " has no stages to play");
            const std::int32_t first = table.GetStartStageId(mode_), last = table.GetEndStageID(mode_);
            if (stage_ < first || stage_ > last)
                throw std::runtime_error("--stage: " + Korvo::EnumToString(mode_) + " has stages " +
                                         std::to_string(first) + " to " + std::to_string(last) + ", not " +
                                         std::to_string(stage_));
            GlobalData::SetCurStageType(mode_);
            lobby.sceneChanger->ChangeToGame(stage_);
            break;
        }
        case SceneType::DailyPuzzle:
            lobby.sceneChanger->ChangeToDailyPuzzle();
            break;
        default:
            lobby.sceneChanger->ChangeTo(target);
            break;
    }
    stepUntil(target, screen_.c_str());
    if (screen_ != "pause" && screen_ != "clear") return;

    // The first stages' entry popups close by themselves (stepUntil waited for them); the
    // screen hands the board its touch in the frame after. Their tutorial overlays wait for the
    // player.
    for (int i = 0; i < 30; ++i) Step(stepFrame);
    CloseTutorials(stepFrame);
    using Korvo::PopupType;
    if (screen_ == "pause") {
        Tap(*lobby.gameController->btnPause, stepFrame);
        while (!Opened(lobby, PopupType::pause)) Step(stepFrame);
        return;
    }
    Solve(stepFrame);
    // The clear popup opens at the end of the clear's chain; the shot waits for its opening act
    // (grade, moves, stars) to play out.
    for (;;) {
        if (Opened(lobby, PopupType::clear) && lobby.popupControl->GetTopPopupType() == PopupType::clear) {
            auto* clear = static_cast<PanelClear*>(lobby.popupControl->GetOpeningPopup(PopupType::clear));
            if (!clear->IsActRunning()) break;
        }
        Step(stepFrame);
    }
}

}  // namespace korvo_app
