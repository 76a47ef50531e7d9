#pragma once
// The clip animation: named clips on a node, one of them the default, each with a playback
// state; plays one clip at a time.
//
//   auto* anim = node->AddComponent<platform::ClipAnimation>();
//   anim->AddClip(bounce);                    // the first clip added becomes the default
//   anim->Play();                             // the default clip
//   anim->State("Bounce")->SetSpeed(-1);      // backwards
//
// Playing a clip stops the others (their time goes back to 0). Play on a clip that is already
// playing goes on from where it is; set its time first to restart it. From the frame's tweens
// phase on (animation_player.h), every frame moves the playing state's time by delta x speed,
// samples the clip's curves at the folded time and then delivers the events the move reached
// to the handlers on this node (animation_events.h), in the order they were reached.
//
// Wrap modes (a clip's Default takes this animation's wrap mode, Once unless set):
//   Once          plays to the end in its direction (the length, or 0 backwards), shows the
//                 end pose, stops and rewinds its time to 0
//   Loop          starts over at each end, forever
//   PingPong      turns round at each end, forever
//   ClampForever  plays to the end and holds the end pose, still playing
// A handler that plays, stops or sets the time of the state, or changes the clip's events,
// drops the events of that move not yet delivered.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation_clip.h"
#include "platform/engine/animation_player.h"

namespace platform {

class ClipAnimation;

class AnimationState {
public:
    const std::string& Name() const { return name_; }
    const std::shared_ptr<AnimationClip>& Clip() const { return clip_; }

    // Seconds; grows past the length in the wrap modes that go on.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    // Time / length (0 for a clip without length).
    float NormalizedTime() const;
    void SetNormalizedTime(float normalized);
    float Speed() const { return speed_; }
    // Negative plays backwards. Non-finite values count as 0.
    void SetSpeed(float speed);
    float Length() const { return clip_ ? clip_->Length() : 0.0f; }
    bool IsPlaying() const { return playing_; }

private:
    friend class ClipAnimation;
    void Restarted();

    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0;
    float speed_ = 1.0f;
    bool playing_ = false;
    bool fromStart_ = false;  // the next move counts events at its starting time
    unsigned generation_ = 0;
};

class ClipAnimation : public AnimationPlayer {
public:
    // Adds a state for the clip under the clip's name (or the name given), replacing a state of
    // that name. The first clip added becomes the default clip. A null clip is ignored.
    AnimationState* AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    // The state of that name, or null.
    AnimationState* State(std::string_view name) const;
    // The state playing the clip (the first one, when several do), or null.
    AnimationState* StateOf(const AnimationClip* clip) const;
    std::size_t ClipCount() const { return states_.size(); }

    const std::shared_ptr<AnimationClip>& DefaultClip() const { return defaultClip_; }
    void SetDefaultClip(std::shared_ptr<AnimationClip> clip) { defaultClip_ = std::move(clip); }
    // The name of the default clip's state; empty without one.
    std::string DefaultClipName() const;

    // Wrap mode for clips whose own mode is Default.
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    // False when there is no such clip (nothing changes then).
    bool Play();
    bool Play(std::string_view name);
    // Stops every clip (times back to 0), or the one named.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

protected:
    void Advance(float deltaTime) override;

private:
    static void StopState(AnimationState& s);

    std::vector<std::shared_ptr<AnimationState>> states_;
    std::shared_ptr<AnimationClip> defaultClip_;
    WrapMode wrapMode_ = WrapMode::Once;
};

}  // namespace platform
