/*
 * Turns strings into white textures and hands out pointers to cached results. Get resolves the
 * font name to a face, builds a key from everything that affects the pixels, and renders on a miss
 * through a font that Font opened or remembered. Failures are kept in one set, which silences
 * repeated logging and stops a failed text from being rendered again. Hits stamp the current frame
 * number, which EndFrame advances and compares when it frees idle texts.
 */
#include "platform/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"
#include "platform/sdl/texture_cache.h"

namespace platform::sdl {

TTF_Font* OpenFontFace(const FontFace& face, int pixelSize) {
    const std::string file = face.file.string();
    // Face 0 doubles as the fallback, so it stays open while the others are tried and is closed
    // only when another face matches.
    TTF_Font* first = TTF_OpenFont(file.c_str(), pixelSize);
    if (!first || face.family.empty()) return first;
    const char* family = TTF_FontFaceFamilyName(first);
    if (family && face.family == family) return first;
    const long faces = TTF_FontFaces(first);
    for (long i = 1; i < faces; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pixelSize, i);
        if (!f) continue;
        const char* name = TTF_FontFaceFamilyName(f);
        if (name && face.family == name) {
            TTF_CloseFont(first);
            return f;
        }
        TTF_CloseFont(f);
    }
    Log::Warning("TextCache: no face \"" + face.family + "\" in " + file + "; its first face is used");
    return first;
}

TextCache::TextCache(SDL_Renderer* renderer, const ArtCatalog& catalog) : renderer_(renderer), catalog_(catalog) {}

TextCache::~TextCache() {
    // This body runs before the member ttf_ is destroyed, so the fonts are closed while it still
    // exists. The renderer must also still exist.
    for (auto& [key, e] : texts_) Free(e.text);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(const FontFace& face, int pixelSize) {
    auto key = std::make_tuple(face.file.string(), face.family, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = OpenFontFace(face, pixelSize);
    // A failed open is stored as null too, so it is not retried. The log key holds just the file,
    // so one bad file is reported once for all sizes.
    if (!f && failed_.insert("font:" + std::get<0>(key)).second)
        Log::Error(SdlError(("TextCache: opening the font " + std::get<0>(key)).c_str()) + "; texts in it are not drawn");
    fonts_.emplace(std::move(key), f);
    return f;
}

const RenderedText* TextCache::Get(std::string_view font, int pixelSize, ui::TextAlignment alignment,
                                   std::string_view text) {
    if (text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto fit = fontFaces_.find(std::string(font));
    if (fit == fontFaces_.end()) fit = fontFaces_.emplace(std::string(font), catalog_.FontFaceOf(font)).first;
    const FontFace& face = fit->second;

    key_.assign(face.file.string());
    key_ += '\x1f';
    key_ += face.family;
    key_ += '\x1f';
    key_ += std::to_string(pixelSize);
    key_ += '\x1f';
    key_ += static_cast<char>('0' + static_cast<int>(alignment));
    key_ += '\x1f';
    // The text goes last, so a separator character inside it cannot be mistaken for a field
    // boundary.
    key_ += text;
    auto it = texts_.find(key_);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.text;
    }
    if (failed_.count(key_)) return nullptr;

    TTF_Font* f = Font(face, pixelSize);
    if (!f) return nullptr;
    // Alignment is state of the font object, which texts of different alignments share, so it is
    // set before each rendering.
    TTF_SetFontWrappedAlign(f, alignment == ui::TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : alignment == ui::TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_CENTER);
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = owned.find('\n') == std::string::npos ? TTF_RenderUTF8_Blended(f, owned.c_str(), white)
                                                           : TTF_RenderUTF8_Blended_Wrapped(f, owned.c_str(), white, 0);
    SDL_Texture* t = s ? MakeTexture(renderer_, s) : nullptr;
    if (!t) {
        if (s) SDL_FreeSurface(s);
        if (failed_.size() < 1000 && failed_.insert(key_).second)
            Log::Warning(SdlError(("TextCache: rendering a text of " + std::to_string(owned.size()) + " bytes").c_str()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    Entry e;
    e.text = {t, s->w, s->h, nullptr};
    e.lastUsed = frame_;
    if (keepPixels_) {
        e.text.pixels = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (e.text.pixels != s) SDL_FreeSurface(s);
    } else {
        SDL_FreeSurface(s);
    }
    // Elements of an unordered_map stay put on rehash, so the pointer holds until EndFrame frees
    // the entry.
    return &texts_.emplace(key_, e).first->second.text;
}

void TextCache::Free(RenderedText& text) {
    SDL_DestroyTexture(text.texture);
    if (text.pixels) SDL_FreeSurface(text.pixels);
    text = {};
}

void TextCache::EndFrame() {
    ++frame_;
    // The sweep runs on multiples of 60: a text last used in frame 60 survives frame 240 (60 + 180
    // is not below 240) and goes at 300.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + kIdleFrames < frame_) {
            Free(it->second.text);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::sdl
