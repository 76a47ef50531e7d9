// Cost of one frame of each screen and popup of the main scene, reached as a player reaches it
// (korvo_app::ScreenShot: the scene loaded and started, the title shown, the switch to the
// screen; the pause and clear popups over a played beginner 1). A screen is measured in its
// steady frames (the level selection on each of its tabs); a popup while its opening tweens
// run: when they are over the popup is closed without tween and opened again (outside the
// timing). Measured headless (update only) and updated and drawn off-screen with SDL's software
// renderer at 720 x 1280. Targets: <= 1 ms update, <= 4 ms update and draw, in a Release build.
//
// Counters:
//   reopens   the openings the measured frames went through (popups)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/lobby_scene.h"
#include "bench/game_state_reset.h"
#include "app/screen_shot.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/ui/ui_tween.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_base.h"
#include "screens/scene_changer.h"
#include "screens/scene_select_level.h"
#include "screens/screens_seams.h"
#include "screens/shared_controls.h"
#include "storage/encrypted_player_prefs.h"

namespace {

using Korvo::PopupType;

struct Case {
    const char* name;
    const char* screen;  // the ScreenShot screen it is measured on
    PopupType popup = PopupType::none;
    int tab = -1;  // level selection: the tab shown
};

const Case kCases[] = {
    {"title", "title"},
    {"select_level_levels", "select-level", PopupType::none, SceneSelectLevel::kTabLevel},
    {"select_level_themes", "select-level", PopupType::none, SceneSelectLevel::kTabTheme},
    {"select_level_hard", "select-level", PopupType::none, SceneSelectLevel::kTabHard},
    {"select_stage", "select-stage"},
    {"game", "game"},
    {"daily", "daily"},
    {"pause", "pause", PopupType::pause},
    {"retry_confirm", "game", PopupType::retryConfirm},
    {"hint", "game", PopupType::hint},
    {"tutorial_stage_enter", "game", PopupType::tutorialStageEnter},
    {"reward_stage_enter", "game", PopupType::rewardStageEnter},
    {"stage_move_confirm", "game", PopupType::stageMoveConfirm},
    {"stage_all_clear", "game", PopupType::StageAllClear},
    {"daily_puzzle_enter", "title", PopupType::dailyPuzzleEnter},
    {"pause_daily", "daily", PopupType::pauseDailyPuzzle},
    {"notice", "title", PopupType::notice},
    {"lock_level_info", "select-level", PopupType::lockLevelInfo},
    {"exit_game", "title", PopupType::exitGame},
    {"credit", "title", PopupType::credit},
    {"solve", "game", PopupType::solve},
    {"clear", "clear", PopupType::clear},
    {"clear_daily", "daily", PopupType::clearDailyPuzzle},
    {"reward", "title", PopupType::hintStageReward},
};

using korvo_bench::ResetGameState;

class ScreenFrame {
public:
    ScreenFrame(benchmark::State& state, const Case& c) : case_(c) {
        platform::Log::SetConsoleEnabled(false);
        platform::Screen::SetSize(720, 1280);
        ResetGameState();
        engine_ = std::make_unique<platform::ui::UiTestEngine>();
        shot_ = std::make_unique<korvo_app::ScreenShot>(c.screen, Korvo::ModeType::beginner, 1);
        try {
            shot_->Show([this] { engine_->Step(); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        LobbyParts& lobby = CurrentLobby();
        if (c.tab >= 0) {
            lobby.sceneSelectLevel->tabView->Click_Tab(c.tab);
            engine_->Steps(30);
        }
        if (c.popup != PopupType::none) {
            popup_ = lobby.popupControl->GetPopup(c.popup);
            if (!lobby.popupControl->IsOpen(c.popup)) lobby.popupControl->Open(c.popup);
            Reopen();
        }
        ready_ = true;
    }
    ~ScreenFrame() {
        if (HasLobby())
            if (auto* changer = CurrentLobby().sceneChanger.Get(); changer && changer->curScene) changer->curScene->Exit();
        shot_.reset();
        engine_.reset();
        ResetGameState();
    }

    bool Ready() const { return ready_; }
    bool Opening() const {
        for (const auto& t : popup_->openingTweeners)
            if (t.Get() && t->IsRunning()) return true;
        return false;
    }
    // The popup's opening from its start.
    void Reopen() {
        PopupControl& popups = *CurrentLobby().popupControl;
        if (popups.IsOpen(case_.popup)) popups.Close(case_.popup, false);
        popups.Open(case_.popup);
        ++reopens;
    }
    // One frame; a popup whose opening is over opens again first (not timed).
    void Step(benchmark::State* timed) {
        if (popup_ && !Opening()) {
            if (timed) timed->PauseTiming();
            Reopen();
            if (timed) timed->ResumeTiming();
        }
        engine_->Step();
    }

    long long reopens = 0;

private:
    const Case& case_;
    std::unique_ptr<platform::ui::UiTestEngine> engine_;
    std::unique_ptr<korvo_app::ScreenShot> shot_;
    PopupBase* popup_ = nullptr;
    bool ready_ = false;
};

void Update(benchmark::State& state, const Case& c) {
    ScreenFrame f(state, c);
    if (!f.Ready()) return;
    for (int i = 0; i < 10; ++i) f.Step(nullptr);
    f.reopens = 0;
    for (auto _ : state) f.Step(&state);
    state.counters["reopens"] = static_cast<double>(f.reopens);
}

void UpdateAndDraw(benchmark::State& state, const Case& c) {
    ScreenFrame f(state, c);
    if (!f.Ready()) return;
    platform::sdl::OffscreenRenderer out(720, 1280);
    platform::ui::DrawList list;
    for (int i = 0; i < 10; ++i) {
        f.Step(nullptr);
        out.Render();  // art rasterised at the sizes it is drawn at
    }
    f.reopens = 0;
    for (auto _ : state) {
        f.Step(&state);
        list.Build();
        out.DrawOnly(list);
    }
    state.counters["reopens"] = static_cast<double>(f.reopens);
}

const bool kRegistered = [] {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("Update/") + c.name).c_str(),
                                     [&c](benchmark::State& s) { Update(s, c); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("UpdateAndDraw/") + c.name).c_str(),
                                     [&c](benchmark::State& s) { UpdateAndDraw(s, c); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
