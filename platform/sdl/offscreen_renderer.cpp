#include "platform/sdl/offscreen_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/engine/camera.h"
#include "platform/runtime/errors.h"
#include "platform/sdl/sdl_library.h"

namespace platform::sdl {

OffscreenRenderer::OffscreenRenderer(int width, int height, ArtCatalog catalog) : width_(width), height_(height) {
    if (width < 1 || height < 1)
        throw ArgumentOutOfRangeException("OffscreenRenderer: the size must be at least 1 x 1, not " +
                                          std::to_string(width) + " x " + std::to_string(height));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw SdlException(SdlError("OffscreenRenderer: SDL_CreateRGBSurfaceWithFormat"));
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw SdlException(SdlError("OffscreenRenderer: SDL_CreateSoftwareRenderer"));
    }
    ui_ = std::make_unique<UiRenderer>(renderer_, std::move(catalog));
    ui_->SetTargetSurface(surface_);
}

OffscreenRenderer::~OffscreenRenderer() {
    ui_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

const Image& OffscreenRenderer::Render() {
    Screen::SetSize(width_, height_);
    list_.Build();
    return Render(list_);
}

const Image& OffscreenRenderer::Render(const ui::DrawList& list) {
    DrawOnly(list);
    return Capture();
}

void OffscreenRenderer::DrawOnly(const ui::DrawList& list) {
    Screen::SetSize(width_, height_);
    ui_->Draw(list);
    SDL_RenderFlush(renderer_);
}

const Image& OffscreenRenderer::Capture() {
    if (image_.Width() != width_ || image_.Height() != height_) image_ = Image(width_, height_);
    SDL_LockSurface(surface_);
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, image_.Bytes().data(), width_ * 4);
    SDL_UnlockSurface(surface_);
    return image_;
}

void OffscreenRenderer::SavePng(const std::filesystem::path& file) {
    if (image_.Empty()) Render();
    image_.SavePng(file);
}

}  // namespace platform::sdl
