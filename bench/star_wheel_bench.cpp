// Cost of the star wheel's frames at 60 fps, updated and drawn off-screen with SDL's software
// renderer at 720 x 1280: the wheel over the title (as `--screen star-wheel` opens it) going
// round its spin again and again, back-swing, pause, free spin for a second, the stop's
// deceleration and the rest under its prize. Pressing stop, closing the prize's reward popup and
// the next spin are done outside the timing. Target: the worst frame under 4 ms, in a Release
// build.
//
// Counters:
//   worst_ms        the slowest frame of the wheel (update and draw)
//   p99_ms          the frame time 99 % of the wheel's frames stay within (a shared machine's
//                   stray pauses show in worst_ms only)
//   worst_prize_ms  the slowest frame in which the wheel came to rest and the reward popup
//                   opened over it (that popup's own opening, not the wheel's)
//   spins           the spins the measured frames went through
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <memory>

#include "app/lobby_scene.h"
#include "bench/game_state_reset.h"
#include "app/screen_shot.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_test_engine.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "rewards/panel_star_reward.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/screens_seams.h"
#include "storage/encrypted_player_prefs.h"

namespace {

using Korvo::PopupType;
using Wheel = PanelStarReward::SpinWheelType;

using korvo_bench::ResetGameState;

void SpinFrames(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Screen::SetSize(720, 1280);
    ResetGameState();
    {
        auto engine = std::make_unique<platform::ui::UiTestEngine>();
        auto shot = std::make_unique<korvo_app::ScreenShot>("star-wheel", Korvo::ModeType::beginner, 1);
        try {
            shot->Show([&engine] { engine->Step(); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        PopupControl& popups = *CurrentLobby().popupControl;
        auto* wheel = dynamic_cast<PanelStarReward*>(popups.GetOpeningPopup(PopupType::starReward));
        SpinWheel* free = wheel->Info(Wheel::normal).spinWheel.Get();
        platform::sdl::OffscreenRenderer out(720, 1280);
        platform::ui::DrawList list;
        for (int i = 0; i < 10; ++i) {
            engine->Step();
            out.Render();  // art rasterised at the sizes it is drawn at
        }
        int freeFrames = 0;
        long long spins = 0;
        double worst = 0.0, worstPrize = 0.0;
        std::vector<double> wheelFrames;
        for (auto _ : state) {
            state.PauseTiming();
            // The player: stop after a second of free spin; take the prize; spin again.
            if (free->GetState() == SpinWheel::State::FreeSpin && ++freeFrames > 60) {
                wheel->OnClick_Stop(Wheel::normal);
                freeFrames = 0;
            }
            if (popups.IsOpen(PopupType::hintStageReward)) {
                popups.Close(PopupType::hintStageReward, false);
                wheel->Respin();
                ++spins;
            }
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            engine->Step();
            list.Build();
            out.DrawOnly(list);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            const bool prize = popups.IsOpen(PopupType::hintStageReward);
            double& slowest = prize ? worstPrize : worst;
            slowest = std::max(slowest, took.count());
            if (!prize) wheelFrames.push_back(took.count());
        }
        state.counters["worst_ms"] = worst;
        if (!wheelFrames.empty()) {
            std::sort(wheelFrames.begin(), wheelFrames.end());
            state.counters["p99_ms"] = wheelFrames[wheelFrames.size() * 99 / 100];
        }
        state.counters["worst_prize_ms"] = worstPrize;
        state.counters["spins"] = static_cast<double>(spins);
        shot.reset();
        engine.reset();
    }
    ResetGameState();
}

BENCHMARK(SpinFrames)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
