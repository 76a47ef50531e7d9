#pragma once
// A test that loads the real main scene: its own data and preference folders, the play state
// reset before, and after the test the current screen left and every installed seam and store
// state taken down again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/lobby_scene.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/ui/ui_test_engine.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "screens/popup_catalog.h"
#include "screens/scene_base.h"
#include "screens/scene_changer.h"
#include "screens/screens_seams.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

class LobbyFixture : public ::testing::Test {
protected:
    testing_support::TempFolder folder;
    platform::ui::UiTestEngine engine_;

    LobbyFixture() {
        platform::Log::SetConsoleEnabled(false);
        ::setenv("KORVO_DATA_DIR", (folder.path() / "data").c_str(), 1);
        platform::PlayerPrefs::UseFolder(folder.path() / "prefs");
        EncryptedPlayerPrefs::ResetForTesting();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        PopupBuilders::Clear();
    }
    ~LobbyFixture() override {
        if (HasLobby()) {
            LobbyParts& lobby = CurrentLobby();
            if (auto* c = lobby.sceneChanger.Get(); c && c->curScene) c->curScene->Exit();
        }
        Korvo::EventBusSystem::EventBus::Clear();
        ScreensGameManager::Install(nullptr);
        ScreensPlay::Install(nullptr);
        StageGameManager::Install(nullptr);
        PopupBuilders::Clear();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        ::unsetenv("KORVO_DATA_DIR");
    }
};
