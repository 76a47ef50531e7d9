#pragma once
// A flip-book: shows a list of sprites on a sprite renderer one after the other, at a frame
// rate or with a duration per frame.
//
//   anim->sprTarget = node->GetComponent<platform::SpriteRenderer>();
//   anim->frames = {{spriteA}, {spriteB}, {spriteC}};
//   anim->fps = 12;
//   anim->AddOnComplete([] { ... });            // after each pass over the last frame
//
// It steps in its update while playing: the frame's scaled delta time accumulates, and every
// time the sum exceeds (strictly) the current frame's time the next frame is shown; one long
// frame passes several frames. A frame's time is 1 / fps / speed, or with useFrameDuration the
// frame's own duration / speed. After the last frame it starts over at frame 0 when looping;
// otherwise it stops with the last frame still shown, its index restarting from 0 (and moved
// on by time left over in that step, without showing). A stopped animation raises no further
// completion and does not restart itself in that step.
//
// A frame time that is zero, negative or not a number holds the current frame (the animation
// waits until the time is valid again); a positive one below kMinFrameTime counts as
// kMinFrameTime, so a stalled frame costs a bounded number of steps.
// Whether it steps at all (a target, fps above 0, at least two frames) is decided once, when
// the component is created.
#include <vector>

#include "foundation/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite_renderer.h"

namespace Korvo {

struct SpriteAnimationInfo {
    platform::AtlasSprite frame;
    // Seconds the frame is shown when per-frame durations are on.
    float duration = 0.0f;
};

class SpriteAnimation : public platform::Component {
public:
    static constexpr float kMinFrameTime = 0.001f;

    // Scene-set.
    platform::Handle<platform::SpriteRenderer> sprTarget;
    int fps = 30;
    bool useFrameDuration = false;
    float speed = 1.0f;
    bool useLoop = true;
    bool playOnAwake = true;
    std::vector<SpriteAnimationInfo> frames;

    // Run-time state.
    bool ready = false;
    bool isPlaying = false;

    int totalFrames() const { return static_cast<int>(frames.size()); }
    int framesPerSecond() const { return fps; }
    void framesPerSecond(int value);
    float animationSpeed() const { return speed; }
    void animationSpeed(float value);
    bool loop() const { return useLoop; }
    void loop(bool value) { useLoop = value; }
    platform::SpriteRenderer* target() const { return sprTarget.Get(); }

    bool hasSprite() const { return hasSprite_; }
    bool hasAnimation() const { return hasAnimation_; }
    float frameTime() const { return frameTime_; }
    float deltaTime() const { return deltaTime_; }
    int idx() const { return idx_; }

    // onComplete: handlers raised after each pass over the last frame, in the order added.
    void AddOnComplete(Delegate<> handler);
    // Removes the last handler equal to this one.
    void RemoveOnComplete(const Delegate<>& handler);
    void ClearOnComplete() { onComplete_.clear(); }
    std::size_t OnCompleteCount() const { return onComplete_.size(); }

    // Reset, then playing.
    void Play();
    void Stop() { isPlaying = false; }
    void Pause() { isPlaying = false; }
    // Goes on from the current frame and the time gathered towards the next.
    void Resume() { isPlaying = true; }
    // Shows frame 0 and stops.
    void Reset();
    // Shows that frame and stops; raises platform::ArgumentOutOfRangeException outside
    // [0, totalFrames()).
    void GotoAndStop(int frame);
    void Show();
    void Hide();
    // Ends the animation for good: with a SpriteObject on the renderer's node, that object is
    // disposed of; otherwise this node is.
    void Dispose();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ShowFrame(int index);
    void SetFrameTime(float seconds);
    float FrameDuration(int index) const;

    std::vector<Delegate<>> onComplete_;
    bool hasSprite_ = false;
    bool hasAnimation_ = false;
    float frameTime_ = 0.0f;
    float deltaTime_ = 0.0f;
    int idx_ = 0;
};

}  // namespace Korvo
