#include "app/screen_shot.h"

#include <stdexcept>
#include <utility>

#include "app/lobby_scene.h"
#include "app/throwaway_data_folder.h"
#include "platform/engine/scene_manager.h"
#include "play/global_data.h"
#include "puzzle/table_puzzle.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "shared/enum_names.h"

namespace korvo_app {

namespace {

using Korvo::SceneType;

SceneType ScreenOf(const std::string& name) {
    if (name == "title") return SceneType::title;
    if (name == "select-level") return SceneType::SelectLevel;
    if (name == "select-stage") return SceneType::SelectStage;
    if (name == "game") return SceneType::Game;
    if (name == "daily") return SceneType::DailyPuzzle;
    throw std::runtime_error("--screen: no screen is called \"" + name + "\"");
}

// The screen is current and no switch or other popup is running.
bool Settled(const LobbyParts& lobby, SceneType screen) {
    return lobby.sceneChanger->GetCurSceneType() == screen && !lobby.popupControl->IsPopupOpening();
}

}  // namespace

ScreenShot::ScreenShot(std::string screen, Korvo::ModeType mode, std::int32_t stage)
    : screen_(std::move(screen)), mode_(mode), stage_(stage) {
    ScreenOf(screen_);  // an unknown name fails before anything is built
}

ScreenShot::~ScreenShot() = default;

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
    if (target == SceneType::title) return;

    LobbyParts& lobby = CurrentLobby();
    switch (target) {
        case SceneType::SelectStage:
            lobby.sceneChanger->ChangeToSelectStage(mode_);
            break;
        case SceneType::Game: {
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
}

}  // namespace korvo_app
