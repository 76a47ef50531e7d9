#pragma once
// The pause state of one audio category with its fades: playing -> fading out -> paused ->
// fading in -> playing. Factor() is the share of the volume the category's voices get now.
// A fade moves the factor at 1 / duration per second from wherever it is, so a resume during a
// fade-out turns back smoothly.
namespace platform {

class CategoryFade {
public:
    enum class State { Playing, FadingOut, Paused, FadingIn };

    // Returns true when the voices must pause at once (no fade, or already silent).
    bool Pause(float fadeOut);
    // Returns true when the voices must resume at once (they were paused).
    bool Resume(float fadeIn);
    // Advances a fade; returns true when a fade-out just ended (the voices must pause now).
    bool Update(float delta);

    float Factor() const { return factor_; }
    State GetState() const { return state_; }
    // Voices of the category are paused.
    bool Paused() const { return state_ == State::Paused; }

private:
    State state_ = State::Playing;
    float factor_ = 1.0f;
    float rate_ = 0.0f;  // factor per second
};

}  // namespace platform
