#pragma once
// Rasterised art for one SDL renderer. SVG files are rasterised when first drawn, at the size
// they are drawn at (rounded up to steps of about 6 %, so that an animated size does not
// rasterise every frame), and kept until they go unused while the cache is over its budget.
// PNG files are loaded once at their own size. Every file lookup, found or not, is remembered;
// a missing sprite is logged once and drawn as a placeholder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/sdl/art_catalog.h"
#include "platform/sdl/image.h"
#include "platform/ui/ui_types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform::sdl {

struct Raster {
    SDL_Texture* texture = nullptr;
    int width = 0;   // pixels
    int height = 0;
    // The art's own size (SVG user units; a PNG's pixels): width / artWidth is the raster's scale.
    float artWidth = 0;
    float artHeight = 0;
    // Every pixel fully opaque: it may be copied without blending.
    bool opaque = false;
    // The pixels (ARGB8888) kept beside the texture when the cache keeps pixels, else null.
    SDL_Surface* pixels = nullptr;
    // For a composed sliced picture, whether its middle (inside the border) is wholly opaque:
    // -1 not looked at yet, 0 no, 1 yes. Found by the renderer the first time it asks.
    mutable int opaqueMiddle = -1;
};

// Makes a texture of a surface in the 32-bit format renderers draw fastest (ARGB8888), set to
// blend; *opaque (when given) tells whether every pixel is fully opaque. Null on failure.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool* opaque = nullptr);

class TextureCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 128u << 20;
    static constexpr int kMaxRasterSide = 2048;

    TextureCache(SDL_Renderer* renderer, const ArtCatalog& catalog, std::size_t budgetBytes = kDefaultBudgetBytes);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite rasterised so that it covers at least pixelWidth x pixelHeight without being
    // enlarged on either axis (its aspect kept); null when there is no such sprite (logged once).
    const Raster* Sprite(std::string_view atlas, std::string_view sprite, float pixelWidth, float pixelHeight);
    // The sprite at `scale` raster pixels per art unit (sliced sprites: the UI scale).
    const Raster* SpriteAtScale(std::string_view atlas, std::string_view sprite, float scale);
    // A sliced sprite composed into one picture of exactly pixelWidth x pixelHeight: its edges
    // (border widths in art units) drawn at `scale` pixels per unit, the middle stretched, edges
    // wider than the picture scaled down together. Drawn 1:1 it costs one copy instead of nine
    // stretched ones. Sides are clamped to 1 .. kMaxComposedSide.
    const Raster* Sliced(std::string_view atlas, std::string_view sprite, float scale, const ui::Border& border,
                         int pixelWidth, int pixelHeight);
    // The same picture turned by quarter turns and mirrors, for a sprite whose drawn rectangle
    // is axis-parallel on screen but turned (a vertical block): one raster column step goes to
    // the screen step `column` and one raster row step to `row`, each a unit axis step (x right,
    // y down). The result is the picture as it lies on screen, so it is copied without turning.
    struct QuarterTurn {
        int columnX = 1, columnY = 0, rowX = 0, rowY = 1;
        bool Identity() const { return columnX == 1 && columnY == 0 && rowX == 0 && rowY == 1; }
    };
    const Raster* SlicedTurned(std::string_view atlas, std::string_view sprite, float scale, const ui::Border& border,
                               int pixelWidth, int pixelHeight, QuarterTurn turn);
    static constexpr int kMaxComposedSide = 4096;
    // The same for texture widgets.
    const Raster* Texture(std::string_view texture, float pixelWidth, float pixelHeight);
    // A picture made at run time, under the id its widget gave it (a copy of its pixels is kept).
    const Raster* Picture(const Image& picture, std::uint64_t id);

    // A magenta and black checker that stands in for missing art.
    SDL_Texture* Placeholder();

    // Called once a frame after drawing: frees what went unused while over the budget.
    void EndFrame();

    // Keeps the pixels of composed sliced sprites beside their textures (Raster::pixels), for a
    // renderer that draws them itself; they count towards the budget. Set before drawing.
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }

    std::size_t BytesInUse() const { return bytes_; }
    std::size_t RasterCount() const { return rasters_.size(); }
    // How many different missing sprites and textures were met.
    std::size_t MissingCount() const { return missingLogged_.size(); }

    // A pixel size rounded up to its step: exact up to 64, then 16 steps per doubling.
    static int QuantiseSide(float pixels);

private:
    struct Source {
        std::optional<std::filesystem::path> file;
        bool svg = false;
        bool failed = false;  // the file exists but would not load
        float artWidth = 0;
        float artHeight = 0;
        std::string bytes;  // the SVG text, read once
    };
    struct Entry {
        Raster raster;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };

    // Caches a composed picture (taking it over) as a raster; null when no texture can be made.
    const Raster* AddComposed(std::string key, SDL_Surface* picture, float artWidth, float artHeight);
    const Source* FindSource(std::string_view kind, std::string_view atlas, std::string_view name);
    const Raster* Rasterise(const std::string& key, const Source& source, float scale);
    void ReportMissing(std::string_view kind, std::string_view atlas, std::string_view name, const std::string& key);
    SDL_Surface* BaseSurface(const std::string& key, const Source& source, float scale);
    const Raster* Lookup(std::string_view kind, std::string_view atlas, std::string_view name, float scale,
                         bool fixedScale, float pixelWidth, float pixelHeight);

    SDL_Renderer* renderer_;
    const ArtCatalog& catalog_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    bool keepPixels_ = false;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::string, Entry> rasters_;
    std::unordered_set<std::string> missingLogged_;
    std::unordered_map<std::string, SDL_Surface*> baseSurfaces_;  // sources of composed sprites
    SDL_Texture* placeholder_ = nullptr;
    std::string keyScratch_;
};

}  // namespace platform::sdl
