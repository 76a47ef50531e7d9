/*
 * Builds the main scene in code and wires the game manager to it. BuildLobby creates the managers,
 * the camera, the screens and the popup layer, and collects handles to them in a LobbyParts.
 * AttachGameManager then copies those handles into a new GameManager and installs the interfaces
 * that forward to it, so it has to run second. RegisterLobbyScene ties both steps to the loading
 * of the scene and keeps the parts in one file-local slot, which CurrentLobby and HasLobby read.
 */
#include "app/lobby_scene.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/board_frame.h"
#include "app/game_manager.h"
#include "app/game_manager_seams.h"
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
#include "rewards/bank_attendance_popups.h"
#include "rewards/bank_opener.h"
#include "rewards/ingame_coin_control.h"
#include "rewards/panel_levelup.h"
#include "rewards/panel_move_reward.h"
#include "rewards/offer_popups.h"
#include "rewards/ingame_reward_ad_button.h"
#include "rewards/panel_star_reward.h"
#include "rewards/player_get_checker.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_player_select.h"
#include "rewards/panel_subscription_reward.h"
#include "rewards/player_infos.h"
#include "screens/cloud_save_popups.h"
#include "screens/level_mark.h"
#include "screens/review_control.h"
#include "services/sound_trigger_play.h"
#include "puzzle/table_stage.h"
#include "screens/panel_clear.h"
#include "screens/panel_language.h"
#include "screens/panel_review.h"
#include "screens/panel_clear_daily_puzzle.h"
#include "screens/play_popups.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "screens/scene_play.h"
#include "screens/scene_select_level.h"
#include "screens/scene_select_stage.h"
#include "screens/scene_title.h"
#include "screens/scene_option.h"
#include "screens/screens_seams.h"
#include "screens/tutorials.h"
#include "services/ads_play_control.h"
#include "services/banner_check.h"
#include "services/clock_test_view.h"
#include "services/game_service_mgr.h"

using Korvo::SceneType;
using platform::Node;
using platform::layout::LayoutInstance;
using platform::layout::LayoutLibrary;

// The enum value is used directly as an index into the list BuildLobby fills, so 3 gives the game
// screen. Values outside the list, such as -1 or 6 with its six screens, give null, as does a
// screen that has been destroyed.
SceneBase* LobbyParts::Screen(SceneType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(screens.size()) ? screens[static_cast<std::size_t>(i)].Get() : nullptr;
}

namespace {

// A static inside the function is created on first use, so it does not depend on the start-up
// order of other files. It stays empty until the scene is first built.
std::optional<LobbyParts>& Lobby() {
    static std::optional<LobbyParts> lobby;
    return lobby;
}

// Every module's popup builders, before the popup layer is built from the catalogue.
void RegisterPopupBuilders() {
    // A module left out of this list has no builder when BuildPopupLayer runs, so a new popup
    // module needs its line here.
    RegisterPlayPopups();
    RegisterPanelClear();
    RegisterPanelClearDailyPuzzle();
    RegisterHintStageRewardPopup();  // the first-clear reward, which credits what it shows
    RegisterPlayerSelectPopups();
    RegisterPanelLevelup();
    RegisterPanelMoveReward();
    RegisterBankAttendancePopups();
    RegisterCatalogPopups();  // the character announcement and the daily gift
    RegisterOfferPopups();  // the shop, the mode unlock and its confirmation
    RegisterStarRewardPopup();
    RegisterCloudSavePopups();  // the cloud save choice and its confirmations
    RegisterLanguagePopup();  // the options screen's language choice
    RegisterReviewPopup();
}

// A play screen: its layout under the screens node, its SceneBase on a world node "Scene..."
// under scenesNode holding the stage controller and the board frame, both shown with the screen.
template <class Scene, class Controller>
LayoutInstance BuildPlayScreen(const char* layout, const char* sceneName, Node* screensNode, Node* scenesNode,
                               platform::Handle<Scene>& scene, platform::Handle<Controller>& controller,
                               platform::Handle<Node>& frame) {
    // The layout comes first because the scene component needs its root. The interface part and
    // the world part live in separate trees, and uiRoot is the link from the scene to its layout.
    LayoutInstance screen = LayoutLibrary::Packaged().Instantiate(layout, screensNode);
    Node* sceneNode = Node::Create(sceneName, scenesNode);
    auto* s = sceneNode->AddComponent<Scene>();
    s->uiRoot = screen.Root();
    scene = s;
    // The controller has to exist before the frame, which takes its cell size and corner from it.
    // They are read once, here, so the frame matches the values the controller is created with.
    auto* c = Node::Create("GameController", sceneNode)->AddComponent<Controller>();
    controller = c;
    // Dividing by 100.0f keeps the fraction: a boxSize of 64 reaches the frame as 0.64.
    frame = korvo_app::BuildBoardFrame(sceneNode, c->boxSize / 100.0f, c->LeftTopPos);
    return screen;
}

}  // namespace

// Creates everything except the game manager, which AttachGameManager adds to managerNode
// afterwards. Code running in here must not count on the game manager or on CurrentLobby for the
// scene being built.
LobbyParts BuildLobby() {
    LobbyParts p;
    // Registration precedes all building, so the component types and popup builders are known by
    // the time layouts are instantiated and the popup layer is made.
    PlayComponents::Register();
    SoundTriggerPlay::RegisterComponent();
    RegisterPopupBuilders();

    // The managers.
    Node* managers = Node::Create("GameManager");
    p.managerNode = managers;
    p.tablePuzzle = managers->AddComponent<TablePuzzle>();
    p.tableStage = managers->AddComponent<TableStage>();
    auto* themes = managers->AddComponent<BlockThemeInfos>();
    // The theme list and the mode data are filled in here, before the play layouts are built and
    // their mode rows bound to the mode control.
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

    // The order of these blocks sets the order of the screens under their common parent. It
    // follows the index order of the list below, which is why the option screen is built between
    // the two play screens.
    p.sceneTitle = BindTitleScreen(LayoutLibrary::Packaged().Instantiate("screen_title", screensNode));
    p.sceneSelectLevel =
        BindSelectLevelScreen(LayoutLibrary::Packaged().Instantiate("screen_select_level", screensNode));
    p.sceneSelectStage =
        BindSelectStageScreen(LayoutLibrary::Packaged().Instantiate("screen_select_stage", screensNode));
    // Fills the scene, controller and frame handles through its reference parameters. The bindings
    // that follow dereference the controller, so they cannot move above this call.
    const LayoutInstance game = BuildPlayScreen("screen_game", "SceneGame", screensNode, scenesNode, p.sceneGame,
                                                p.gameController, p.gameBoardFrame);
    PlayScreenBinding::BindLevelScreen(*p.gameController, game);
    p.tutorials = BuildTutorials(game.Root());
    p.gameLevelMark = BindLevelMark(game.Get<Node>("Top/LevelMark"));
    // The layout has to contain this node, because the bound button is used straight away.
    BindInGameRewardAdButton(game.Get<Node>("InGameReward"))->Init();
    // One mode control serves both play screens, so its rows are bound once for this layout and
    // once more for the daily one.
    PlayScreenBinding::BindModeRows(*modes, game);
    SceneOption* option = BindOptionScreen(LayoutLibrary::Packaged().Instantiate("screen_option", screensNode));
    const LayoutInstance daily = BuildPlayScreen("screen_daily_puzzle", "SceneDailyPuzzle", screensNode, scenesNode,
                                                 p.sceneDailyPuzzle, p.dailyPuzzleController, p.dailyBoardFrame);
    PlayScreenBinding::BindDailyScreen(*p.dailyPuzzleController, daily);
    PlayScreenBinding::BindModeRows(*modes, daily);

    // The position in this list is the screen's SceneType value, and LobbyParts::Screen relies on
    // it. Swapping two entries would open the wrong screen without any error.
    p.screens = {platform::Handle<SceneBase>(p.sceneTitle.Get()), platform::Handle<SceneBase>(p.sceneSelectLevel.Get()),
                 platform::Handle<SceneBase>(p.sceneSelectStage.Get()), platform::Handle<SceneBase>(p.sceneGame.Get()),
                 platform::Handle<SceneBase>(option),           platform::Handle<SceneBase>(p.sceneDailyPuzzle.Get())};
    // The changer gets the same handles in the same order, so an index means the same screen in
    // both places.
    changer->scenes.assign(p.screens.begin(), p.screens.end());

    // Added after the screens and before the popup layer, so the coins lie between the two.
    // AttachGameManager later hands the list to the coin control.
    p.coinPlusList = BuildCoinPlusPool(Node::Create("CoinPlusPool", ui), IngameCoinControl::COIN_MAX);
    p.popupControl = BuildPopupLayer(ui);
    BuildClockTestView(ui);  // debug builds only
    return p;
}

void RegisterLobbyScene() {
    platform::SceneManager::Register(SceneChanger::LOBBY_SCENE, [] {
        // This runs when the scene is loaded, not when it is registered. The parts are stored
        // first and attached in place, so the gameManager handle is written to the stored copy
        // that CurrentLobby returns.
        Lobby() = BuildLobby();
        AttachGameManager(*Lobby());
    });
}

LobbyParts& CurrentLobby() {
    // Asking too early is a programming error and throws. Code that may run before the scene is
    // built should ask HasLobby first.
    if (!Lobby()) throw platform::InvalidOperationException("the main scene has not been built");
    return *Lobby();
}

// Nothing here empties the slot again, so true means that a lobby has been built, not that its
// nodes are still alive.
bool HasLobby() { return Lobby().has_value(); }

// Needs parts from BuildLobby whose manager node is still alive. The new component sits on the
// same node as the other managers.
GameManager* AttachGameManager(LobbyParts& p) {
    Node* managers = p.managerNode.Get();
    auto* gm = managers->AddComponent<GameManager>();
    // The scene values: this build's data version and the stars that open each level.
    gm->bundleVersion = Tuning::Current().BundleVersion();
    gm->starCountForLevelup = Tuning::Current().StarCountForLevelup();
    // These are handles, so the game manager does not own the parts and sees an empty handle once
    // one of them is destroyed.
    gm->sceneChanger = p.sceneChanger;
    gm->popupControl = p.popupControl;
    gm->blockThemeInfos = p.blockThemeInfos;
    gm->gameBlockPool = p.gameBlockPool;
    gm->adsPlayControl = p.adsPlayControl;
    gm->gameController = p.gameController;
    gm->dailyPuzzleController = p.dailyPuzzleController;
    gm->dailyPuzzleChecker = p.dailyPuzzleChecker;
    gm->bannerCheck = p.bannerCheck;
    gm->gameModeControl = p.gameModeControl;
    // These components are created here rather than in BuildLobby, so they exist only once a game
    // manager is attached.
    gm->playerInfos = managers->AddComponent<PlayerInfos>();
    gm->playerGetChecker = managers->AddComponent<PlayerGetChecker>();
    gm->reviewControl = managers->AddComponent<ReviewControl>();
    gm->coinControl = managers->AddComponent<IngameCoinControl>();
    // The coin control works with the pool built under the interface node, which it receives here.
    gm->coinControl->coinPlusList = p.coinPlusList;
    gm->bankOpener = managers->AddComponent<BankOpener>();
    // Recorded before the interfaces are installed, so the parts are complete when the first
    // forwarded call can arrive.
    p.gameManager = gm;
    // Every interface through which the layers below call up, before the scene's first frame.
    InstallGameManagerSeams(*gm);
    // Tutorials and level mark are bound from the game layout and may be absent. In that case
    // nothing is installed for them and the interface keeps what it had.
    if (p.tutorials) StageTutorials::Install(p.tutorials);
    // The installed object is shared with the interface and holds the mark through a handle, so it
    // does not keep the mark alive.
    if (p.gameLevelMark) StageLevelMark::Install(std::make_shared<GameScreenLevelMark>(p.gameLevelMark.Get()));
    return gm;
}
