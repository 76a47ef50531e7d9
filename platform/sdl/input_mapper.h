#pragma once
// Turns SDL's events into the engine's input (platform/engine/input.h): the left mouse button is
// the finger (touches reach SDL as mouse events too), Escape and the Android back key are the
// back key, and the window's close button asks the application to quit.
//
// Window positions (origin top-left, y down, in window points) become screen pixels (origin
// bottom-left, y up, in the drawable's pixels, which differ on high-density displays).
#include "platform/engine/input.h"
#include "platform/engine/math_types.h"

union SDL_Event;

namespace platform::sdl {

Vector2 WindowToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
// Key::Unknown for keys the game does not know.
Key KeyFromSdl(int sdlKeycode);

class InputMapper {
public:
    enum class Outcome { None, Quit, Resized, Paused, Resumed };

    // Window and drawable sizes (both at least 1; smaller values count as 1).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Injects what the event means and tells the loop what else it has to do.
    Outcome Handle(const SDL_Event& event);
    bool PointerDown() const { return pointerDown_; }

private:
    Vector2 ToScreen(float x, float y) const;

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    bool pointerDown_ = false;
    Vector2 last_;
};

}  // namespace platform::sdl
