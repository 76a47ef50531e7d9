#pragma once
// The review prompt rule. It stands in until the review prompt is built: it never asks, and
// the step ends at once.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

class ReviewControl : public platform::Component {
public:
    void HandleReview(std::int32_t /*rewardCount*/, std::function<void()> onEnd) {
        if (onEnd) onEnd();
    }
};
