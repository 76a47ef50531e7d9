#pragma once
// The desktop window: opens an SDL window, draws the UI every frame in the engine's draw phase,
// feeds mouse and keyboard to the engine and paces frames at Time::TargetFrameRate().
//
//   platform::sdl::WindowApp app;          // opens the window (raises SdlException when it cannot,
//                                          // NoDisplayException when there is no display)
//   platform::SceneManager::Load("Title");
//   app.Run();                             // until the window closes or the game calls Quit
//
// While open it is the engine's clock (a FrameClock: steady time, stalls cut to maxDelta) and
// the clipboard's back end; both go back as they were when it closes. Minimising the window
// pauses the application, restoring it resumes it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/image.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/ui_renderer.h"
#include "platform/ui/draw_list.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

struct WindowOptions {
    std::string title = "Korvo Slide";
    // The window's size in points; shrunk to fit the display, portrait by default.
    int width = 450;
    int height = 800;
    bool resizable = true;
    // Wait for the display's refresh when presenting.
    bool vsync = true;
    // Longest frame time the game sees.
    double maxDelta = FrameClock::kDefaultMaxDelta;
    // Refuse (NoDisplayException) a video driver whose window nobody would see, such as the
    // offscreen driver SDL falls back to without a display; tests that want a window in memory
    // leave it off.
    bool requireDisplay = false;
};

class WindowApp {
public:
    explicit WindowApp(WindowOptions options = {});
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Runs frames until Application::QuitRequested() or until maxFrames frames ran (-1: no
    // limit); then, when quitting, Application::NotifyQuit(). Returns the frames run.
    std::int64_t Run(std::int64_t maxFrames = -1);
    // One turn of the loop: events, one engine frame (drawn and shown), pacing. False once the
    // application should quit.
    bool Step();

    // The UI as it is now, drawn into the window's back buffer (not shown) and read back.
    Image Capture();
    UiRenderer& Ui() { return *ui_; }
    SDL_Window* Window() const { return window_; }
    const char* RendererName() const;

private:
    void UpdateSizes();
    void DrawFrame();

    WindowOptions options_;
    VideoSubsystem video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<UiRenderer> ui_;
    ui::DrawList list_;
    InputMapper input_;
    std::shared_ptr<FrameClock> clock_;
    std::shared_ptr<MonotonicClock> previousClock_;
    FramePacer pacer_;
    ScopedHook drawHook_;
    bool minimised_ = false;
};

}  // namespace platform::sdl
