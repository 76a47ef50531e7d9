#include "foundation/visual/sprite_animation.h"

#include <cmath>
#include <string>

#include "foundation/visual/sprite_object.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"

namespace Korvo {

void SpriteAnimation::framesPerSecond(int value) {
    fps = value;
    SetFrameTime(1.0f / static_cast<float>(fps) / speed);
}

void SpriteAnimation::animationSpeed(float value) {
    speed = value;
    if (useFrameDuration && idx_ >= 0 && idx_ < totalFrames())
        SetFrameTime(FrameDuration(idx_));
    else
        SetFrameTime(1.0f / static_cast<float>(fps) / speed);
}

void SpriteAnimation::AddOnComplete(Delegate<> handler) {
    if (handler) onComplete_.push_back(std::move(handler));
}

void SpriteAnimation::RemoveOnComplete(const Delegate<>& handler) {
    for (auto it = onComplete_.rbegin(); it != onComplete_.rend(); ++it) {
        if (*it == handler) {
            onComplete_.erase(std::next(it).base());
            return;
        }
    }
}

void SpriteAnimation::OnCreate() {
    const bool target = sprTarget.Alive();
    hasSprite_ = target && !frames.empty();
    hasAnimation_ = target && fps > 0 && frames.size() >= 2;
    SetFrameTime(1.0f / static_cast<float>(fps) / speed);
    if (hasAnimation_ && useFrameDuration) SetFrameTime(FrameDuration(0));
    if (playOnAwake) Reset();
    ready = true;
    isPlaying = playOnAwake;
}

void SpriteAnimation::OnUpdate() {
    if (!hasAnimation_ || !isPlaying || !std::isfinite(frameTime_)) return;
    deltaTime_ += platform::Time::DeltaTime();
    while (deltaTime_ > frameTime_) {
        ++idx_;
        deltaTime_ -= frameTime_;
        if (idx_ >= totalFrames()) {
            idx_ = 0;
            // Only a pass that was playing completes; an animation stopped earlier in this step
            // just runs its index on.
            if (isPlaying) {
                const std::vector<Delegate<>> handlers = onComplete_;
                isPlaying = useLoop;
                for (const Delegate<>& h : handlers)
                    if (h.IsAlive()) h();
            }
        }
        if (!hasAnimation_) break;  // disposed by a handler
        // A frame without a valid time is shown and then held: the loop ends on it.
        if (useFrameDuration && idx_ < totalFrames()) SetFrameTime(FrameDuration(idx_));
        if (isPlaying) ShowFrame(idx_);
    }
}

void SpriteAnimation::Play() {
    Reset();
    isPlaying = true;
}

void SpriteAnimation::Reset() {
    if (hasSprite_) {
        ShowFrame(0);
        if (useFrameDuration) SetFrameTime(FrameDuration(0));
    }
    deltaTime_ = 0.0f;
    idx_ = 0;
    isPlaying = false;
}

void SpriteAnimation::GotoAndStop(int frame) {
    if (frame < 0 || frame >= totalFrames())
        throw platform::ArgumentOutOfRangeException("SpriteAnimation::GotoAndStop: frame " + std::to_string(frame) +
                                                    " outside 0.." + std::to_string(totalFrames()));
    if (hasSprite_) ShowFrame(frame);
    deltaTime_ = 0.0f;
    idx_ = frame;
    isPlaying = false;
}

void SpriteAnimation::Show() { node()->SetActive(true); }

void SpriteAnimation::Hide() { node()->SetActive(false); }

void SpriteAnimation::Dispose() {
    platform::SpriteRenderer* r = sprTarget.Get();
    SpriteObject* object = r ? r->node()->GetComponent<SpriteObject>() : nullptr;
    onComplete_.clear();
    sprTarget.Reset();
    ready = false;
    hasAnimation_ = false;
    if (object)
        object->Dispose();
    else
        SpriteObject::DisposeNode(node());
}

void SpriteAnimation::ShowFrame(int index) {
    platform::SpriteRenderer* r = sprTarget.Get();
    if (r && index >= 0 && index < totalFrames()) r->SetSprite(frames[static_cast<std::size_t>(index)].frame);
}

void SpriteAnimation::SetFrameTime(float seconds) {
    if (!(seconds > 0.0f))
        frameTime_ = INFINITY;  // zero, negative or NaN: hold the frame
    else
        frameTime_ = std::max(seconds, kMinFrameTime);
}

float SpriteAnimation::FrameDuration(int index) const {
    return frames[static_cast<std::size_t>(index)].duration / speed;
}

}  // namespace Korvo
