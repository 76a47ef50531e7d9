#pragma once
// Draws the UI into a picture in memory with SDL's software renderer: no window, no display and
// no video driver needed. Tests, the frame benchmark and `korvo_slide --offscreen` use it.
//
//   platform::sdl::OffscreenRenderer out(720, 1280);
//   const auto& image = out.Render();     // draws every UI root as it is now
//   image.Pixel(360, 640);                // screen coordinates, origin bottom-left
//   out.SavePng("frame.png");
//
// Each Render sets the engine's screen (platform::Screen) to the picture's size first, so that
// UI units map to pixels as they would in a window of that size.
#include <filesystem>
#include <memory>

#include "platform/sdl/image.h"
#include "platform/sdl/ui_renderer.h"
#include "platform/ui/draw_list.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::sdl {

class OffscreenRenderer {
public:
    // Raises ArgumentOutOfRangeException unless both are at least 1, SdlException when SDL cannot
    // make the surface or the renderer.
    explicit OffscreenRenderer(int width = 720, int height = 1280, ArtCatalog catalog = ArtCatalog());
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Builds the draw list from the widget trees, draws it and returns the picture.
    const Image& Render();
    // Draws a list built by the caller.
    const Image& Render(const ui::DrawList& list);
    // Draws without reading the picture back (for the benchmark); Capture reads it later.
    void DrawOnly(const ui::DrawList& list);
    const Image& Capture();
    const Image& LastImage() const { return image_; }

    // Renders first when nothing was rendered yet. Raises IOException when the file cannot be written.
    void SavePng(const std::filesystem::path& file);

    UiRenderer& Ui() { return *ui_; }

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<UiRenderer> ui_;
    ui::DrawList list_;
    Image image_;
};

}  // namespace platform::sdl
