#pragma once
// Draws the widget layer's draw list (platform/ui/draw_list.h) onto an SDL renderer: sprites from
// our SVG art (simple, sliced, filled horizontally, vertically or radially), textures, texts in
// DejaVu, colours with alpha, clip rectangles, and rotated or mirrored nodes.
//
//   platform::sdl::UiRenderer ui(sdlRenderer);
//   list.Build();
//   ui.Draw(list);          // clears, then draws back to front (nothing is presented)
//
// The target is taken to be the engine's screen (platform::Screen: Width() x Height() pixels);
// UI units map to it through platform::UiCamera.
//
// How commands look:
// - A sprite without a sprite name is a plain rectangle of its colour (a tint, a dim, a bar).
// - A named sprite or texture that has no file is drawn as a magenta checker, logged once.
// - Sliced sprites keep their edges at the border widths (UI units; the art is drawn at one art
//   unit per UI unit) and stretch the middle; edges wider than the widget are scaled down.
// - Texts are centred vertically in their rectangle and aligned as the label says; a text
//   larger than its rectangle is shrunk to fit. Lines break at "\n" only.
// - Soft clipping fades the content out over the soft edges: fully shown inside the panel's
//   inner region (InnerClipRegion), transparent at the edge of the final region, in rings of
//   one target pixel (at most kMaxSoftRings) between them, each drawn with the command's alpha
//   scaled by the ring's place in the band.
//
// World sprites (platform/engine/sprite_renderer.h, VisibleSprites()) are drawn in the same pass
// through the main world camera, merged with the UI commands by render queue: a sprite of queue q
// is drawn after the UI draw call of queue q and before the one of q + 1. At the default queue
// (3000, the first UI draw call's) the world lies just above the screen's backdrop and below
// every other widget and every popup. World sprites are never clipped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

#include <SDL_rect.h>

#include "platform/engine/sprite_renderer.h"

#include "platform/sdl/art_catalog.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/texture_cache.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform::sdl {

struct DrawStats {
    std::size_t commands = 0;
    std::size_t placeholders = 0;  // missing art stood in for
    std::size_t texts = 0;         // texts drawn
    std::size_t skipped = 0;       // clipped away or of no size
    std::size_t worldSprites = 0;  // world sprites drawn
    std::size_t covered = 0;       // left out: wholly under an opaque picture drawn later
    std::size_t pictures = 0;      // pictures of widgets drawn as one (DrawnAsOnePicture) made afresh
};

class UiRenderer {
public:
    static constexpr ui::Color kDefaultClearColor{0.10f, 0.12f, 0.17f, 1.0f};

    static constexpr int kMaxSoftRings = 32;

    explicit UiRenderer(SDL_Renderer* renderer, ArtCatalog catalog = ArtCatalog());
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The surface a software renderer draws into (null: none known). Translucent plain
    // rectangles, composed sliced sprites (tinted or not, at their size or scaled) and texts
    // are then blended straight into it: several times faster than the renderer's own
    // blending, with its pixels (to a step or two where it scales).
    void SetTargetSurface(SDL_Surface* surface) {
        surface_ = surface;
        textures_->SetKeepPixels(surface != nullptr);
        texts_->SetKeepPixels(surface != nullptr);
    }

    void SetClearColor(const ui::Color& color) { clear_ = color; }
    ui::Color ClearColor() const { return clear_; }

    // Clears the target with the clear colour and draws every command in order, with the
    // scene's visible world sprites merged in.
    void Draw(const ui::DrawList& list);
    // The same with the world sprites given (back to front, as VisibleSprites() orders them).
    void Draw(const ui::DrawList& list, const std::vector<SpriteDraw>& world);
    const DrawStats& LastFrame() const { return stats_; }

    // Whether widgets under a DrawnAsOnePicture node are drawn from one kept picture (on by
    // default; only with a target surface). Off, they are drawn one by one.
    void SetUsePictures(bool use) { usePictures_ = use; }

    TextureCache& Textures() { return *textures_; }
    TextCache& Texts() { return *texts_; }
    const ArtCatalog& Catalog() const { return catalog_; }

private:
    struct Frame;
    // A command that an opaque picture drawn later hides wholly is left out; one it hides
    // mostly is drawn around it only (what lies under the opaque middle of a popup's panel).
    struct Cover {
        std::size_t index;  // of the covering command
        SDL_Rect rect;      // target pixels it makes opaque
    };
    void FindCovers(const ui::DrawList& list, const Frame& f);
    void DrawUncovered(const ui::DrawCommand& c, std::size_t index, Frame& f);
    // A soft-clipped command that reaches into the soft edges, ring by ring; others as usual.
    void DrawSoftly(const ui::DrawCommand& c, std::size_t index, Frame& f);
    void DrawCommand(const ui::DrawCommand& c, Frame& f);

    // Widgets drawn as one picture: each such node's commands this frame, and its kept picture.
    struct Planned {
        const Node* node = nullptr;
        ui::Affine2 toUi;           // the node's space to UI space
        float pixelsPerUnit = 1;    // picture pixels per unit of the node's space
        float x0 = 0, y0 = 0;       // the picture's bottom-left corner in the node's space
        int width = 0, height = 0;  // pixels
        std::string key;            // what its commands draw, relative to the node
        std::vector<std::size_t> members;
        std::vector<std::array<Vector2, 4>> corners;  // of each member, in the node's space
    };
    struct CachedPicture {
        SDL_Surface* surface = nullptr;
        std::string key;     // the content drawn in surface
        std::string seen;    // the content seen last frame
        std::string failed;  // content that could not be drawn into a picture
        float x0 = 0, y0 = 0;        // its bottom-left corner in the node's space
        float pixelsPerUnit = 1;
        std::uint64_t lastUsed = 0;
    };
    static constexpr std::uint64_t kPictureFrames = 120;  // kept that long unused
    void PlanPictures(const ui::DrawList& list, const Frame& f, const std::vector<SpriteDraw>& world);
    bool Capture(const Planned& p, CachedPicture& cached);
    void DrawPicture(const Planned& p, Frame& f);
    void DrawWorldSprite(const SpriteDraw& d, Frame& f);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* white_ = nullptr;  // one opaque white pixel, tinted to draw turned plain rectangles
    ArtCatalog catalog_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextCache> texts_;
    ui::Color clear_ = kDefaultClearColor;
    DrawStats stats_;
    std::vector<Cover> covers_;  // this frame's, in command order
    bool usePictures_ = true;
    // Per command this frame: -1 drawn on its own, -2 drawn in a picture, else the index in
    // planned_ of the picture drawn in its place.
    std::vector<int> plan_;
    std::vector<Planned> planned_;
    const ui::DrawList* list_ = nullptr;
    std::unordered_map<const Node*, CachedPicture> pictures_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
