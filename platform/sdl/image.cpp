#include "platform/sdl/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/engine/file_system.h"
#include "platform/runtime/errors.h"
#include "platform/sdl/sdl_library.h"

namespace platform::sdl {

int Rgba::Distance(const Rgba& o) const {
    return std::max({std::abs(int(r) - int(o.r)), std::abs(int(g) - int(o.g)), std::abs(int(b) - int(o.b))});
}

Image::Image(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1)
        throw ArgumentOutOfRangeException("Image: the size must be at least 1 x 1, not " + std::to_string(width) +
                                          " x " + std::to_string(height));
    bytes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
}

std::size_t Image::Offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw IndexOutOfRangeException("Image: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                       ") lies outside the " + std::to_string(width_) + " x " +
                                       std::to_string(height_) + " picture");
    const int row = height_ - 1 - y;
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
}

Rgba Image::Pixel(int x, int y) const {
    const std::size_t o = Offset(x, y);
    return {bytes_[o], bytes_[o + 1], bytes_[o + 2], bytes_[o + 3]};
}

void Image::SetPixel(int x, int y, Rgba c) {
    const std::size_t o = Offset(x, y);
    bytes_[o] = c.r;
    bytes_[o + 1] = c.g;
    bytes_[o + 2] = c.b;
    bytes_[o + 3] = c.a;
}

int Image::CountDifferent(int x, int y, int width, int height, Rgba colour, int tolerance) const {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
    int count = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            if (Pixel(px, py).Distance(colour) > tolerance) ++count;
    return count;
}

void Image::SavePng(const std::filesystem::path& file) const {
    if (Empty()) throw InvalidOperationException("Image::SavePng: the picture is empty");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bytes_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw IOException(SdlError("Image::SavePng: SDL_CreateRGBSurfaceWithFormatFrom"));
    const int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw IOException(SdlError(("IMG_SavePNG of " + file.string()).c_str()));
}

namespace {

// An SDL stream that appends what is written to a byte vector.
Sint64 GrowingSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size()); }
Sint64 GrowingSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only the current position (the end) can be asked for; the encoder writes straight through.
    if (whence == RW_SEEK_CUR && offset == 0) return GrowingSize(rw);
    if (whence == RW_SEEK_END && offset == 0) return GrowingSize(rw);
    return SDL_SetError("a PNG byte stream cannot seek");
}
size_t GrowingRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t GrowingWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}
int GrowingClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> Image::EncodePng() const {
    if (Empty()) throw InvalidOperationException("Image::EncodePng: the picture is empty");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bytes_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw IOException(SdlError("Image::EncodePng: SDL_CreateRGBSurfaceWithFormatFrom"));
    std::vector<std::uint8_t> out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        throw IOException(SdlError("Image::EncodePng: SDL_AllocRW"));
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = GrowingSize;
    rw->seek = GrowingSeek;
    rw->read = GrowingRead;
    rw->write = GrowingWrite;
    rw->close = GrowingClose;
    const int rc = IMG_SavePNG_RW(s, rw, 1);  // closes (frees) the stream
    SDL_FreeSurface(s);
    if (rc != 0 || out.empty()) throw IOException(SdlError("Image::EncodePng: IMG_SavePNG_RW"));
    return out;
}

namespace {
// Copies a decoded surface into an RGBA image and frees it.
Image FromSurface(SDL_Surface* loaded, const char* what) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) throw IOException(SdlError((std::string(what) + ": SDL_ConvertSurfaceFormat").c_str()));
    Image image(s->w, s->h);
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row) {
        const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(row) * s->pitch;
        std::copy(src, src + s->w * 4, image.Bytes().begin() + static_cast<std::ptrdiff_t>(row) * s->w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return image;
}
}  // namespace

Image Image::LoadPng(const std::filesystem::path& file) {
    if (!FileSystem::FileExists(file)) throw FileNotFoundException("Image::LoadPng: no file " + file.string());
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) throw IOException(SdlError(("IMG_Load of " + file.string()).c_str()));
    return FromSurface(loaded, "Image::LoadPng");
}

Image Image::Decode(std::span<const std::uint8_t> encoded) {
    if (encoded.empty()) throw IOException("Image::Decode: no bytes");
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (!rw) throw IOException(SdlError("Image::Decode: SDL_RWFromConstMem"));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) throw IOException(SdlError("Image::Decode: IMG_Load_RW"));
    return FromSurface(loaded, "Image::Decode");
}

}  // namespace platform::sdl
