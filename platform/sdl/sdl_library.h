#pragma once
// Keeps the SDL parts the back end uses initialised while a holder lives. SDL and SDL_ttf count
// their initialisations, so holders nest freely; the last one to go shuts the part down.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::sdl {

// SDL refused to do something; the text carries SDL's own error message.
class SdlException : public std::runtime_error {
public:
    explicit SdlException(const std::string& what) : std::runtime_error(what) {}
};

// There is no display to show a window on: SDL's video could not start, or it could start only
// a video driver that shows nothing.
class NoDisplayException : public SdlException {
public:
    explicit NoDisplayException(const std::string& what) : SdlException(what) {}
};

// The text of SDL's last error, prefixed with what was tried: "IMG_SavePNG failed: ...".
std::string SdlError(const char* what);

// SDL's video drivers that draw into memory only ("offscreen", "dummy"): a window opened on one
// is never seen.
bool IsHeadlessVideoDriver(std::string_view driver);

// SDL's video and event parts (a window needs them; off-screen drawing does not).
class VideoSubsystem {
public:
    // Raises NoDisplayException when no video driver can start (no display and no dummy driver).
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
