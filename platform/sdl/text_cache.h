#pragma once
// Rendered texts for one SDL renderer: each (font file, pixel size, alignment, text) is
// rendered once with SDL_ttf in white and tinted when drawn; a text unused for a few seconds of
// frames is freed. Lines break at "\n" only; the alignment applies to every line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/sdl/art_catalog.h"
#include "platform/sdl/sdl_library.h"
#include "platform/ui/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
    // The white text's pixels (ARGB8888) beside the texture when the cache keeps pixels, else null.
    SDL_Surface* pixels = nullptr;
};

// Opens a font face at a pixel size: the face of the file whose family name is face.family
// (the first face when that is empty or no face has it, logged as a warning). Null when the file
// cannot be opened. SDL_ttf must be initialised; the caller closes the font.
TTF_Font* OpenFontFace(const FontFace& face, int pixelSize);

class TextCache {
public:
    static constexpr int kMaxPixelSize = 512;
    // Frames a text may go unused before it is freed.
    static constexpr std::uint64_t kIdleFrames = 180;

    TextCache(SDL_Renderer* renderer, const ArtCatalog& catalog);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for an empty text, or when the font or the text cannot be rendered (logged once).
    // The pixel size is clamped to 1 .. kMaxPixelSize.
    const RenderedText* Get(std::string_view font, int pixelSize, ui::TextAlignment alignment, std::string_view text);

    // Called once a frame after drawing.
    void EndFrame();
    // Keeps each text's pixels beside its texture (RenderedText::pixels), for a renderer that
    // blends them itself. Set before drawing.
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }
    std::size_t Count() const { return texts_.size(); }

private:
    struct Entry {
        RenderedText text;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* Font(const FontFace& face, int pixelSize);

    void Free(RenderedText& text);

    SDL_Renderer* renderer_;
    const ArtCatalog& catalog_;
    bool keepPixels_ = false;
    FontLibrary ttf_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, FontFace> fontFaces_;
    // By (file, family, pixel size).
    std::map<std::tuple<std::string, std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> texts_;
    std::unordered_set<std::string> failed_;
    std::string key_;
};

}  // namespace platform::sdl
