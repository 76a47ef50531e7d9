#include "play/block_state.h"

#include <utility>

#include "platform/engine/clip_animation.h"
#include "platform/engine/state_animator.h"

namespace {
BlockState::AnimationFinder& Finder() {
    static BlockState::AnimationFinder finder = BlockState::FindEngineAnimations;
    return finder;
}
}  // namespace

std::vector<BlockState::Animation> BlockState::FindEngineAnimations(platform::Node& node) {
    std::vector<Animation> found;
    // Handles: a pooled object may outlive an animation removed from it.
    for (platform::ClipAnimation* a : node.GetComponentsInChildren<platform::ClipAnimation>(true))
        found.emplace_back([h = platform::Handle<platform::ClipAnimation>(a)] {
            platform::ClipAnimation* anim = h.Get();
            if (!anim) return;
            const std::string name = anim->DefaultClipName();
            if (name.empty()) return;
            anim->Stop();  // rewinds, so a state played again starts over
            anim->Play(name);
        });
    for (platform::StateAnimator* a : node.GetComponentsInChildren<platform::StateAnimator>(true))
        found.emplace_back([h = platform::Handle<platform::StateAnimator>(a)] {
            platform::StateAnimator* anim = h.Get();
            if (!anim || anim->LayerCount() == 0) return;
            const std::string name = anim->CurrentStateInfo(0).name;
            if (!name.empty()) anim->Play(name, 0, 0.0f);
        });
    return found;
}

BlockState::AnimationFinder BlockState::SetAnimationFinder(AnimationFinder finder) {
    return std::exchange(Finder(), std::move(finder));
}

void BlockState::OnCreate() {
    if (Finder()) animList = Finder()(*node());
}

void BlockState::Play() const {
    if (!animList) return;
    for (const Animation& play : *animList)
        if (play) play();
}
