#include "app/lobby_scene.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/board_frame.h"
#include "app/scene_placeholder.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/scene_manager.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/errors.h"
#include "platform/ui/ui.h"
#include "play/block_theme_infos.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_block_pool.h"
#include "play/game_controller.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "play/play_components.h"
#include "play/play_screen_binding.h"
#include "play/stage_seams.h"
#include "play/touch_checker.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/panel_clear.h"
#include "screens/panel_clear_daily_puzzle.h"
#include "screens/play_popups.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "screens/scene_play.h"
#include "screens/scene_select_level.h"
#include "screens/scene_select_stage.h"
#include "screens/scene_title.h"
#include "screens/screens_seams.h"
#include "screens/tutorials.h"
#include "services/ads_play_control.h"
#include "services/banner_check.h"
#include "services/game_service_mgr.h"

using Korvo::SceneType;
using platform::Node;
using platform::layout::LayoutInstance;
using platform::layout::LayoutLibrary;

SceneBase* LobbyParts::Screen(SceneType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(screens.size()) ? screens[static_cast<std::size_t>(i)].Get() : nullptr;
}

namespace {

std::optional<LobbyParts>& Lobby() {
    static std::optional<LobbyParts> lobby;
    return lobby;
}

// Every module's popup builders, before the popup layer is built from the catalogue.
void RegisterPopupBuilders() {
    RegisterPlayPopups();
    RegisterPanelClear();
    RegisterPanelClearDailyPuzzle();
}

// A play screen: its layout under the screens node, its SceneBase on a world node "Scene..."
// under scenesNode holding the stage controller and the board frame, both shown with the screen.
template <class Scene, class Controller>
LayoutInstance BuildPlayScreen(const char* layout, const char* sceneName, Node* screensNode, Node* scenesNode,
                               platform::Handle<Scene>& scene, platform::Handle<Controller>& controller,
                               platform::Handle<Node>& frame) {
    LayoutInstance screen = LayoutLibrary::Packaged().Instantiate(layout, screensNode);
    Node* sceneNode = Node::Create(sceneName, scenesNode);
    auto* s = sceneNode->AddComponent<Scene>();
    s->uiRoot = screen.Root();
    scene = s;
    auto* c = Node::Create("GameController", sceneNode)->AddComponent<Controller>();
    controller = c;
    frame = korvo_app::BuildBoardFrame(sceneNode, c->boxSize / 100.0f, c->LeftTopPos);
    return screen;
}

// Starts the scene once every part of it exists and has been created: the engine runs it at the
// scene's first update.
class LobbyStarter : public platform::Component {
protected:
    void OnStart() override {
        if (Lobby()) StartLobby(*Lobby());
    }
};

}  // namespace

LobbyParts BuildLobby() {
    LobbyParts p;
    PlayComponents::Register();
    RegisterPopupBuilders();

    // The managers.
    Node* managers = Node::Create("GameManager");
    p.managerNode = managers;
    p.tablePuzzle = managers->AddComponent<TablePuzzle>();
    p.tableStage = managers->AddComponent<TableStage>();
    auto* themes = managers->AddComponent<BlockThemeInfos>();
    themes->themeInfoList = BlockThemeInfos::PackagedThemes();
    p.blockThemeInfos = themes;
    auto* modes = managers->AddComponent<GameModeControl>();
    modes->LoadModeInfos(Tuning::Current());
    p.gameModeControl = modes;
    p.dailyPuzzleChecker = managers->AddComponent<DailyPuzzleChecker>();
    p.adsPlayControl = managers->AddComponent<AdsPlayControl>();
    p.bannerCheck = managers->AddComponent<BannerCheck>();
    p.gameServiceMgr = managers->AddComponent<GameServiceMgr>();
    p.touchChecker = managers->AddComponent<TouchChecker>();
    p.gameBlockPool = Node::Create("GameBlockPool", managers)->AddComponent<GameBlockPool>();

    p.worldCamera = korvo_app::BuildWorldCamera(nullptr);

    // The user interface: the screens in index order, then the popup layer above them.
    Node* ui = Node::Create("UI");
    ui->AddComponent<platform::ui::UiRoot>();
    p.uiRoot = ui;
    Node* screensNode = Node::Create("Screens", ui);
    p.screensNode = screensNode;
    Node* scenesNode = Node::Create("Scenes");
    auto* changer = scenesNode->AddComponent<SceneChanger>();
    p.sceneChanger = changer;

    p.sceneTitle = BindTitleScreen(LayoutLibrary::Packaged().Instantiate("screen_title", screensNode));
    p.sceneSelectLevel =
        BindSelectLevelScreen(LayoutLibrary::Packaged().Instantiate("screen_select_level", screensNode));
    p.sceneSelectStage =
        BindSelectStageScreen(LayoutLibrary::Packaged().Instantiate("screen_select_stage", screensNode));
    const LayoutInstance game = BuildPlayScreen("screen_game", "SceneGame", screensNode, scenesNode, p.sceneGame,
                                                p.gameController, p.gameBoardFrame);
    PlayScreenBinding::BindLevelScreen(*p.gameController, game);
    p.tutorials = BuildTutorials(game.Root());
    PlayScreenBinding::BindModeRows(*modes, game);
    ScenePlaceholder* option =
        BuildPlaceholderScreen(screensNode, SceneType::Option, "@UI_SCREEN_OPTION", SceneType::title);
    const LayoutInstance daily = BuildPlayScreen("screen_daily_puzzle", "SceneDailyPuzzle", screensNode, scenesNode,
                                                 p.sceneDailyPuzzle, p.dailyPuzzleController, p.dailyBoardFrame);
    PlayScreenBinding::BindDailyScreen(*p.dailyPuzzleController, daily);
    PlayScreenBinding::BindModeRows(*modes, daily);

    p.screens = {platform::Handle<SceneBase>(p.sceneTitle.Get()), platform::Handle<SceneBase>(p.sceneSelectLevel.Get()),
                 platform::Handle<SceneBase>(p.sceneSelectStage.Get()), platform::Handle<SceneBase>(p.sceneGame.Get()),
                 platform::Handle<SceneBase>(option),           platform::Handle<SceneBase>(p.sceneDailyPuzzle.Get())};
    changer->scenes.assign(p.screens.begin(), p.screens.end());

    p.popupControl = BuildPopupLayer(ui);
    return p;
}

void RegisterLobbyScene() {
    platform::SceneManager::Register(SceneChanger::LOBBY_SCENE, [] {
        Lobby() = BuildLobby();
        Lobby()->managerNode->AddComponent<LobbyStarter>();
    });
}

LobbyParts& CurrentLobby() {
    if (!Lobby()) throw platform::InvalidOperationException("the main scene has not been built");
    return *Lobby();
}

bool HasLobby() { return Lobby().has_value(); }

// ---------------------------------------------------------------------------------------------
// START-UP OF THE MAIN SCENE, until the game manager takes it over: everything from here to the
// end of the file goes when the game manager's start-up replaces StartLobby's body.

namespace {

// The screens' facade: popups and switches forward to the scene's popup stack and screen
// changer; the pause popup is the current play screen's controller's.
class LobbyScreensFacade final : public ScreensFacade {
public:
    explicit LobbyScreensFacade(const LobbyParts& p)
        : ScreensFacade(p.popupControl.Get(), p.sceneChanger.Get()), parts_(p) {}
    void OpenPausePanel() override {
        if (GetCurSceneType() == SceneType::DailyPuzzle) {
            if (auto* c = parts_.dailyPuzzleController.Get()) c->OpenPausePanel();
        } else if (auto* c = parts_.gameController.Get()) {
            c->OpenPausePanel();
        }
    }
    void ClearBlocks() override {
        if (auto* pool = parts_.gameBlockPool.Get()) pool->Clear();
    }
    void ClearCoins() override {}

private:
    LobbyParts parts_;
};

// The play screens' controllers and the board's touch router.
class LobbyScreensPlay final : public ScreensPlay {
public:
    explicit LobbyScreensPlay(const LobbyParts& p) : parts_(p) {}
    void InitController(SceneType screen, Node*) override {
        if (auto* c = Controller(screen)) c->Init();
    }
    void EnterController(SceneType screen) override {
        if (auto* c = Controller(screen)) c->Enter();
    }
    void ExitController(SceneType screen) override {
        if (auto* c = Controller(screen)) c->Exit();
    }
    void SetBoardTouch(bool on) override {
        if (auto* t = parts_.touchChecker.Get()) t->SetActive(on);
    }

private:
    GameControllerBase* Controller(SceneType screen) const {
        if (screen == SceneType::Game) return parts_.gameController.Get();
        if (screen == SceneType::DailyPuzzle) return parts_.dailyPuzzleController.Get();
        return nullptr;
    }
    LobbyParts parts_;
};

// The stage controllers' facade: pooled blocks, the popup stack, the mode table's labels.
class LobbyStageManager final : public StageGameManager {
public:
    explicit LobbyStageManager(const LobbyParts& p) : parts_(p) {}
    Node* GetPlayerBlock() override { return Pool().GetPlayerBlock(); }
    Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation o, Korvo::BlockType t,
                   std::int32_t length) override {
        if (t == Korvo::BlockType::obstacleFixed)
            return Pool().GetObstacleFixedBlock(parts_.gameModeControl->GetObstacleFixedType(mode));
        return Pool().GetBlock(o, t, length);
    }
    Node* GetHintBlock(std::int32_t length) override {
        return length == 2 ? Pool().GetHintBlock_2() : Pool().GetHintBlock_3();
    }
    void ClearBlocks() override { Pool().Clear(); }
    void OpenBlock() override { parts_.popupControl->OpenBlock(); }
    void CloseBlock() override { parts_.popupControl->CloseBlock(); }
    platform::ui::Label* GetLabel_CurMove() override { return parts_.gameModeControl->GetLabel_CurMove(); }
    platform::ui::Label* GetLabel_BestMove() override { return parts_.gameModeControl->GetLabel_BestMove(); }
    std::string GetModeName(Korvo::ModeType mode) override { return parts_.gameModeControl->GetModeName(mode); }
    Korvo::PopupType TopPopupType() override { return parts_.popupControl->GetTopPopupType(); }
    bool OpenPopup(Korvo::PopupType type, std::function<void()> onClose) override {
        return parts_.popupControl->Open(type, std::move(onClose)) != nullptr;
    }
    void ClosePopup(Korvo::PopupType type, bool withTween) override { parts_.popupControl->Close(type, withTween); }
    void RegistAdsCallbacks(bool) override {}
    void ChangeTo(SceneType scene) override { parts_.sceneChanger->ChangeTo(scene); }

private:
    GameBlockPool& Pool() const { return *parts_.gameBlockPool; }
    LobbyParts parts_;
};

}  // namespace

void StartLobby(LobbyParts& p) {
    ScreensGameManager::Install(std::make_shared<LobbyScreensFacade>(p));
    ScreensPlay::Install(std::make_shared<LobbyScreensPlay>(p));
    StageGameManager::Install(std::make_shared<LobbyStageManager>(p));

    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_001);
    p.tablePuzzle->Init("puzzles.db", false);
    p.tableStage->Set();
    p.popupControl->Init();
    p.blockThemeInfos->Init();
    p.gameBlockPool->Init(GlobalData::BlockTheme());
    p.sceneChanger->Init();
    p.dailyPuzzleChecker->Init();
    p.bannerCheck->Init();
    p.gameModeControl->Init();
    p.sceneChanger->ChangeTo(SceneType::title);
}
