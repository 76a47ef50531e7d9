#include "platform/audio/category_fade.h"

namespace platform {

bool CategoryFade::Pause(float fadeOut) {
    if (state_ == State::Paused) return false;
    if (!(fadeOut > 0.0f) || factor_ <= 0.0f) {
        state_ = State::Paused;
        factor_ = 0.0f;
        return true;
    }
    state_ = State::FadingOut;
    rate_ = 1.0f / fadeOut;
    return false;
}

bool CategoryFade::Resume(float fadeIn) {
    const bool wasPaused = state_ == State::Paused;
    if (state_ == State::Playing) return false;
    if (!(fadeIn > 0.0f)) {
        state_ = State::Playing;
        factor_ = 1.0f;
    } else {
        state_ = State::FadingIn;
        rate_ = 1.0f / fadeIn;
    }
    return wasPaused;
}

bool CategoryFade::Update(float delta) {
    if (!(delta > 0.0f)) return false;
    if (state_ == State::FadingOut) {
        factor_ -= rate_ * delta;
        if (factor_ <= 0.0f) {
            factor_ = 0.0f;
            state_ = State::Paused;
            return true;
        }
    } else if (state_ == State::FadingIn) {
        factor_ += rate_ * delta;
        if (factor_ >= 1.0f) {
            factor_ = 1.0f;
            state_ = State::Playing;
        }
    }
    return false;
}

}  // namespace platform
