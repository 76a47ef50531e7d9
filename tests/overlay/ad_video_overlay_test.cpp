// The full-screen ad overlay: shown while the simulated ad shows, its countdown on the fake
// clock, the touches it keeps from the game, and its end.
#include <memory>
#include <string>

#include "overlay_fixture.h"
#include "platform/services/ad_client.h"
#include "platform/services/ad_video_overlay.h"
#include "platform/services/simulated_ad_client.h"

namespace overlaytest {
namespace {

using platform::AdClient;
using platform::AdFormat;
using platform::AdRequest;
using platform::AdVideoOverlay;
using platform::SimulatedAdClient;
using platform::SimulatedShow;

class AdVideoOverlayTest : public OverlayTest {
protected:
    AdVideoOverlayTest() {
        platform::SimulatedAdOptions options;
        options.delivery = platform::AdDelivery::Pumped;
        options.pumpEachFrame = true;
        options.timings.load = 1.0;
        options.timings.open = 0.25;
        options.timings.play = 3.0;
        options.timings.close = 0.25;
        client = std::make_shared<SimulatedAdClient>(options);
        overlay = AdVideoOverlay::Install(*client);
    }

    // Loads an ad of that format and asks it to show; the overlay opens 0.25 s later.
    std::shared_ptr<platform::FullScreenAd> LoadAndShow(AdFormat format) {
        std::shared_ptr<platform::FullScreenAd> ad;
        if (format == AdFormat::Rewarded)
            ad = client->CreateRewardedAd("unit-video");
        else
            ad = client->CreateInterstitialAd("unit-interstitial");
        ad->LoadAd(AdRequest{});
        RunFor(1.1);
        EXPECT_TRUE(ad->IsLoaded());
        ad->Show();
        return ad;
    }

    std::shared_ptr<SimulatedAdClient> client;
    std::shared_ptr<AdVideoOverlay> overlay;
};

TEST_F(AdVideoOverlayTest, ARewardedVideoShowsCountsDownAndGoesWhenItCloses) {
    platform::AdEventHandlers handlers;
    std::vector<std::string> events;
    handlers.onAdOpening = [&] { events.push_back("opening"); };
    handlers.onUserEarnedReward = [&](const platform::AdReward&) { events.push_back("reward"); };
    handlers.onAdClosed = [&] { events.push_back("closed"); };
    EXPECT_EQ(overlay->Root(), nullptr);  // nothing is made before an ad opens

    auto ad = client->CreateRewardedAd("unit-video");
    ad->Subscribe(handlers);
    ad->LoadAd(AdRequest{});
    RunFor(1.1);
    ad->Show();
    RunFor(0.1);
    EXPECT_FALSE(overlay->IsShowing());
    RunFor(0.2);  // opening
    ASSERT_EQ(events, (std::vector<std::string>{"opening"}));
    ASSERT_TRUE(overlay->IsShowing());
    EXPECT_EQ(overlay->TitleText(), "Rewarded video");

    // The countdown follows the client's play time: whole seconds, rounded up.
    RunFor(0.5);
    EXPECT_EQ(overlay->SecondsLeft(), 3);
    EXPECT_EQ(overlay->CountdownText(), "3 s left");
    RunFor(1.0);
    EXPECT_EQ(overlay->CountdownText(), "2 s left");
    RunFor(1.0);
    EXPECT_EQ(overlay->CountdownText(), "1 s left");
    EXPECT_EQ(events.size(), 1u);
    RunFor(0.55);  // the reward: the countdown has run out, the ad is still up
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward"}));
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_EQ(overlay->CountdownText(), "0 s left");
    RunFor(0.3);  // closed
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward", "closed"}));
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_EQ(overlay->CountdownText(), "");

    // Nothing of it is drawn any more.
    ui::DrawList list;
    list.Build();
    for (const auto& c : list.Commands()) EXPECT_NE(c.panelDepth, AdVideoOverlay::kPanelDepth);
}

TEST_F(AdVideoOverlayTest, ItCoversEverythingAndKeepsTouchesFromTheGame) {
    auto ad = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    ASSERT_TRUE(overlay->IsShowing());

    ui::DrawList list;
    list.Build();
    ASSERT_FALSE(list.Empty());
    const auto& top = list.Commands().back();
    EXPECT_EQ(top.panelDepth, AdVideoOverlay::kPanelDepth);
    // The backdrop covers the whole visible screen, above the game's popup.
    bool covered = false;
    for (const auto& c : list.Commands()) {
        if (c.panelDepth != AdVideoOverlay::kPanelDepth || c.kind != ui::DrawKind::Sprite) continue;
        const Vector2 visible = platform::UiCamera::VisibleSize();
        if (c.rect.width >= visible.x && c.rect.height >= visible.y && c.color.a == 1.0f) covered = true;
    }
    EXPECT_TRUE(covered);

    TapGame();
    engine.TapUi({0, 100});
    EXPECT_EQ(gameClicks, 0);

    RunFor(3.5);  // the ad ends
    ASSERT_FALSE(overlay->IsShowing());
    TapGame();
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdVideoOverlayTest, AnInterstitialAndASkippedVideoEndAtTheEndOfTheirPlayTime) {
    struct Case {
        AdFormat format;
        SimulatedShow script;
        const char* title;
    };
    const Case cases[] = {
        {AdFormat::Interstitial, SimulatedShow::Normal, "Advertisement"},
        {AdFormat::Rewarded, SimulatedShow::Skip, "Rewarded video"},
        {AdFormat::Rewarded, SimulatedShow::RewardAfterClose, "Rewarded video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        client->ScriptNextShow(c.script);
        auto ad = LoadAndShow(c.format);
        RunFor(0.3);
        ASSERT_TRUE(overlay->IsShowing());
        EXPECT_EQ(overlay->TitleText(), c.title);
        RunFor(2.5);
        EXPECT_EQ(overlay->SecondsLeft(), 1);
        RunFor(0.55);  // closed at open + play
        EXPECT_FALSE(overlay->IsShowing());
    }
}

TEST_F(AdVideoOverlayTest, AShowThatNeverOpensOrFailsShowsNothing) {
    for (SimulatedShow script : {SimulatedShow::NeverOpens, SimulatedShow::FailToShow}) {
        client->ScriptNextShow(script);
        auto ad = LoadAndShow(AdFormat::Rewarded);
        RunFor(1.0);
        EXPECT_FALSE(overlay->IsShowing());
        TapGame();
    }
    EXPECT_EQ(gameClicks, 2);
}

TEST_F(AdVideoOverlayTest, AnAdThatNeverReportsItsEndDoesNotLeaveTheGameBlocked) {
    platform::LogCapture log;
    auto ad = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    ASSERT_TRUE(overlay->IsShowing());
    ad->Destroy();  // its close is never reported
    RunFor(3.0 + AdVideoOverlay::kEndGraceSeconds - 1.0);
    EXPECT_TRUE(overlay->IsShowing());
    RunFor(1.5);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_TRUE(log.Contains("never reported", platform::LogLevel::Warning));
    TapGame();
    EXPECT_EQ(gameClicks, 1);

    // The next ad shows again, with a fresh countdown.
    auto next = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    ASSERT_TRUE(overlay->IsShowing());
    EXPECT_EQ(overlay->SecondsLeft(), 3);
}

TEST_F(AdVideoOverlayTest, TheOverlayFollowsLanguageChangesAndSurvivesAnEngineReset) {
    ui::Localization::LoadLanguage("xx", "AD_OVERLAY_TITLE_REWARDED = Vidéo\nAD_OVERLAY_COUNTDOWN = encore {0}\n");
    auto ad = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    ASSERT_TRUE(ui::Localization::SetLanguage("xx"));
    engine.Step();
    EXPECT_EQ(overlay->TitleText(), "Vidéo");
    EXPECT_EQ(overlay->CountdownText(), "encore 3");
    RunFor(3.0);
    ASSERT_FALSE(overlay->IsShowing());

    // A reset takes the overlay's nodes; the next ad makes them again.
    platform::Engine::Reset();
    EXPECT_EQ(overlay->Root(), nullptr);
    auto next = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_NE(overlay->Root(), nullptr);
}

TEST_F(AdVideoOverlayTest, InstallWithoutAClientHooksTheCurrentSimulatedOne) {
    AdClient::Install(client);
    auto current = AdVideoOverlay::Install();
    AdClient::Install(nullptr);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current, overlay);
    auto ad = LoadAndShow(AdFormat::Rewarded);
    RunFor(0.5);
    EXPECT_TRUE(current->IsShowing());
    EXPECT_FALSE(overlay->IsShowing());  // replaced as the client's observer
}

}  // namespace
}  // namespace overlaytest
