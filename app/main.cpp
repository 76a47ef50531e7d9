// Korvo Slide on the desktop: opens the window and runs the game until it is closed (or, with
// --offscreen, draws a few frames into a PNG file without any display). Without a display it
// says so, with the ways to run it, and exits with status 1.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/app_options.h"
#include "app/game_manager_seams.h"
#include "app/lobby_scene.h"
#include "app/screen_shot.h"
#include "app/stage_shot.h"
#include "platform/audio/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/services/ad_video_overlay.h"
#include "platform/services/game_services_overlay.h"
#include "platform/services/settings.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/window_app.h"
#include "screens/scene_changer.h"
#include "screens/scene_splash.h"
#include "services/service_seams.h"
#include "shared/enum_names.h"

namespace {

int RunOffscreen(const korvo_app::AppOptions& o) {
    using namespace platform;
    // A steady 60 frames a second, however fast the machine draws.
    auto clock = std::make_shared<FakeMonotonicClock>();
    Time::SetClock(clock);
    sdl::OffscreenRenderer out(o.width > 0 ? o.width : 720, o.height > 0 ? o.height : 1280);
    auto step = [&] {
        clock->Advance(1.0 / 60.0);
        Engine::RunFrame();
    };
    Korvo::ModeType mode = Korvo::ModeType::beginner;
    std::int32_t stage = 1;
    if (o.stage) {
        const auto parsed = Korvo::EnumTryParse<Korvo::ModeType>(o.stage->mode);
        if (!parsed) throw korvo_app::UsageError("--stage: no mode is called \"" + o.stage->mode + "\"");
        mode = *parsed;
        stage = o.stage->id;
    }
    Screen::SetSize(out.Width(), out.Height());
    std::unique_ptr<korvo_app::StageShot> stageShot;
    std::unique_ptr<korvo_app::ScreenShot> screenShot;
    if (o.screen) {
        screenShot = std::make_unique<korvo_app::ScreenShot>(*o.screen, mode, stage);
        if (o.language) screenShot->SetLanguage(*o.language);
        screenShot->Show(step);
    } else if (o.stage) {
        stageShot = std::make_unique<korvo_app::StageShot>(mode, stage);
    } else {
        SceneManager::Load(SceneSplash::kSceneName);
    }
    const long long frames = o.frames > 0 ? o.frames : 30;
    for (long long i = 0; i < frames && !Application::QuitRequested(); ++i) step();
    out.Render();
    out.SavePng(*o.offscreenFile);
    std::printf("Korvo Slide: wrote frame %lld to %s\n", static_cast<long long>(Time::FrameCount()),
                o.offscreenFile->c_str());
    return 0;
}

int RunWindow(const korvo_app::AppOptions& o) {
    using namespace platform;
    sdl::WindowOptions wo;
    wo.requireDisplay = true;  // an invisible window would run until killed
    if (o.width > 0) {
        wo.width = o.width;
        wo.height = o.height;
    }
    sdl::WindowApp app(wo);
    Audio::StartDesktopAudio();
    // On the desktop the simulated videos and the game service's screens show as overlays.
    const auto adOverlay = AdVideoOverlay::Install();
    GameServicesOverlay::Install();
    SceneManager::Load(SceneSplash::kSceneName);
    app.Run(o.frames);
    Audio::Reset();  // closes the audio device before the window goes
    return 0;
}

// How to play without a display at hand, for the no-display error.
void PrintNoDisplayHelp(const char* program) {
    std::fprintf(stderr,
                 "korvo_slide needs a display for its window. To run it without one:\n"
                 "  ./run  - from the source folder: builds the game and starts it, under Xvfb when there is no display\n"
                 "  xvfb-run -a %s  - on a virtual X display\n"
                 "  %s --offscreen out.png  - no window: draws the game into a PNG file\n",
                 program, program);
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "korvo_slide";
    try {
        const korvo_app::AppOptions o = korvo_app::ParseAppOptions(argc, argv);
        if (o.help) {
            std::fputs(korvo_app::AppUsage(), stdout);
            return 0;
        }
        // Keys, salts and ids the game cannot run without: one clear error before anything uses them.
        platform::Settings::CheckRequired();
        InstallServiceSeams();  // network time for the game clock, analytics for play
        platform::Time::SetTargetFrameRate(60);
        InstallStartUpSeams();  // the stored language and sound switches, from the first scene on
        RegisterSplashScene();
        RegisterLobbyScene();
        return o.offscreenFile ? RunOffscreen(o) : RunWindow(o);
    } catch (const korvo_app::UsageError& e) {
        std::fprintf(stderr, "korvo_slide: %s\n%s", e.what(), korvo_app::AppUsage());
        return 2;
    } catch (const platform::sdl::NoDisplayException& e) {
        std::fprintf(stderr, "korvo_slide: %s\n", e.what());
        PrintNoDisplayHelp(program);
        return 1;
    } catch (const platform::sdl::SdlException& e) {
        std::fprintf(stderr,
                     "korvo_slide: %s\n(no display? run it under xvfb-run, or draw off-screen with --offscreen out.png)\n",
                     e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo_slide: %s\n", e.what());
        return 1;
    }
}
