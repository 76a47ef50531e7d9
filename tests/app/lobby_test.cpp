// The main scene built from its layouts: every screen at its index, every popup of the catalogue
// built by its module's builder, the managers and board frames in place; the scene loaded by name
// starts on the title (stepped at 1/60 s and with one long stalled frame), the switches to the
// play screens show their boards, and a 720 x 1280 frame draws without missing art (written to
// KORVO_RENDER_OUT when set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/lobby_fixture.h"
#include "app/lobby_scene.h"

#include "app/game_manager.h"
#include "app/game_manager_seams.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_test_engine.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_controller.h"
#include "play/game_mode_control.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "play/tuning.h"
#include "play/block_movement.h"
#include "puzzle/table_puzzle.h"
#include "screens/panel_placeholder.h"
#include "screens/scene_option.h"
#include "screens/panel_language.h"
#include "screens/level_mark.h"
#include "platform/ui/fonts.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "platform/ui/localization.h"
#include "play/engine_settings.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_changer.h"
#include "storage/user_storage.h"
#include "storage/store_seams.h"
#include "app/seam_states.h"
#include "screens/scene_play.h"
#include "screens/scene_title.h"
#include "services/game_service_mgr.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace {

using Korvo::PopupType;
using Korvo::SceneType;

class LobbyTest : public LobbyFixture {
protected:
    // Loads the main scene by name and steps frames of `frame` seconds until `screen` is current
    // and no popup (the transition included) is open; false when it does not get there.
    bool LoadAndReach(SceneType screen, double frame = 1.0 / 60.0) {
        RegisterLobbyScene();
        platform::SceneManager::Load(SceneChanger::LOBBY_SCENE);
        return Reach(screen, frame);
    }
    bool Reach(SceneType screen, double frame = 1.0 / 60.0) {
        for (int i = 0; i < 600; ++i) {
            const LobbyParts& lobby = CurrentLobby();
            if (lobby.sceneChanger->GetCurSceneType() == screen && !lobby.popupControl->IsPopupOpening()) return true;
            engine_.Step(frame);
        }
        return false;
    }
};

TEST_F(LobbyTest, EveryScreenSitsAtItsIndexAndHasItsLayout) {
    const LobbyParts lobby = BuildLobby();
    struct Case {
        SceneType type;
        const char* rootName;  // the screen's UI root
    };
    const Case cases[] = {
        {SceneType::title, "ScreenTitle"},           {SceneType::SelectLevel, "ScreenSelectLevel"},
        {SceneType::SelectStage, "ScreenSelectStage"}, {SceneType::Game, "ScreenGame"},
        {SceneType::Option, "ScreenOption"},           {SceneType::DailyPuzzle, "ScreenDailyPuzzle"},
    };
    ASSERT_EQ(lobby.sceneChanger->scenes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(Korvo::EnumToString(c.type));
        SceneBase* screen = lobby.sceneChanger->scenes[i].Get();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetSceneType(), c.type);
        EXPECT_EQ(lobby.Screen(c.type), screen);
        ASSERT_NE(screen->uiRoot.Get(), nullptr);
        EXPECT_EQ(screen->uiRoot->Name(), c.rootName);
        EXPECT_EQ(screen->uiRoot->Parent(), lobby.screensNode.Get()) << "every screen's layout under Screens";
    }
    EXPECT_EQ(lobby.sceneTitle.Get(), lobby.Screen(SceneType::title));
    // The stage controllers below their screens, bound to the layouts' controls.
    EXPECT_EQ(lobby.gameController->node()->Parent(), lobby.sceneGame->node());
    EXPECT_EQ(lobby.dailyPuzzleController->node()->Parent(), lobby.sceneDailyPuzzle->node());
    EXPECT_NE(lobby.gameController->lblStage.Get(), nullptr);
    EXPECT_NE(lobby.gameController->hintButton.Get(), nullptr);
    EXPECT_EQ(lobby.dailyPuzzleController->moons.size(), 3u);
    EXPECT_NE(lobby.dailyPuzzleController->lblInfo.Get(), nullptr);
    // Each play screen carries its board frame; the camera is the main one.
    EXPECT_EQ(lobby.gameBoardFrame->Parent(), lobby.sceneGame->node());
    EXPECT_EQ(lobby.dailyBoardFrame->Parent(), lobby.sceneDailyPuzzle->node());
    EXPECT_EQ(platform::Camera::Main(), lobby.worldCamera.Get());
    // The managers sit on one node, nothing initialised yet.
    for (platform::Component* c : {static_cast<platform::Component*>(lobby.tablePuzzle.Get()),
                                   static_cast<platform::Component*>(lobby.gameServiceMgr.Get()),
                                   static_cast<platform::Component*>(lobby.gameModeControl.Get())})
        EXPECT_EQ(c->node(), lobby.managerNode.Get());
    EXPECT_FALSE(lobby.tablePuzzle->IsInit());
}

TEST_F(LobbyTest, EveryPopupOfTheCatalogueIsBuiltByItsModule) {
    const LobbyParts lobby = BuildLobby();
    const PopupControl& popups = *lobby.popupControl;
    for (const PopupCatalogEntry& e : PopupCatalog()) {
        SCOPED_TRACE(std::string(e.className));
        PopupBase* popup = popups.GetPopup(e.type);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->node()->Name(), e.className);
    }
    // The popups of the play, clear and reward modules are theirs, not the stand-in.
    for (PopupType t : {PopupType::pause, PopupType::hint, PopupType::clear, PopupType::clearDailyPuzzle,
                        PopupType::retryConfirm, PopupType::notice, PopupType::stageMoveConfirm,
                        PopupType::hintStageReward, PopupType::language, PopupType::Review}) {
        SCOPED_TRACE(Korvo::EnumToString(t));
        EXPECT_TRUE(PopupBuilders::IsRegistered(t));
        EXPECT_EQ(dynamic_cast<PanelPlaceholder*>(popups.GetPopup(t)), nullptr);
    }
}

TEST_F(LobbyTest, TheSceneStartsOnTheTitle) {
    struct Case {
        const char* name;
        double frame;
    };
    // A steady 60 frames a second, and a machine that stalls for half a second a frame.
    for (const Case& c : {Case{"1/60 s", 1.0 / 60.0}, Case{"stalled", 0.5}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadAndReach(SceneType::title, c.frame));
        const LobbyParts& lobby = CurrentLobby();
        EXPECT_EQ(platform::SceneManager::ActiveSceneName(), SceneChanger::LOBBY_SCENE);
        for (int i = 0; i <= 5; ++i) {
            SceneBase* s = lobby.sceneChanger->scenes[static_cast<std::size_t>(i)].Get();
            EXPECT_EQ(s->uiRoot->ActiveInHierarchy(), i == 0) << Korvo::EnumToString(s->GetSceneType());
        }
        EXPECT_TRUE(lobby.sceneTitle->IsEntered());
        // The game manager carries this build's data version and level thresholds, and stored
        // the version once started.
        EXPECT_EQ(lobby.gameManager->bundleVersion, Tuning::Current().BundleVersion());
        EXPECT_EQ(lobby.gameManager->starCountForLevelup, Tuning::Current().StarCountForLevelup());
        EXPECT_EQ(UserStorage::BundleVersion(), Tuning::Current().BundleVersion());
        // The popups are set up and hidden.
        for (const PopupCatalogEntry& e : PopupCatalog())
            EXPECT_FALSE(lobby.popupControl->GetPopup(e.type)->node()->ActiveSelf()) << e.className;
        lobby.sceneTitle->Exit();
    }
}

// Once the game has started, every interface through which a lower layer calls up is installed;
// only the named stand-ins of the rewards to come stay quiet.
TEST_F(LobbyTest, AfterStartUpEveryCallUpIsInstalledButTheStandIns) {
    UninstallGameManagerSeams();
    ASSERT_TRUE(LoadAndReach(SceneType::title));
    for (const auto& [name, installed] : app_test::GameManagerSeamStates()) EXPECT_TRUE(installed) << name;
    EXPECT_TRUE(StageLevelMark::IsInstalled());
    EXPECT_TRUE(StageTutorials::IsInstalled());
    EXPECT_TRUE(PlayerStoreStageTable::IsInstalled());
    EXPECT_TRUE(PlayerStoreGameServices::IsInstalled());
    EXPECT_TRUE(BlockTouchRouter::IsInstalled());
    for (const auto& [name, installed] : app_test::StandInSeamStates()) EXPECT_FALSE(installed) << name;
    CurrentLobby().sceneTitle->Exit();
}

TEST_F(LobbyTest, ThePlayScreensShowTheirBoardsAndGoBack) {
    ASSERT_TRUE(LoadAndReach(SceneType::title));
    LobbyParts& lobby = CurrentLobby();
    EXPECT_FALSE(lobby.gameBoardFrame->ActiveInHierarchy());
    GlobalData::SetCurStageType(Korvo::ModeType::beginner);
    lobby.sceneChanger->ChangeToGame(3);
    ASSERT_TRUE(Reach(SceneType::Game));
    EXPECT_TRUE(lobby.gameBoardFrame->ActiveInHierarchy());
    EXPECT_FALSE(lobby.dailyBoardFrame->ActiveInHierarchy());
    EXPECT_EQ(lobby.gameController->lblStage->Text(), "3");
    ASSERT_FALSE(PlayState::Shared().gameObjs.empty());
    EXPECT_TRUE(PlayState::Shared().gameObjs[0]->ActiveInHierarchy()) << "no player block on the board";

    lobby.sceneChanger->ChangeToDailyPuzzle();
    ASSERT_TRUE(Reach(SceneType::DailyPuzzle));
    EXPECT_FALSE(lobby.gameBoardFrame->ActiveInHierarchy());
    EXPECT_TRUE(lobby.dailyBoardFrame->ActiveInHierarchy());
    EXPECT_EQ(lobby.dailyPuzzleController->lblInfo->Text(), "1/3");

    // The options screen's back button leads where the screen's back key would.
    lobby.sceneChanger->ChangeTo(SceneType::Option);
    ASSERT_TRUE(Reach(SceneType::Option));
    static_cast<SceneOption*>(lobby.Screen(SceneType::Option))->OnClick_Prev();
    EXPECT_TRUE(Reach(SceneType::title));
}

TEST_F(LobbyTest, ALanguageChosenThroughTheLanguagePopupReachesTheShownTextsAndTheFonts) {
    ASSERT_TRUE(LoadAndReach(SceneType::title));
    LobbyParts& lobby = CurrentLobby();
    ASSERT_TRUE(platform::ui::Localization::HasLanguage("de"));
    platform::ui::Label* mode = lobby.sceneTitle->playButton->levelMark->GetComponent<LevelMark>()->lblMode.Get();
    ASSERT_NE(mode, nullptr);
    const std::string english = mode->Text();
    UserStorage::SetLanguage("en");

    lobby.sceneChanger->ChangeTo(SceneType::Option);
    ASSERT_TRUE(Reach(SceneType::Option));
    auto* option = static_cast<SceneOption*>(lobby.Screen(SceneType::Option));
    option->btnLanguage->Click();
    auto* popup = dynamic_cast<PanelLanguage*>(lobby.popupControl->GetOpeningPopup(PopupType::language));
    ASSERT_NE(popup, nullptr);
    popup->btnLanguageList[1]->btnLanguage->Click();  // Deutsch
    EXPECT_EQ(UserStorage::Language(), "de");
    EXPECT_EQ(platform::ui::Fonts::Resolve("Header"), G::GetLanguageFonts("de").header);
    auto* title = option->uiRoot->FindChild("Top")->FindChild("LblTitle")->GetComponent<platform::ui::Label>();
    EXPECT_EQ(title->Text(), platform::ui::Localization::Get("@UI_SCREEN_OPTION"));
    EXPECT_NE(title->Text(), "Options");

    // A text a screen built from localized parts follows as well, even while it is shown.
    popup->btnClose->Click();
    option->OnClick_Prev();
    ASSERT_TRUE(Reach(SceneType::title));
    const std::string german = mode->Text();
    EXPECT_NE(german, english);
    popup = nullptr;
    UserStorage::SetLanguage("ja");
    G::SetupFonts("ja");
    EXPECT_NE(mode->Text(), german);
    EXPECT_NE(mode->Text(), english);
    EXPECT_EQ(platform::ui::Fonts::Resolve("Normal"), "Fonts/Local/Font_Normal_ja");
    UserStorage::SetLanguage("en");
}

TEST_F(LobbyTest, AFrameDrawsWithoutMissingArt) {
    ASSERT_TRUE(LoadAndReach(SceneType::title));
    LobbyParts& lobby = CurrentLobby();
    platform::sdl::OffscreenRenderer out(
        720, 1280, platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    const char* dir = std::getenv("KORVO_RENDER_OUT");
    struct Case {
        SceneType screen;
        const char* file;
    };
    for (const Case& c : {Case{SceneType::title, "lobby_title.png"}, Case{SceneType::Game, "lobby_game.png"},
                          Case{SceneType::SelectLevel, "lobby_select_level.png"},
                          Case{SceneType::DailyPuzzle, "lobby_daily.png"}, Case{SceneType::Option, "lobby_option.png"}}) {
        SCOPED_TRACE(c.file);
        if (c.screen == SceneType::Game) {
            GlobalData::SetCurStageType(Korvo::ModeType::beginner);
            lobby.sceneChanger->ChangeToGame(3);
        } else if (c.screen != SceneType::title) {
            lobby.sceneChanger->ChangeTo(c.screen);
        }
        ASSERT_TRUE(Reach(c.screen));
        engine_.Step();
        out.Render();
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        // The board frame is drawn with the play screens only.
        bool frameDrawn = false;
        for (const platform::SpriteDraw& d : platform::VisibleSprites())
            frameDrawn = frameDrawn || (d.node->Parent() && d.node->Parent()->Name() == "Board");
        EXPECT_EQ(frameDrawn, c.screen == SceneType::Game || c.screen == SceneType::DailyPuzzle);
        if (dir && *dir) out.SavePng(std::filesystem::path(dir) / c.file);
    }
}

}  // namespace
