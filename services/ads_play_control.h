#pragma once
// The interstitial step at the end of a stage. No interstitial is ever shown, so the game goes on
// at once with its next step.
#include <functional>

#include "platform/engine/component.h"

class AdsPlayControl : public platform::Component {
public:
    // Calls onEnd before returning.
    void HandleInterstitial(std::function<void()> onEnd);
    bool CanInterstitialPlay() const { return false; }
};
