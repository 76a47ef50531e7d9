#include "platform/sdl/window_app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/services/clipboard.h"

namespace platform::sdl {

namespace {
std::string VideoDriverName() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "unknown";
}
}  // namespace

WindowApp::WindowApp(WindowOptions options) : options_(std::move(options)) {
    if (options_.requireDisplay && IsHeadlessVideoDriver(VideoDriverName())) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool none = (!x11 || !*x11) && (!wayland || !*wayland);
        throw NoDisplayException("no display to show the window on: SDL could start only its \"" + VideoDriverName() +
                                 "\" video driver" +
                                 (none ? " (neither DISPLAY nor WAYLAND_DISPLAY is set)" : ""));
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int w = std::max(1, options_.width), h = std::max(1, options_.height);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float k = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(w),
                                  0.95f * static_cast<float>(usable.h) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(static_cast<float>(w) * k));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) throw SdlException(SdlError("SDL_CreateWindow"));
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        const std::string error = SdlError("SDL_CreateRenderer");
        SDL_DestroyWindow(window_);
        throw SdlException(error);
    }
    ui_ = std::make_unique<UiRenderer>(renderer_);
    UpdateSizes();
    Log::Info(std::string("Window open: ") + std::to_string(Screen::Width()) + " x " +
              std::to_string(Screen::Height()) + " pixels, video driver " + VideoDriverName() +
              ", renderer " + RendererName());

    clock_ = std::make_shared<FrameClock>(options_.maxDelta);
    previousClock_ = Time::Clock();
    Time::SetClock(clock_);
    Clipboard::SetBackend([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                          [] {
                              char* t = SDL_GetClipboardText();
                              std::string text = t ? t : "";
                              SDL_free(t);
                              return text;
                          });
    drawHook_ = ScopedHook(FrameHook::Draw, [this] { DrawFrame(); }, "sdl.window.draw");
}

WindowApp::~WindowApp() {
    drawHook_.Release();
    Clipboard::ResetBackend();
    Time::SetClock(previousClock_);
    ui_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

const char* WindowApp::RendererName() const {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return "unknown";
}

void WindowApp::UpdateSizes() {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) {
        dw = ww;
        dh = wh;
    }
    input_.SetSizes(ww, wh, dw, dh);
    Screen::SetSize(std::max(1, dw), std::max(1, dh));
}

void WindowApp::DrawFrame() {
    if (minimised_) return;
    list_.Build();
    ui_->Draw(list_);
    SDL_RenderPresent(renderer_);
}

bool WindowApp::Step() {
    pacer_.BeginFrame();
    clock_->BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (input_.Handle(e)) {
            case InputMapper::Outcome::Quit: Application::Quit(); break;
            case InputMapper::Outcome::Resized: UpdateSizes(); break;
            case InputMapper::Outcome::Paused:
                minimised_ = true;
                Application::NotifyPause(true);
                break;
            case InputMapper::Outcome::Resumed:
                minimised_ = false;
                Application::NotifyPause(false);
                break;
            case InputMapper::Outcome::None: break;
        }
    }
    if (Application::QuitRequested()) return false;
    Engine::RunFrame();
    // A minimised window draws nothing; it still runs slowly rather than spinning.
    pacer_.EndFrame(minimised_ ? 10 : Time::TargetFrameRate());
    return !Application::QuitRequested();
}

std::int64_t WindowApp::Run(std::int64_t maxFrames) {
    std::int64_t frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        const std::int64_t before = Time::FrameCount();
        const bool goOn = Step();
        frames += Time::FrameCount() - before;
        if (!goOn) break;
    }
    if (Application::QuitRequested()) Application::NotifyQuit();
    return frames;
}

Image WindowApp::Capture() {
    // Drawn anew (not presented): the pixels of a presented frame are gone on many renderers.
    list_.Build();
    ui_->Draw(list_);
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Image image(std::max(1, w), std::max(1, h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.Bytes().data(), image.Width() * 4) != 0)
        Log::Warning(SdlError("WindowApp::Capture: SDL_RenderReadPixels"));
    return image;
}

}  // namespace platform::sdl
