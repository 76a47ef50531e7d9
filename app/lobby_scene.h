#pragma once
// The main scene "WL_Lobby": every screen, the popup layer, the world camera, the board frames
// and the managers, built from their layouts and wired to each other. Nothing is initialised
// here: the game manager's start-up runs each part's Init in its own order.
//
//   RegisterLobbyScene();                                 // once, before the first load
//   platform::SceneManager::Load(SceneChanger::LOBBY_SCENE);
//   LobbyParts& lobby = CurrentLobby();                   // the parts of the loaded scene
//
// Scene tree:
//   GameManager    the managers (tables, block pool and skins, mode table, daily schedule, ad
//                  policy, banner layout, game services, touch router); the game manager sits here
//   WorldCamera    the orthographic camera the board is seen through
//   UI             UiRoot: Screens (one layout per screen, in screen index order) and the popup
//                  layer (PopupControl with every popup of the catalogue, and its input blocker)
//   Scenes         SceneChanger; SceneGame and SceneDailyPuzzle with their stage controller and
//                  their board frame (shown with their screen)
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Camera;
class Node;
}  // namespace platform

class AdsPlayControl;
class BannerCheck;
class BlockThemeInfos;
class DailyPuzzleChecker;
class DailyPuzzleController;
class GameBlockPool;
class GameController;
class GameManager;
class LevelMark;
class GameModeControl;
class GameServiceMgr;
class PopupControl;
class SceneBase;
class SceneChanger;
class SceneDailyPuzzle;
class SceneGame;
class SceneSelectLevel;
class SceneSelectStage;
class SceneTitle;
class IngameCoinPlus;
class StageTutorials;
class TablePuzzle;
class TableStage;
class TouchChecker;

struct LobbyParts {
    template <class T>
    using H = platform::Handle<T>;

    // The node of the managers; the game manager and the game-service component sit on it.
    H<platform::Node> managerNode;
    H<platform::Node> uiRoot;
    // The screens' layouts live here, the popup layer above them.
    H<platform::Node> screensNode;
    H<PopupControl> popupControl;
    H<SceneChanger> sceneChanger;
    // In screen index order (title, SelectLevel, SelectStage, Game, Option, DailyPuzzle); the
    // same list as sceneChanger->scenes.
    std::array<H<SceneBase>, 6> screens;
    H<SceneTitle> sceneTitle;
    H<SceneSelectLevel> sceneSelectLevel;
    H<SceneSelectStage> sceneSelectStage;
    H<SceneGame> sceneGame;
    H<SceneDailyPuzzle> sceneDailyPuzzle;
    H<platform::Camera> worldCamera;
    // The board's frame and exit on each play screen.
    H<platform::Node> gameBoardFrame, dailyBoardFrame;
    H<TablePuzzle> tablePuzzle;
    H<TableStage> tableStage;
    H<GameBlockPool> gameBlockPool;
    H<BlockThemeInfos> blockThemeInfos;
    H<GameModeControl> gameModeControl;
    H<GameController> gameController;
    H<DailyPuzzleController> dailyPuzzleController;
    H<DailyPuzzleChecker> dailyPuzzleChecker;
    H<AdsPlayControl> adsPlayControl;
    H<BannerCheck> bannerCheck;
    H<GameServiceMgr> gameServiceMgr;
    H<TouchChecker> touchChecker;
    // Set by AttachGameManager.
    H<GameManager> gameManager;
    // The game screen's level mark.
    H<LevelMark> gameLevelMark;
    // The tutorial overlays of the game screen, for the game manager to install.
    std::shared_ptr<StageTutorials> tutorials;
    // The board coins' "+1" labels, between the screens and the popups.
    std::vector<H<IngameCoinPlus>> coinPlusList;

    SceneBase* Screen(Korvo::SceneType type) const;
};

// Builds the main scene in the current engine scene and returns its parts. Registers the popup
// builders of every module first (they are kept), then builds the popup layer from the
// catalogue. Raises platform::layout::LayoutError when a layout lacks a node the code binds.
LobbyParts BuildLobby();

// Registers SceneChanger::LOBBY_SCENE: its builder runs BuildLobby, keeps the parts for
// CurrentLobby and attaches the game manager (AttachGameManager), which starts the game.
void RegisterLobbyScene();
// The parts of the main scene built last. Raises InvalidOperationException before the first.
LobbyParts& CurrentLobby();
bool HasLobby();

// Puts the game manager on the managers' node with its references to the scene's parts and the
// stand-ins of the managers still to come, and installs every interface through which the
// layers below call up. The game manager starts the game at the scene's first frame.
GameManager* AttachGameManager(LobbyParts& parts);
