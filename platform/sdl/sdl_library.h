#pragma once
// Keeps the SDL parts the back end uses initialised while a holder lives. SDL and SDL_ttf count
// their initialisations, so holders nest freely; the last one to go shuts the part down.
#include <stdexcept>
#include <string>

namespace platform::sdl {

// SDL refused to do something; the text carries SDL's own error message.
class SdlException : public std::runtime_error {
public:
    explicit SdlException(const std::string& what) : std::runtime_error(what) {}
};

// The text of SDL's last error, prefixed with what was tried: "IMG_SavePNG failed: ...".
std::string SdlError(const char* what);

// SDL's video and event parts (a window needs them; off-screen drawing does not).
class VideoSubsystem {
public:
    // Raises SdlException when no video driver can start (no display and no dummy driver).
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

// SDL_ttf.
class FontLibrary {
public:
    // Raises SdlException when SDL_ttf cannot start.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
};

}  // namespace platform::sdl
