#include "platform/services/simulated_ad_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/test_engine.h"
#include "platform/services/reachability.h"
#include "platform/services/service_callbacks.h"

namespace {

using namespace platform;
using Strings = std::vector<std::string>;

// Records the events of one ad, with the thread each arrived on.
struct EventLog {
    std::mutex mutex;
    Strings events;
    std::vector<std::thread::id> threads;

    AdEventHandlers Handlers() {
        AdEventHandlers h;
        h.onAdLoaded = [this] { Note("loaded"); };
        h.onAdFailedToLoad = [this](const AdError& e) { Note("failedToLoad:" + std::to_string(static_cast<int>(e.code))); };
        h.onAdOpening = [this] { Note("opening"); };
        h.onAdFailedToShow = [this](const AdError& e) { Note("failedToShow:" + std::to_string(static_cast<int>(e.code))); };
        h.onUserEarnedReward = [this](const AdReward&) { Note("reward"); };
        h.onAdClosed = [this] { Note("closed"); };
        return h;
    }
    Strings Take() {
        std::lock_guard<std::mutex> lock(mutex);
        Strings out = std::move(events);
        events.clear();
        return out;
    }
    void Note(std::string e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
};

SimulatedAdOptions Pumped(bool worker = false) {
    SimulatedAdOptions o;
    o.delivery = AdDelivery::Pumped;
    o.pumpOnWorkerThread = worker;
    o.timings.initialize = 0.5;
    o.timings.load = 1.0;
    o.timings.failLoad = 0.5;
    o.timings.open = 0.25;
    o.timings.play = 1.0;
    o.timings.close = 0.25;
    return o;
}

class SimulatedAdClientTest : public ::testing::Test {
protected:
    SimulatedAdClientTest() { Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork); }
    ~SimulatedAdClientTest() override {
        Reachability::SetOverride(std::nullopt);
        ServiceCallbacks::Clear();
    }
    void RunFor(double seconds) { engine.Steps(static_cast<int>(seconds * 60.0 + 0.5)); }

    TestEngine engine;
};

TEST_F(SimulatedAdClientTest, ARewardedAdLoadsAndShowsOnItsTimelineNeverInsideTheCall) {
    SimulatedAdClient client(Pumped());
    EventLog log;
    auto ad = client.CreateRewardedAd("unit-1");
    ad->Subscribe(log.Handlers());
    AdRequest request;
    request.AddExtra("npa", "1");
    ad->LoadAd(request);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(client.Pump(), 0u);  // no time has passed
    RunFor(0.9);
    EXPECT_TRUE(log.Take().empty());
    RunFor(0.2);
    EXPECT_EQ(log.Take(), (Strings{"loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(client.Loads(), (std::vector<AdLoadRecord>{{AdFormat::Rewarded, "unit-1", {{"npa", "1"}}}}));

    ad->Show();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(ad->IsLoaded());  // an ad shows once
    RunFor(0.3);
    EXPECT_EQ(log.Take(), (Strings{"opening"}));
    RunFor(1.0);
    EXPECT_EQ(log.Take(), (Strings{"reward"}));
    RunFor(0.3);
    EXPECT_EQ(log.Take(), (Strings{"closed"}));
    EXPECT_EQ(client.Shows(), (std::vector<AdShowRecord>{{AdFormat::Rewarded, "unit-1"}}));
    EXPECT_EQ(client.PendingEvents(), 0u);
}

TEST_F(SimulatedAdClientTest, ScriptedAndFailedOutcomes) {
    struct Case {
        const char* name;
        bool online;
        std::optional<SimulatedLoad> load;
        bool fill;
        std::optional<SimulatedShow> show;
        Strings events;
    } cases[] = {
        {"normal", true, {}, true, {}, {"loaded", "opening", "reward", "closed"}},
        {"offline", false, {}, true, {}, {"failedToLoad:2"}},
        {"no fill scripted", true, SimulatedLoad::NoFill, true, {}, {"failedToLoad:3"}},
        {"no fill at all", true, {}, false, {}, {"failedToLoad:3"}},
        {"load error", true, SimulatedLoad::Error, true, {}, {"failedToLoad:0"}},
        {"skip", true, {}, true, SimulatedShow::Skip, {"loaded", "opening", "closed"}},
        {"failed show", true, {}, true, SimulatedShow::FailToShow, {"loaded", "failedToShow:0"}},
        {"never opens", true, {}, true, SimulatedShow::NeverOpens, {"loaded"}},
        {"reward after close", true, {}, true, SimulatedShow::RewardAfterClose, {"loaded", "opening", "closed", "reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdClient client(Pumped());
        Reachability::SetOverride(c.online ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable);
        if (c.load) client.ScriptNextLoad(AdFormat::Rewarded, *c.load);
        client.SetFill(c.fill);
        if (c.show) client.ScriptNextShow(*c.show);
        EventLog log;
        auto ad = client.CreateRewardedAd("unit");
        ad->Subscribe(log.Handlers());
        ad->LoadAd(AdRequest{});
        RunFor(1.1);
        if (ad->IsLoaded()) ad->Show();
        RunFor(3.0);
        EXPECT_EQ(log.Take(), c.events);
    }
}

TEST_F(SimulatedAdClientTest, ScriptsApplyToTheirFormatAndOnlyOnce) {
    SimulatedAdClient client(Pumped());
    client.ScriptNextLoad(AdFormat::Interstitial, SimulatedLoad::NoFill);
    EventLog videoLog, interstitialLog;
    auto video = client.CreateRewardedAd("v");
    auto interstitial = client.CreateInterstitialAd("i");
    video->Subscribe(videoLog.Handlers());
    interstitial->Subscribe(interstitialLog.Handlers());
    video->LoadAd(AdRequest{});
    interstitial->LoadAd(AdRequest{});
    RunFor(1.1);
    EXPECT_EQ(videoLog.Take(), (Strings{"loaded"}));
    EXPECT_EQ(interstitialLog.Take(), (Strings{"failedToLoad:3"}));
    interstitial->LoadAd(AdRequest{});
    RunFor(1.1);
    EXPECT_EQ(interstitialLog.Take(), (Strings{"loaded"}));
    interstitial->Show();  // an interstitial opens and closes; it never rewards
    RunFor(2.0);
    EXPECT_EQ(interstitialLog.Take(), (Strings{"opening", "closed"}));
}

TEST_F(SimulatedAdClientTest, ShowingAnAdThatIsNotLoadedFailsLater) {
    SimulatedAdClient client(Pumped());
    EventLog log;
    auto ad = client.CreateRewardedAd("unit");
    ad->Subscribe(log.Handlers());
    ad->Show();
    EXPECT_TRUE(log.Take().empty());
    RunFor(0.5);
    EXPECT_EQ(log.Take(), (Strings{"failedToShow:4"}));
}

TEST_F(SimulatedAdClientTest, AnUnsubscribedDestroyedOrDroppedAdReportsNothingMore) {
    SimulatedAdClient client(Pumped());
    EventLog log;
    auto kept = client.CreateRewardedAd("a");
    auto destroyed = client.CreateInterstitialAd("b");
    auto dropped = client.CreateRewardedAd("c");
    for (FullScreenAd* ad : {static_cast<FullScreenAd*>(kept.get()), static_cast<FullScreenAd*>(destroyed.get()),
                             static_cast<FullScreenAd*>(dropped.get())}) {
        ad->Subscribe(log.Handlers());
        ad->LoadAd(AdRequest{});
    }
    kept->Unsubscribe();
    destroyed->Destroy();
    dropped.reset();
    RunFor(2.0);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(kept->IsLoaded());  // still loads, only nobody hears it
    EXPECT_FALSE(destroyed->IsLoaded());
    destroyed->LoadAd(AdRequest{});
    RunFor(2.0);
    EXPECT_FALSE(destroyed->IsLoaded());
}

TEST_F(SimulatedAdClientTest, ALoadAgainSupersedesTheEarlierAnswer) {
    SimulatedAdClient client(Pumped());
    EventLog log;
    auto ad = client.CreateRewardedAd("unit");
    ad->Subscribe(log.Handlers());
    ad->LoadAd(AdRequest{});
    RunFor(0.5);
    ad->LoadAd(AdRequest{});
    RunFor(0.6);
    EXPECT_TRUE(log.Take().empty());  // the first answer would have come now
    RunFor(0.5);
    EXPECT_EQ(log.Take(), (Strings{"loaded"}));
}

TEST_F(SimulatedAdClientTest, InitialisationReportsTheAdaptersLaterAndRecordsTheCalls) {
    SimulatedAdOptions options = Pumped();
    options.adapters = {{"X", {AdapterState::NotReady, "slow"}}};
    SimulatedAdClient client(options);
    std::optional<AdInitializationStatus> reported;
    client.Initialize([&](const AdInitializationStatus& s) { reported = s; });
    client.SetAppPauseWhileFullScreenAd(true);
    EXPECT_FALSE(reported);
    RunFor(0.6);
    ASSERT_TRUE(reported);
    EXPECT_EQ(*reported, options.adapters);
    EXPECT_EQ(client.InitializeCount(), 1);
    EXPECT_EQ(client.AppPauseWhileFullScreenAd(), std::optional<bool>(true));

    client.AdColonySetGdprRequired(true);
    client.VungleUpdateConsentStatus(VungleConsentStatus::Denied, client.VungleConsentMessageVersion());
    EXPECT_EQ(client.ConsentCalls(),
              (Strings{"AdColony.SetGDPRRequired(true)", "Vungle.UpdateConsentStatus(Denied, 1.0.0)"}));
}

TEST_F(SimulatedAdClientTest, TheObserverHearsOfEachFullScreenAdOnTheMainThread) {
    struct Observer : FullScreenAdObserver {
        Strings seen;
        std::thread::id thread;
        void OnFullScreenAdShown(const FullScreenAdInfo& ad) override {
            seen.push_back("shown " + ad.adUnitId + " " + std::to_string(ad.playSeconds));
            thread = std::this_thread::get_id();
        }
        void OnFullScreenAdEnded(const FullScreenAdInfo& ad, bool rewarded) override {
            seen.push_back("ended " + ad.adUnitId + (rewarded ? " rewarded" : " skipped"));
        }
    };
    SimulatedAdClient client(Pumped(true));
    auto observer = std::make_shared<Observer>();
    client.SetFullScreenObserver(observer);
    auto ad = client.CreateRewardedAd("unit");
    ad->LoadAd(AdRequest{});
    RunFor(1.1);
    ad->Show();
    RunFor(2.0);
    client.ScriptNextShow(SimulatedShow::Skip);
    ad = client.CreateRewardedAd("next");
    ad->LoadAd(AdRequest{});
    RunFor(1.1);
    ad->Show();
    RunFor(2.0);
    EXPECT_EQ(observer->seen, (Strings{"shown unit 1.000000", "ended unit rewarded", "shown next 1.000000", "ended next skipped"}));
    EXPECT_EQ(observer->thread, std::this_thread::get_id());
}

TEST_F(SimulatedAdClientTest, PumpingOnAWorkerThreadDeliversFromAnotherThread) {
    SimulatedAdClient client(Pumped(true));
    EventLog log;
    auto ad = client.CreateRewardedAd("unit");
    ad->Subscribe(log.Handlers());
    ad->LoadAd(AdRequest{});
    RunFor(1.1);
    ASSERT_EQ(log.Take(), (Strings{"loaded"}));
    ASSERT_EQ(log.threads.size(), 1u);
    EXPECT_NE(log.threads[0], std::this_thread::get_id());
}

TEST(SimulatedAdClientOwnThread, DeliversOnItsOwnThreadAndStopsWhenDestroyed) {
    SimulatedAdOptions options;
    options.delivery = AdDelivery::OwnThread;
    options.timings = SimulatedAdTimings{0, 0, 0, 0, 0, 0};
    std::promise<std::thread::id> initialised;
    std::future<std::thread::id> answer = initialised.get_future();
    {
        SimulatedAdClient client(options);
        client.Initialize([&](const AdInitializationStatus&) { initialised.set_value(std::this_thread::get_id()); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_NE(answer.get(), std::this_thread::get_id());

        // A long wait still pending when the client goes: dropped, never delivered.
        SimulatedAdTimings slow;
        slow.load = 3600;
        client.SetTimings(slow);
        auto ad = client.CreateRewardedAd("unit");
        ad->LoadAd(AdRequest{});
        EXPECT_EQ(client.PendingEvents(), 1u);
    }
}

}  // namespace
