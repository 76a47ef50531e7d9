/*
 * Loads sprites, textures and in-memory pictures, and caches them as textures at the sizes drawn.
 * A request first finds its source, which is read once, then a raster keyed by source and size;
 * nine-slice pictures are composed on the CPU from a separate base surface and may then be turned
 * by quarter turns. All rasters share one map, one byte count and one frame counter. The budget is
 * enforced only in EndFrame, so memory may exceed it within a frame, and callers should ask again
 * each frame instead of holding a raster pointer.
 */
#include "platform/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/sdl/sdl_library.h"

namespace platform::sdl {

namespace {
constexpr char kSep = '\x1f';
}  // namespace

// Leaves the given surface to the caller, since it works on a converted copy. When opaque is given
// it becomes true only if no pixel has an alpha below 255; if the conversion fails it is not
// written.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool* opaque) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    if (opaque) {
        bool all = true;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h && all; ++y) {
            // Rows are addressed by pitch, as they may be padded. In ARGB8888 the alpha is the top
            // byte of the 32-bit value on any byte order.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    all = false;
                    break;
                }
        }
        SDL_UnlockSurface(argb);
        *opaque = all;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

TextureCache::TextureCache(SDL_Renderer* renderer, const ArtCatalog& catalog, std::size_t budgetBytes)
    : renderer_(renderer), catalog_(catalog), budget_(budgetBytes) {}

TextureCache::~TextureCache() {
    // The textures belong to the renderer, so it must outlive this cache. Base surfaces may be
    // null after a failed load, which SDL_FreeSurface accepts.
    for (auto& [key, e] : rasters_) {
        if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
        if (e.raster.pixels) SDL_FreeSurface(e.raster.pixels);
    }
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    for (auto& [key, surface] : baseSurfaces_) SDL_FreeSurface(surface);
}

// Rounds a wanted side up to a limited set of sizes, so that a picture growing smoothly does not
// need a new raster for each pixel of change. Sides up to 64 are exact; above that there are 16
// steps per doubling. For 101 the octave is 6 and the step 4, giving 104; for 1000 the step is 32,
// giving 1024.
int TextureCache::QuantiseSide(float pixels) {
    // Written as a negation so that NaN also ends up as 1.
    if (!(pixels > 1.0f)) return 1;
    if (pixels > static_cast<float>(kMaxRasterSide)) return kMaxRasterSide;
    // The small subtraction keeps float noise from adding a pixel: 100.0005 gives 100, not 101.
    const int n = static_cast<int>(std::ceil(pixels - 1e-3f));
    if (n <= 64) return n;
    int octave = 0;
    while ((1 << (octave + 1)) <= n) ++octave;
    const int step = 1 << (octave - 4);
    return std::min(kMaxRasterSide, (n + step - 1) / step * step);
}

// Finds or loads the source and leaves its key in keyScratch_, which the callers read right
// afterwards. Missing and failed sources are stored as well, so the catalogue and the disk are not
// asked again for them.
const TextureCache::Source* TextureCache::FindSource(std::string_view kind, std::string_view atlas,
                                                     std::string_view name) {
    keyScratch_.assign(kind);
    // The separator keeps neighbouring fields apart: atlas "a" with name "bc" must not share a key
    // with atlas "ab" and name "c".
    keyScratch_ += kSep;
    keyScratch_ += atlas;
    keyScratch_ += kSep;
    keyScratch_ += name;
    auto it = sources_.find(keyScratch_);
    if (it != sources_.end()) return &it->second;

    Source s;
    s.file = kind == "texture" ? catalog_.TextureFile(name) : catalog_.SpriteFile(atlas, name);
    if (s.file) {
        s.svg = s.file->extension() == ".svg";
        if (s.svg) {
            try {
                // The SVG text stays in the source because later sizes are rasterised from it
                // again. SDL_RWFromConstMem reads this memory in place, so it must live as long as
                // the stream.
                s.bytes = FileSystem::ReadAllText(*s.file);
            } catch (const std::exception& e) {
                s.failed = true;
                Log::Error(std::string("TextureCache: cannot read ") + s.file->string() + ": " + e.what());
            }
            if (!s.failed) {
                // The art's own size: one rasterisation at scale 1.
                SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
                SDL_Surface* surf = rw ? IMG_LoadSVG_RW(rw) : nullptr;
                if (rw) SDL_RWclose(rw);
                if (!surf || surf->w < 1 || surf->h < 1) {
                    s.failed = true;
                    Log::Error(SdlError(("TextureCache: rasterising " + s.file->string()).c_str()));
                } else {
                    s.artWidth = static_cast<float>(surf->w);
                    s.artHeight = static_cast<float>(surf->h);
                }
                if (surf) SDL_FreeSurface(surf);
            }
        } else {
            SDL_Surface* surf = IMG_Load(s.file->string().c_str());
            if (!surf) {
                s.failed = true;
                Log::Error(SdlError(("TextureCache: loading " + s.file->string()).c_str()));
            } else {
                Entry e;
                e.raster.texture = MakeTexture(renderer_, surf, &e.raster.opaque);
                e.raster.width = surf->w;
                e.raster.height = surf->h;
                e.raster.artWidth = s.artWidth = static_cast<float>(surf->w);
                e.raster.artHeight = s.artHeight = static_cast<float>(surf->h);
                e.bytes = static_cast<std::size_t>(surf->w) * static_cast<std::size_t>(surf->h) * 4u;
                SDL_FreeSurface(surf);
                if (!e.raster.texture) {
                    s.failed = true;
                    Log::Error(SdlError(("TextureCache: texture of " + s.file->string()).c_str()));
                } else {
                    bytes_ += e.bytes;
                    // The suffix marks any file that is not an SVG, whatever its format. Such a
                    // picture is uploaded here once, at its own size, and Rasterise can only look
                    // it up, so EndFrame must recognise the suffix and spare it.
                    rasters_.emplace(keyScratch_ + "#png", e);
                }
            }
        }
    }
    return &sources_.emplace(keyScratch_, std::move(s)).first->second;
}

// Returns the raster for a scale. Non-SVG sources ignore the scale and give their single texture.
// For an SVG the longer side is quantised and the shorter follows in proportion: art of 200 x 50
// at scale 0.505 wants 101, gets 104, so the factor becomes 0.52 and the raster 104 x 26.
const Raster* TextureCache::Rasterise(const std::string& key, const Source& source, float scale) {
    if (!source.svg) {
        auto it = rasters_.find(key + "#png");
        if (it == rasters_.end()) return nullptr;  // freed under pressure: PNGs stay, so not expected
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    const float longSide = std::max(source.artWidth, source.artHeight);
    const int side = QuantiseSide(longSide * scale);
    const float s = static_cast<float>(side) / longSide;
    std::string rkey = key;
    rkey += '#';
    rkey += std::to_string(side);
    auto it = rasters_.find(rkey);
    if (it != rasters_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    const int w = std::max(1, static_cast<int>(std::ceil(source.artWidth * s - 1e-3f)));
    const int h = std::max(1, static_cast<int>(std::ceil(source.artHeight * s - 1e-3f)));
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surf) {
        // The failure is logged once per size, but no entry is stored, so the next call tries
        // again.
        if (missingLogged_.insert(rkey).second)
            Log::Error(SdlError(("TextureCache: rasterising " + source.file->string()).c_str()));
        return nullptr;
    }
    Entry e;
    e.raster.texture = MakeTexture(renderer_, surf, &e.raster.opaque);
    e.raster.width = surf->w;
    e.raster.height = surf->h;
    e.raster.artWidth = source.artWidth;
    e.raster.artHeight = source.artHeight;
    e.bytes = static_cast<std::size_t>(surf->w) * static_cast<std::size_t>(surf->h) * 4u;
    e.lastUsed = frame_;
    // The surface is either kept as the pixels, replaced by a converted copy, or freed. Kept
    // pixels double the byte count, as the picture then exists twice.
    if (keepPixels_ && e.raster.texture) {
        e.raster.pixels = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surf
                              : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        if (e.raster.pixels != surf) SDL_FreeSurface(surf);
        if (e.raster.pixels) e.bytes *= 2;
    } else {
        SDL_FreeSurface(surf);
    }
    if (!e.raster.texture) {
        if (missingLogged_.insert(rkey).second)
            Log::Error(SdlError(("TextureCache: texture of " + source.file->string()).c_str()));
        return nullptr;
    }
    bytes_ += e.bytes;
    return &rasters_.emplace(std::move(rkey), e).first->second.raster;
}

void TextureCache::ReportMissing(std::string_view kind, std::string_view atlas, std::string_view name,
                                 const std::string& key) {
    // The set insertion doubles as the test for a first report, so a sprite missing in every frame
    // gives one warning.
    if (!missingLogged_.insert(key).second) return;
    if (kind == "texture")
        Log::Warning("No texture \"" + std::string(name) + "\" (looked for " +
                     (catalog_.AssetsRoot() / "textures" / std::string(name)).string() +
                     ".svg or .png); drawn as a placeholder");
    else
        Log::Warning("No sprite \"" + std::string(name) + "\" in atlas \"" + std::string(atlas) + "\" (looked for " +
                     (catalog_.AssetsRoot() / "sprites" / std::string(atlas) / std::string(name)).string() +
                     ".svg or .png); drawn as a placeholder");
}

// Gives the CPU pixels that Sliced cuts its patches from, since a cached raster may hold nothing
// but a texture. The cache keeps ownership until its destructor. SVGs get one surface per
// quantised side; other files use side 0, one surface at their own size for all scales.
SDL_Surface* TextureCache::BaseSurface(const std::string& key, const Source& source, float scale) {
    const float longSide = std::max(source.artWidth, source.artHeight);
    const int side = source.svg ? QuantiseSide(longSide * scale) : 0;
    std::string bkey = key + "#base" + std::to_string(side);
    auto it = baseSurfaces_.find(bkey);
    if (it != baseSurfaces_.end()) return it->second;
    SDL_Surface* loaded = nullptr;
    if (source.svg) {
        const float s = static_cast<float>(side) / longSide;
        const int w = std::max(1, static_cast<int>(std::ceil(source.artWidth * s - 1e-3f)));
        const int h = std::max(1, static_cast<int>(std::ceil(source.artHeight * s - 1e-3f)));
        SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
        loaded = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
    } else {
        loaded = IMG_Load(source.file->string().c_str());
    }
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (argb) {
        // Without blending, a blit copies colour and alpha unchanged. Blending onto the cleared
        // target would alter translucent edges.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        bytes_ += static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h) * 4u;
    } else if (missingLogged_.insert(bkey).second) {
        Log::Error(SdlError(("TextureCache: rasterising " + source.file->string()).c_str()));
    }
    // A null result is stored too, so a failed load is not repeated.
    baseSurfaces_.emplace(std::move(bkey), argb);
    return argb;
}

// Composes a nine-slice picture: corners keep their border size while the edges and centre
// stretch. Take 100 x 100 SVG art at scale 2 with left and right borders of 10 and a target 300
// wide. The base is 200 wide, the source columns are cut at 20 and 180 and the target columns at
// 20 and 280, so the middle stretches from 160 to 260 pixels.
const Raster* TextureCache::Sliced(std::string_view atlas, std::string_view sprite, float scale,
                                   const ui::Border& border, int pixelWidth, int pixelHeight) {
    if (!(scale > 0.0f)) scale = 1.0f;
    const int w = std::clamp(pixelWidth, 1, kMaxComposedSide), h = std::clamp(pixelHeight, 1, kMaxComposedSide);
    const Source* source = FindSource("sprite", atlas, sprite);
    const std::string key = keyScratch_;
    if (!source->file || source->failed) {
        if (!source->file) ReportMissing("sprite", atlas, sprite, key);
        return nullptr;
    }
    // The key uses the corrected scale and clamped size, so requests that differ only before those
    // corrections share one picture.
    std::string ckey = key + "#sliced" + std::to_string(scale) + "," + std::to_string(border.left) + "," +
                       std::to_string(border.bottom) + "," + std::to_string(border.right) + "," +
                       std::to_string(border.top) + "#" + std::to_string(w) + "x" + std::to_string(h);
    auto it = rasters_.find(ckey);
    if (it != rasters_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    SDL_Surface* base = BaseSurface(key, *source, scale);
    if (!base) return nullptr;

    // Edge widths in the picture, scaled down together when they do not fit.
    float l = border.left * scale, r = border.right * scale, b = border.bottom * scale, t = border.top * scale;
    // With a width of 30 and edges of 20 and 20, the factor is 0.75 and both become 15. The middle
    // column is then empty and is skipped below.
    if (l + r > static_cast<float>(w)) {
        const float k = static_cast<float>(w) / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > static_cast<float>(h)) {
        const float k = static_cast<float>(h) / (b + t);
        b *= k;
        t *= k;
    }
    // The same edges in the base picture.
    const float kx = static_cast<float>(base->w) / source->artWidth, ky = static_cast<float>(base->h) / source->artHeight;
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    const int bw = base->w, bh = base->h;
    const int dx[4] = {0, px(l), w - px(r), w};
    const int dy[4] = {0, px(t), h - px(b), h};  // rows run down: the top edge first
    // Each source edge is limited to half the base, so opposite edges cannot cross.
    const int sx[4] = {0, std::min(bw / 2, px(border.left * kx)), bw - std::min(bw / 2, px(border.right * kx)), bw};
    const int sy[4] = {0, std::min(bh / 2, px(border.top * ky)), bh - std::min(bh / 2, px(border.bottom * ky)), bh};

    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    // A patch with an empty source is skipped, and its target area then stays fully transparent.
    SDL_FillRect(dst, nullptr, 0);
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            SDL_Rect s{sx[ix], sy[iy], sx[ix + 1] - sx[ix], sy[iy + 1] - sy[iy]};
            SDL_Rect d{dx[ix], dy[iy], dx[ix + 1] - dx[ix], dy[iy + 1] - dy[iy]};
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            // Patches of equal size are copied exactly; resampling is left to those that change
            // size. Both surfaces are ARGB8888, as the stretch needs matching formats.
            if (s.w == d.w && s.h == d.h)
                SDL_BlitSurface(base, &s, dst, &d);
            else
                SDL_SoftStretchLinear(base, &s, dst, &d);
        }
    return AddComposed(std::move(ckey), dst, source->artWidth, source->artHeight);
}

// Makes the upright picture through Sliced, then moves its pixels to their turned places without
// resampling. The identity turn shares the upright cache entry.
const Raster* TextureCache::SlicedTurned(std::string_view atlas, std::string_view sprite, float scale,
                                         const ui::Border& border, int pixelWidth, int pixelHeight, QuarterTurn turn) {
    if (turn.Identity()) return Sliced(atlas, sprite, scale, border, pixelWidth, pixelHeight);
    // Both steps must be one pixel along an axis and perpendicular to each other. Mirrored
    // placements pass this test too; anything else returns null.
    const bool valid = std::abs(turn.columnX) + std::abs(turn.columnY) == 1 &&
                       std::abs(turn.rowX) + std::abs(turn.rowY) == 1 && turn.columnX * turn.rowX + turn.columnY * turn.rowY == 0;
    if (!valid) return nullptr;
    // The upright picture's pixels are the source of the turned one: keep them this once, and
    // compose it again when it was cached without them.
    const bool keep = keepPixels_;
    keepPixels_ = true;
    const Raster* upright = Sliced(atlas, sprite, scale, border, pixelWidth, pixelHeight);
    if (upright && !upright->pixels) {
        // Sliced does not reveal its key, so the entry is found by address. Its bytes are
        // subtracted before the erase, which leaves upright dangling until the next Sliced call
        // replaces it. There are no pixels to free in this branch.
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it) {
            if (&it->second.raster != upright) continue;
            bytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.raster.texture);
            rasters_.erase(it);
            break;
        }
        upright = Sliced(atlas, sprite, scale, border, pixelWidth, pixelHeight);
    }
    // Restored before the early return, so a failure cannot leave the setting on, and before
    // AddComposed, so the turned picture keeps pixels only when the cache was set to.
    keepPixels_ = keep;
    if (!upright || !upright->pixels) return nullptr;
    // keyScratch_ still holds the source key that FindSource wrote during the Sliced call.
    // Anything added in between must not overwrite it.
    std::string ckey = keyScratch_ + "#sliced" + std::to_string(scale) + "," + std::to_string(border.left) + "," +
                       std::to_string(border.bottom) + "," + std::to_string(border.right) + "," +
                       std::to_string(border.top) + "#" + std::to_string(upright->width) + "x" +
                       std::to_string(upright->height) + "#turn" + std::to_string(turn.columnX) + "," +
                       std::to_string(turn.columnY) + "," + std::to_string(turn.rowX) + "," + std::to_string(turn.rowY);
    auto it = rasters_.find(ckey);
    if (it != rasters_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    const int w = upright->width, h = upright->height;
    const bool swap = turn.columnX == 0;  // a raster column step goes up or down the screen
    const int ow = swap ? h : w, oh = swap ? w : h;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    const SDL_Surface* src = upright->pixels;
    // Where raster pixel (0, 0) lands, so that every pixel lands inside the turned picture.
    const int baseX = (turn.columnX < 0 ? w - 1 : 0) + (turn.rowX < 0 ? h - 1 : 0);
    const int baseY = (turn.columnY < 0 ? w - 1 : 0) + (turn.rowY < 0 ? h - 1 : 0);
    for (int j = 0; j < h; ++j) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                 static_cast<std::ptrdiff_t>(j) * src->pitch);
        for (int i = 0; i < w; ++i) {
            const int x = baseX + turn.columnX * i + turn.rowX * j;
            const int y = baseY + turn.columnY * i + turn.rowY * j;
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * dst->pitch);
            out[x] = row[i];
        }
    }
    return AddComposed(std::move(ckey), dst, swap ? upright->artHeight : upright->artWidth,
                       swap ? upright->artWidth : upright->artHeight);
}

// Takes ownership of the picture in every case: it is kept as the raster's pixels or freed, also
// when the texture cannot be made. A failure stores nothing, so a later request composes it again.
const Raster* TextureCache::AddComposed(std::string key, SDL_Surface* picture, float artWidth, float artHeight) {
    Entry e;
    e.raster.texture = MakeTexture(renderer_, picture, &e.raster.opaque);
    e.raster.width = picture->w;
    e.raster.height = picture->h;
    e.raster.artWidth = artWidth;
    e.raster.artHeight = artHeight;
    e.bytes = static_cast<std::size_t>(picture->w) * static_cast<std::size_t>(picture->h) * 4u;
    e.lastUsed = frame_;
    if (!e.raster.texture) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    if (keepPixels_) {
        e.raster.pixels = picture;
        e.bytes *= 2;
    } else {
        SDL_FreeSurface(picture);
    }
    bytes_ += e.bytes;
    return &rasters_.emplace(std::move(key), e).first->second.raster;
}

// Shared path of the sprite and texture requests. A file that was found but failed to load returns
// null without a report, because FindSource has already logged it.
const Raster* TextureCache::Lookup(std::string_view kind, std::string_view atlas, std::string_view name, float scale,
                                   bool fixedScale, float pixelWidth, float pixelHeight) {
    const Source* source = FindSource(kind, atlas, name);
    const std::string key = keyScratch_;
    if (!source->file || source->failed) {
        if (!source->file) ReportMissing(kind, atlas, name, key);
        return nullptr;
    }
    if (!fixedScale) {
        // The larger ratio wins, so the raster covers both wanted sides: art of 200 x 100 asked
        // for at 100 x 80 gives 0.8 and a raster of 160 x 80. If neither size is positive, the
        // scale makes the longer side one pixel.
        scale = std::max(pixelWidth / source->artWidth, pixelHeight / source->artHeight);
        if (!(scale > 0.0f)) scale = 1.0f / std::max(source->artWidth, source->artHeight);
    }
    return Rasterise(key, *source, scale);
}

const Raster* TextureCache::Sprite(std::string_view atlas, std::string_view sprite, float pixelWidth,
                                   float pixelHeight) {
    return Lookup("sprite", atlas, sprite, 0, false, pixelWidth, pixelHeight);
}

const Raster* TextureCache::SpriteAtScale(std::string_view atlas, std::string_view sprite, float scale) {
    // Zero, negative and NaN scales fall back to the art's own size.
    if (!(scale > 0.0f)) scale = 1.0f;
    return Lookup("sprite", atlas, sprite, scale, true, 0, 0);
}

const Raster* TextureCache::Texture(std::string_view texture, float pixelWidth, float pixelHeight) {
    return Lookup("texture", {}, texture, 0, false, pixelWidth, pixelHeight);
}

// The id alone identifies the picture: on a hit the image is not looked at, so changed pixels need
// a new id. The raster may be evicted when idle, after which the image is needed again.
const Raster* TextureCache::Picture(const Image& picture, std::uint64_t id) {
    std::string key = "picture#" + std::to_string(id);
    if (auto it = rasters_.find(key); it != rasters_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    if (picture.Empty()) return nullptr;
    // This surface borrows the image's tightly packed rows and is only read, which is what makes
    // the const_cast acceptable. The conversion to the same format then makes a copy that does not
    // depend on the image's lifetime.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.Bytes().data()),
                                                           picture.Width(), picture.Height(), 32, picture.Width() * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!view) return nullptr;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0);  // owns its pixels
    SDL_FreeSurface(view);
    if (!copy) return nullptr;
    return AddComposed(std::move(key), copy, static_cast<float>(picture.Width()), static_cast<float>(picture.Height()));
}

// Created on first use and kept until the destructor, outside the byte budget. Null means that
// creation failed, and the next call tries again.
SDL_Texture* TextureCache::Placeholder() {
    if (placeholder_) return placeholder_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < 16; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 16; ++x) {
            // Squares are 4 pixels wide: (5, 2) gives 1 + 0, which is odd, so it is dark.
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            row[x] = magenta ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 20, 0, 20, 255);
        }
    }
    SDL_UnlockSurface(s);
    placeholder_ = MakeTexture(renderer_, s);
    SDL_FreeSurface(s);
    return placeholder_;
}

// Must run once per frame after drawing, as it may free rasters handed out earlier. Over budget,
// it drops the longest unused first and stops as soon as the total fits.
void TextureCache::EndFrame() {
    ++frame_;
    if (bytes_ <= budget_) return;
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    // Rasters used in the frame just finished are spared: after frame 10 the counter is 11, so a
    // last use of 10 stays and 9 may go. The length test keeps the suffix position from wrapping
    // below zero.
    for (const auto& [key, e] : rasters_)
        if (e.lastUsed + 1 < frame_ && key.size() > 4 && key.compare(key.size() - 4, 4, "#png") != 0)
            idle.emplace_back(e.lastUsed, key);
    // Keys are collected and sorted first, because erasing while walking the map would invalidate
    // the iterator in use.
    std::sort(idle.begin(), idle.end());
    for (const auto& [used, key] : idle) {
        if (bytes_ <= budget_) break;
        auto it = rasters_.find(key);
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.raster.texture);
        if (it->second.raster.pixels) SDL_FreeSurface(it->second.raster.pixels);
        rasters_.erase(it);
    }
}

}  // namespace platform::sdl
