#include "services/ads_play_control.h"

void AdsPlayControl::HandleInterstitial(std::function<void()> onEnd) {
    if (onEnd) onEnd();
}
