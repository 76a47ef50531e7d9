#pragma once
// The desktop's picture of a full-screen ad. While the simulated ad client shows a rewarded
// video or an interstitial, a full-screen overlay covers the game: a dark screen above every
// other panel, a title, and a countdown of the whole seconds until the video part ends (the
// client's play time, from opening to the reward or to the close without one). Its input
// blocker takes every UI touch, so nothing below reacts while the ad shows. The simulated
// client cannot be skipped from the screen, so there is no close button: the overlay goes when
// the client reports that the ad has ended.
//
//   auto client = std::make_shared<platform::SimulatedAdClient>();
//   platform::AdClient::Install(client);
//   platform::AdVideoOverlay::Install(*client);   // or Install(): the current client
//
// It only shows what the client tells it (FullScreenAdObserver, on the main thread); it never
// decides whether a reward is earned. Should the end never be reported (an ad object destroyed
// while it showed), the overlay removes itself kEndGraceSeconds after its countdown ran out,
// with a warning, so that the game is not left behind a blocker for good.
//
// The overlay's nodes are made when the first ad opens: a UI root at the scene root that is
// kept across scene loads (made again if the engine was reset meanwhile).
#include <limits>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/services/simulated_ad_client.h"

namespace platform {

class Node;

namespace ui {
class Label;
}

namespace detail {
class AdVideoOverlayView;
}

class AdVideoOverlay final : public FullScreenAdObserver {
public:
    // Above everything else in the UI.
    static constexpr int kPanelDepth = std::numeric_limits<int>::max();
    static constexpr double kEndGraceSeconds = 10.0;

    // Localization keys of its texts.
    static constexpr const char* kTitleRewardedKey = "AD_OVERLAY_TITLE_REWARDED";
    static constexpr const char* kTitleInterstitialKey = "AD_OVERLAY_TITLE_INTERSTITIAL";
    // "{0}": the whole seconds left.
    static constexpr const char* kCountdownKey = "AD_OVERLAY_COUNTDOWN";

    // Makes an overlay and sets it as the client's full-screen observer (replacing the one it
    // had). Returns it; the client keeps it.
    static std::shared_ptr<AdVideoOverlay> Install(SimulatedAdClient& client);
    // The same for AdClient::Current(); null (nothing installed) when the current client is not
    // the simulated one.
    static std::shared_ptr<AdVideoOverlay> Install();

    AdVideoOverlay() = default;
    AdVideoOverlay(const AdVideoOverlay&) = delete;
    AdVideoOverlay& operator=(const AdVideoOverlay&) = delete;

    // FullScreenAdObserver (main thread).
    void OnFullScreenAdShown(const FullScreenAdInfo& ad) override;
    void OnFullScreenAdEnded(const FullScreenAdInfo& ad, bool rewarded) override;

    // Main thread, between or inside frames.
    bool IsShowing() const;
    // The whole seconds the countdown shows (0 when not showing).
    int SecondsLeft() const;
    // The texts shown ("" when not showing).
    std::string TitleText() const;
    std::string CountdownText() const;
    // The overlay's UI root node (null before the first ad or after an engine reset).
    Node* Root() const;

private:
    detail::AdVideoOverlayView* View() const;
    detail::AdVideoOverlayView* EnsureView();

    // Only touched on the main thread; a Handle may be copied or dropped on any thread.
    Handle<Node> root_;
};

}  // namespace platform
