#include "services/banner_check.h"

#include "platform/engine/node.h"
#include "play/engine_settings.h"

void PanelBannerCheck::SetPosition(bool noAds) {
    if (!noAds) return;  // a banner is never shown, so there is no banner position to take
    platform::ui::Widget* container = widAdContainer.Get();
    if (container == nullptr) return;
    container->node()->SetLocalPosition(G::isGalaxyS8() ? posGalaxy8Noads : posNoads);
}

void BannerCheck::Init() {
    for (const auto& checker : bannerCheckers)
        if (PanelBannerCheck* panel = checker.Get()) panel->SetPosition(true);
}

void BannerCheck::UpdateBannerPosition() {
    for (const auto& checker : bannerCheckers)
        if (PanelBannerCheck* panel = checker.Get()) panel->UpdatePosition();
}
