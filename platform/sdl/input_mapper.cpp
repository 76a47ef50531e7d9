#include "platform/sdl/input_mapper.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/application.h"

namespace platform::sdl {

Vector2 WindowToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    const float sx = static_cast<float>(std::max(1, drawableWidth)) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(std::max(1, drawableHeight)) / static_cast<float>(windowHeight);
    // A window point covers [x, x + 1): its centre is the touch.
    return {(x + 0.5f) * sx, (static_cast<float>(windowHeight) - (y + 0.5f)) * sy};
}

Key KeyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

void InputMapper::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

Vector2 InputMapper::ToScreen(float x, float y) const {
    return WindowToScreen(x, y, windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

InputMapper::Outcome InputMapper::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return Outcome::Quit;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return Outcome::None;
            last_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerDown_ = true;
            Input::InjectPointerDown(last_);
            return Outcome::None;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return Outcome::None;
            last_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerDown_ = false;
            Input::InjectPointerUp(last_);
            return Outcome::None;
        case SDL_MOUSEMOTION:
            last_ = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::InjectPointerMove(last_);
            return Outcome::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return Outcome::None;
            const Key key = KeyFromSdl(e.key.keysym.sym);
            if (key == Key::Unknown) return Outcome::None;
            if (e.type == SDL_KEYDOWN)
                Input::InjectKeyDown(key);
            else
                Input::InjectKeyUp(key);
            return Outcome::None;
        }
        case SDL_APP_WILLENTERBACKGROUND: return Outcome::Paused;
        case SDL_APP_DIDENTERFOREGROUND: return Outcome::Resumed;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return Outcome::Quit;
                case SDL_WINDOWEVENT_SIZE_CHANGED: return Outcome::Resized;
                case SDL_WINDOWEVENT_MINIMIZED: return Outcome::Paused;
                case SDL_WINDOWEVENT_RESTORED: return Outcome::Resumed;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A touch cannot outlive the focus: lift it where it was last seen.
                    if (pointerDown_) {
                        pointerDown_ = false;
                        Input::InjectPointerUp(last_);
                    }
                    return Outcome::None;
                default: return Outcome::None;
            }
        default: return Outcome::None;
    }
}

}  // namespace platform::sdl
