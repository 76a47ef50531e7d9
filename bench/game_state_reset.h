#pragma once
// Puts the process-wide game state back to a fresh start between benchmarks that build the main
// scene: the event bus, the installed seams, the popup builders, the play and global state and
// the store's cached keys.
#include "foundation/eventbus/event_bus.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "screens/popup_catalog.h"
#include "screens/screens_seams.h"
#include "storage/encrypted_player_prefs.h"

namespace korvo_bench {

inline void ResetGameState() {
    Korvo::EventBusSystem::EventBus::Clear();
    ScreensGameManager::Install(nullptr);
    ScreensPlay::Install(nullptr);
    StageGameManager::Install(nullptr);
    PopupBuilders::Clear();
    PlayState::ResetForTesting();
    GlobalData::ResetForTesting();
    EncryptedPlayerPrefs::ResetForTesting();
}

}  // namespace korvo_bench
