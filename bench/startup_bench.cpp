// Cost of starting the main scene, in two parts:
//   LoadPuzzleDatabase     reading the shipped puzzles.db into the puzzle table (the local copy
//                          already made, as on every launch after the first);
//   LobbyToFirstTitleFrame building the main scene from its layouts (every screen, every popup
//                          of the catalogue, the managers), starting it with the database
//                          already loaded, and stepping frames at 60 a second until the title is
//                          shown with its switch over, then drawing that frame off-screen at
//                          720 x 1280 with SDL's software renderer.
// Targets in a Release build: <= 50 ms for the database, <= 300 ms for the scene.
//
// Counters:
//   frames   frames stepped until the title was shown
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/lobby_scene.h"
#include "bench/game_state_reset.h"
#include "app/throwaway_data_folder.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/ui_test_engine.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "puzzle/table_puzzle.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_base.h"
#include "screens/scene_changer.h"
#include "screens/screens_seams.h"
#include "storage/encrypted_player_prefs.h"

namespace {

// The game's own data folder for the whole run, with the database copied once.
korvo_app::ThrowawayDataFolder& Folder() {
    static korvo_app::ThrowawayDataFolder folder("startup-bench");
    return folder;
}

using korvo_bench::ResetGameState;

void LoadPuzzleDatabase(benchmark::State& state) {
    Folder();
    platform::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<platform::ui::UiTestEngine>();
        auto* table = platform::Node::Create("Tables")->AddComponent<TablePuzzle>();
        state.ResumeTiming();
        table->Init("puzzles.db", false);
        benchmark::DoNotOptimize(table->SIZE());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void LobbyToFirstTitleFrame(benchmark::State& state) {
    Folder();
    platform::Log::SetConsoleEnabled(false);
    platform::sdl::OffscreenRenderer out(720, 1280);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetGameState();
        auto engine = std::make_unique<platform::ui::UiTestEngine>();
        state.ResumeTiming();

        // The game manager's start-up (at the first frame) loads the puzzle database itself.
        LobbyParts lobby = BuildLobby();
        AttachGameManager(lobby);
        frames = 0;
        while (lobby.sceneChanger->GetCurSceneType() != Korvo::SceneType::title ||
               lobby.popupControl->IsPopupOpening()) {
            engine->Step();
            if (++frames > 600) {
                state.SkipWithError("the title did not show");
                break;
            }
        }
        out.Render();

        state.PauseTiming();
        if (auto* c = lobby.sceneChanger.Get(); c && c->curScene) c->curScene->Exit();
        engine.reset();
        ResetGameState();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

BENCHMARK(LoadPuzzleDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(LobbyToFirstTitleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
