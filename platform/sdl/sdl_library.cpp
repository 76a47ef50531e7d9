#include "platform/sdl/sdl_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

namespace platform::sdl {

std::string SdlError(const char* what) {
    std::string text = what;
    text += " failed: ";
    const char* e = SDL_GetError();
    text += (e && *e) ? e : "unknown error";
    return text;
}

bool IsHeadlessVideoDriver(std::string_view driver) {
    auto same = [&](std::string_view name) {
        return driver.size() == name.size() &&
               std::equal(driver.begin(), driver.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    return same("offscreen") || same("dummy");
}

VideoSubsystem::VideoSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw NoDisplayException(SdlError("SDL video start-up"));
}

VideoSubsystem::~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With no part left running, SDL's own helpers (its D-Bus connection among them) go too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) throw SdlException(SdlError("TTF_Init"));
}

FontLibrary::~FontLibrary() { TTF_Quit(); }

}  // namespace platform::sdl
