#include "play/block_state.h"

#include <utility>

namespace {
BlockState::AnimationFinder& Finder() {
    static BlockState::AnimationFinder finder;
    return finder;
}
}  // namespace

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
