/*
 * Builds an isolated world for one test and takes it down again. The constructor prepares what the
 * process shares, such as folders, preferences, the ad client, the network date and the popup
 * builders, and the destructor clears or restores it. BuildScene then creates the nodes and wires
 * their components into the game manager, and StartUp adds the Init calls in order. Both
 * controllers write to one journal and the screens to another, so a test can drive frames with
 * RunFor and then compare the order of steps.
 */
#pragma once
// A small main scene for the game manager's tests: temporary data, asset and preference
// folders with the shipped puzzles.db and tuning, a headless engine with the widget layer, the
// popup layer with the game's popups, six recording screens, the block templates and pool, the
// level and daily controllers (recording the chain steps they are asked for), the stand-ins,
// and the game manager over all of it with its seams installed. Init is left to each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "app/game_manager.h"
#include "app/game_manager_seams.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/device_clock.h"
#include "platform/services/reachability.h"
#include "play/block_theme_infos.h"
#include "play/daily_puzzle_checker.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_block_pool.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/play_components.h"
#include "play/play_state.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "puzzledb/puzzledb_fixture.h"
#include "rewards/bank_attendance_popups.h"
#include "rewards/bank_opener.h"
#include "rewards/ingame_coin_control.h"
#include "rewards/panel_levelup.h"
#include "rewards/panel_move_reward.h"
#include "rewards/offer_popups.h"
#include "rewards/panel_star_reward.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_player_select.h"
#include "rewards/player_get_checker.h"
#include "rewards/panel_subscription_reward.h"
#include "rewards/player_infos.h"
#include "screens/cloud_save_popups.h"
#include "screens/panel_clear.h"
#include "screens/panel_language.h"
#include "screens/panel_review.h"
#include "screens/panel_clear_daily_puzzle.h"
#include "screens/play_popups.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "screens/screens_fixture.h"
#include "services/ads_manager.h"
#include "services/ads_play_control.h"
#include "services/banner_check.h"
#include "screens/review_control.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/user_storage.h"

namespace app_test {

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace fs = std::filesystem;

// The level controller; the chain steps it runs are written into a shared journal.
class RecordingGameController : public GameController {
public:
    // Borrowed, not owned. While it is null the steps still run but nothing is written.
    std::vector<std::string>* journal = nullptr;
    // The name is noted before the base class runs, so the entry precedes whatever the base step
    // or its onEnd adds to the journal.
    void HandleRewardStageClearAct(std::function<void()> onEnd) override {
        Note("reward");
        GameController::HandleRewardStageClearAct(std::move(onEnd));
    }
    void OpenClearPopup(std::function<void()> onEnd) override {
        Note("clearPopup");
        GameController::OpenClearPopup(std::move(onEnd));
    }
    // Replaces the base step altogether: the call is recorded and no result UI is set.
    void SetResultUI() override { Note("result"); }
    void OpenPausePanel() override {
        Note("pause");
        GameController::OpenPausePanel();
    }

private:
    void Note(const char* s) {
        if (journal) journal->push_back(s);
    }
};

// The daily controller; its reward and clear steps only record and go on.
class RecordingDailyController : public DailyPuzzleController {
public:
    std::vector<std::string>* journal = nullptr;
    // The end callback of the last clear popup request. The daily chain stands still until the
    // test calls it, which lets a test look at the state between the popup opening and its end. A
    // second request overwrites a callback that was not called.
    std::function<void()> pendingClearEnd;
    // The base reward step is skipped and onEnd runs before this returns, so the next chain step
    // may already be recorded when the caller gets control back. onEnd must hold a function, since
    // calling an empty std::function throws.
    void HandleRewardStageClearAct(std::function<void()> onEnd) override {
        Note("dailyReward");
        onEnd();
    }
    // Opens no popup and does not call onEnd; it only parks it in pendingClearEnd.
    void OpenClearPopup(std::function<void()> onEnd) override {
        Note("dailyClearPopup");
        pendingClearEnd = std::move(onEnd);
    }
    void SetResultUI() override { Note("dailyResult"); }
    void OpenPausePanel() override {
        Note("dailyPause");
        DailyPuzzleController::OpenPausePanel();
    }

private:
    void Note(const char* s) {
        if (journal) journal->push_back(s);
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    // The folder and environment members are initialised before this body, so the paths used here
    // already exist as values. No scene is made yet, which leaves a test free to change
    // preferences or files before BuildScene or Init.
    GameManagerTest()
        : dataEnv_("KORVO_DATA_DIR", (folder_.path() / "data").string()),
          assetsEnv_("KORVO_ASSETS_DIR", (folder_.path() / "assets").string()),
          layouts_(fs::path(KORVO_SOURCE_DIR) / "assets" / "layouts") {
        fs::create_directories(folder_.path() / "data");
        fs::create_directories(folder_.path() / "assets");
        platform::Log::SetConsoleEnabled(false);
        // The folder switch comes before the first write, so that the value below lands in the
        // temporary preferences and not in those of the machine.
        platform::PlayerPrefs::UseFolder(folder_.path() / "prefs");
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
        PlayComponents::Register();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        PanelClear::ResetCountersForTesting();
        // The database and the tuning are real copies, so a test may change them without touching
        // the source tree. Directories are only linked, so a write through them would reach the
        // shipped files. Other top-level files are not carried over.
        const fs::path shipped = fs::path(KORVO_SOURCE_DIR) / "assets";
        fs::copy_file(shipped / "puzzles.db", PackagedDb());
        fs::copy_file(shipped / "tuning.json", folder_.path() / "assets" / "tuning.json");
        // The rest of the package (layouts, art, texts) as shipped.
        for (const fs::directory_entry& e : fs::directory_iterator(shipped))
            if (e.is_directory()) fs::create_directory_symlink(e.path(), folder_.path() / "assets" / e.path().filename());
        platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork);
        adClient = std::make_shared<platform::SimulatedAdClient>(adstest::PumpedOptions());
        // Install hands back the client that was active, which is kept for the destructor to put
        // back.
        previousAdClient_ = platform::AdClient::Install(adClient);
        NetworkDate::Install(networkDate);
        // The builder table is shared by the process, so it is emptied before this test's popups
        // are registered.
        PopupBuilders::Clear();
        RegisterPlayPopups();
        RegisterPanelClear();
        RegisterPanelClearDailyPuzzle();
        RegisterHintStageRewardPopup();
        RegisterPlayerSelectPopups();
        RegisterPanelLevelup();
        RegisterPanelMoveReward();
        RegisterBankAttendancePopups();
        RegisterCatalogPopups();
        RegisterOfferPopups();
        RegisterStarRewardPopup();
        RegisterCloudSavePopups();
        RegisterLanguagePopup();
        RegisterReviewPopup();
    }

    // This body runs before any member is destroyed, so the engine, the folder and the key
    // override still exist while the shared state is reset.
    ~GameManagerTest() override {
        EventBus::Clear();
        UninstallSeams();
        PopupBuilders::Clear();
        platform::AdClient::Install(previousAdClient_);
        platform::Reachability::SetOverride(std::nullopt);
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    // Builds the scene; the game manager is not initialised.
    void BuildScene() {
        root = platform::Node::Create("UI");
        root->AddComponent<platform::ui::UiRoot>();
        popups = BuildPopupLayer(root);
        platform::Node* screens = platform::Node::Create("Screens", root);
        changer = screens->AddComponent<SceneChanger>();
        // Six screens, 0 to 5. The index is both the position in the scenes list and the SceneType
        // value, so scenes[3] has the type with value 3.
        for (int i = 0; i <= 5; ++i) {
            platform::Node* n = platform::Node::Create("Scene" + std::to_string(i), screens);
            auto* s = n->AddComponent<screens_test::TestScene>();
            s->type = static_cast<SceneType>(i);
            s->journal = &sceneJournal;
            s->uiRoot = platform::Node::Create("UiRoot", n);
            changer->scenes.emplace_back(s);
        }
        platform::Node* managers = platform::Node::Create("GameManager");
        gm = managers->AddComponent<GameManager>();
        gm->bundleVersion = 7;
        gm->sceneChanger = changer;
        gm->popupControl = popups;
        gm->playerInfos = managers->AddComponent<PlayerInfos>();
        themes = managers->AddComponent<BlockThemeInfos>();
        themes->themeInfoList = BlockThemeInfos::PackagedThemes();
        gm->blockThemeInfos = themes;
        gm->playerGetChecker = managers->AddComponent<PlayerGetChecker>();
        pool = platform::Node::Create("Pool")->AddComponent<GameBlockPool>();
        // The pool and both controllers point at the fixture's single layout library.
        pool->layouts = &layouts_;
        gm->gameBlockPool = pool;
        gm->adsPlayControl = managers->AddComponent<AdsPlayControl>();
        controller = platform::Node::Create("Game")->AddComponent<RecordingGameController>();
        controller->layouts = &layouts_;
        controller->journal = &journal;
        gm->gameController = controller;
        daily = platform::Node::Create("Daily")->AddComponent<RecordingDailyController>();
        daily->layouts = &layouts_;
        daily->journal = &journal;
        gm->dailyPuzzleController = daily;
        gm->reviewControl = managers->AddComponent<ReviewControl>();
        gm->dailyPuzzleChecker = managers->AddComponent<DailyPuzzleChecker>();
        gm->bannerCheck = managers->AddComponent<BannerCheck>();
        gm->coinControl = managers->AddComponent<IngameCoinControl>();
        gm->bankOpener = managers->AddComponent<BankOpener>();
        // Comes last, when the manager's references above are filled in.
        InstallGameManagerSeams(*gm);
    }

    // The scene and the start-up, then the controllers' own set-up.
    void StartUp() {
        BuildScene();
        gm->Init();
        controller->Init();
        daily->Init();
    }

    static void UninstallSeams() {
        UninstallGameManagerSeams();
        NetworkDate::Install(nullptr);
    }

    fs::path PackagedDb() const { return folder_.path() / "assets" / "puzzles.db"; }
    fs::path LocalDb() const { return folder_.path() / "data" / "puzzles.db"; }

    // Needs BuildScene first, as popups is null until then.
    bool IsOpen(PopupType type) const { return popups->IsOpen(type); }
    // Frames of 1/60 s until the seconds have passed.
    void RunFor(double seconds) { engine.Steps(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Whether the network date is known, as the test says.
    struct ScriptedNetworkDate : NetworkDate {
        // False at first, so the date counts as unknown until the test sets this.
        bool synchronized = false;
        bool DateSynchronized() override { return synchronized; }
    };

private:
    // Must stay the first member: the two environment overrides below take their paths from it,
    // and members are built in declaration order and destroyed in reverse.
    testing_support::TempFolder folder_;
    puzzledb_test::ScopedEnv dataEnv_;
    puzzledb_test::ScopedEnv assetsEnv_;
    // In force before the constructor body runs, and so before EncryptedPlayerPrefs is reset
    // there.
    platform::ScopedSettingOverride privateKey_{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY,
                                                std::string("GameManagerTestKey0123456789")};
    std::shared_ptr<platform::AdClient> previousAdClient_;

protected:
    platform::ui::UiTestEngine engine;
    // Reads the layouts straight from the source tree, not through the links in the temporary
    // folder.
    platform::layout::LayoutLibrary layouts_;
    // The same object that the constructor installs, so a test can flip synchronized at any point.
    std::shared_ptr<ScriptedNetworkDate> networkDate = std::make_shared<ScriptedNetworkDate>();
    std::shared_ptr<platform::SimulatedAdClient> adClient;
    // This pointer and the component pointers below are null until BuildScene sets them.
    platform::Node* root = nullptr;
    PopupControl* popups = nullptr;
    SceneChanger* changer = nullptr;
    GameManager* gm = nullptr;
    BlockThemeInfos* themes = nullptr;
    GameBlockPool* pool = nullptr;
    RecordingGameController* controller = nullptr;
    RecordingDailyController* daily = nullptr;
    // Shared by both controllers, so level and daily steps appear in the order they were asked
    // for; the daily entries carry the prefix "daily".
    std::vector<std::string> journal;
    // Written by the six screens and kept apart, so that screen entries do not mix with the chain
    // steps.
    std::vector<std::string> sceneJournal;
};

}  // namespace app_test
