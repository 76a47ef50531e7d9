#pragma once
// The layout of the panels that have an ad area. No banner is ever shown, so every ad container
// sits at its no-banner position for the whole run: BannerCheck places them once at start-up.
//
//   bannerCheck->bannerCheckers.push_back(panel->GetComponent<PanelBannerCheck>());
//   bannerCheck->Init();
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/widget.h"

// One panel's ad area.
class PanelBannerCheck : public platform::Component {
public:
    // Local position of the ad container when no banner is shown, and the same on a tall screen.
    platform::Vector3 posNoads{0, 138, 0};
    platform::Vector3 posGalaxy8Noads{0, 138, 0};
    // The container that is moved; nothing moves while it is not set.
    platform::Handle<platform::ui::Widget> widAdContainer;

    // noAds true (the only value the game passes): the no-banner position, the tall-screen one on
    // a screen whose height over width is greater than 2.0.
    void SetPosition(bool noAds);
    void UpdatePosition() { SetPosition(true); }
};

class BannerCheck : public platform::Component {
public:
    // Filled in the scene. Entries that no longer live are skipped.
    std::vector<platform::Handle<PanelBannerCheck>> bannerCheckers;

    // SetPosition(true) on every entry, in list order.
    void Init();
    // UpdatePosition() on every entry, in list order (called when a banner loads, which never
    // happens).
    void UpdateBannerPosition();
};
