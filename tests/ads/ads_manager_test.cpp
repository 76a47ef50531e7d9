#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ads_fixture.h"
#include "services/ads_play_control.h"

namespace adstest {
namespace {

using platform::AdFormat;
using platform::SimulatedLoad;
using platform::SimulatedShow;
using State = AdsManager::AdState;

// ---- start-up ----

TEST_F(AdsTest, StartUpLoadsOneOfEachKindOnceTheClientIsReady) {
    platform::LogCapture log;
    AdsManager* ads = Ads();
    ads->FetchAll();  // a screen's Init before the start-up: nothing happens
    EXPECT_TRUE(client->Loads().empty());

    int initialised = 0;
    ads->Init(TestOptions(), true, false, [ads, &initialised](bool ready) {
        EXPECT_TRUE(ready);
        ++initialised;
        ads->waitInitialized = false;
        ads->FetchAll();
    });
    EXPECT_TRUE(ads->isInited());
    EXPECT_TRUE(ads->IsCheckingInit());
    EXPECT_EQ(client->InitializeCount(), 1);
    EXPECT_EQ(client->AppPauseWhileFullScreenAd(), std::optional<bool>(true));

    ads->FetchAll();  // still waiting for the client
    RunFor(0.4);
    EXPECT_EQ(initialised, 0);
    EXPECT_TRUE(client->Loads().empty());

    RunFor(0.2);  // the client is ready after 0.5 s; the poll sees it at that frame's end
    EXPECT_EQ(initialised, 1);
    EXPECT_FALSE(ads->IsCheckingInit());
    EXPECT_TRUE(ads->isReadyMediation());
    ASSERT_EQ(client->Loads().size(), 2u);
    EXPECT_EQ(client->Loads()[0], (platform::AdLoadRecord{AdFormat::Interstitial, "unit-interstitial", {}}));
    EXPECT_EQ(client->Loads()[1], (platform::AdLoadRecord{AdFormat::Rewarded, "unit-video", {}}));
    EXPECT_TRUE(log.Contains("[KORVO::AdServiceAdmob] ++ Init:: Adapter(VungleMediationAdapter) is initialized"));

    RunFor(1.1);
    EXPECT_TRUE(ads->IsLoadedVideo());
    EXPECT_TRUE(ads->IsLoadedInterstitial());
    EXPECT_EQ(ads->onInitialized().listenerCount(), 0u);  // the signal fired once and was emptied

    // A loaded video with no request waiting stays loaded; its queue keeps being polled.
    RunFor(3.0);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(client->Shows().empty());
    EXPECT_TRUE(ads->IsLoadedVideo());
    EXPECT_TRUE(ads->IsCheckingVideoEvents());
    EXPECT_TRUE(ads->IsCheckingInterstitialEvents());
    EXPECT_EQ(client->Loads().size(), 2u);
    EXPECT_TRUE(ads->available());
    SetOnline(false);
    EXPECT_FALSE(ads->available());
}

TEST_F(AdsTest, AdapterReadinessIsLoggedAndAnEqualListenerIsAddedOnce) {
    platform::SimulatedAdOptions options = PumpedOptions();
    options.adapters = {{"Alpha", {platform::AdapterState::Ready, ""}},
                        {"Beta", {platform::AdapterState::NotReady, "timeout"}}};
    client = std::make_shared<platform::SimulatedAdClient>(options);
    platform::AdClient::Install(client);

    platform::LogCapture log;
    int calls = 0;
    Korvo::Delegate<bool> listener([&calls](bool) { ++calls; });
    Ads()->Init(TestOptions(), true, false, listener);
    Ads()->Init(TestOptions(), true, false, listener);
    RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("[KORVO::AdServiceAdmob] ++ Init:: Adapter(Alpha) is initialized"));
    EXPECT_TRUE(log.Contains("[KORVO::AdServiceAdmob] ++ Init:: Adapter(Beta) not ready"));
}

TEST_F(AdsTest, AClientThatNeverFinishesItsInitialisationLoadsNothingAheadButRequestsStillWork) {
    platform::SimulatedAdOptions options = PumpedOptions();
    options.initializationCompletes = false;
    client = std::make_shared<platform::SimulatedAdClient>(options);
    platform::AdClient::Install(client);

    StartUp();
    RunFor(5.0);
    EXPECT_TRUE(Ads()->waitInitialized);
    EXPECT_TRUE(Ads()->IsCheckingInit());
    EXPECT_TRUE(client->Loads().empty());

    guard.Register(Ads());
    Ads()->ShowRewardVideo(guard.Reward());
    RunFor(3.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing", "showing", "reward", "end"}));
}

// ---- rewarded-video requests ----

TEST_F(AdsTest, PreloadedVideoGivesTryShowingRewardEndOneStatePerEndOfFrame) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    guard.Register(ads);
    const std::size_t loadsBefore = LoadsOf(AdFormat::Rewarded).size();

    ads->ShowRewardVideo(guard.Reward());
    EXPECT_EQ(guard.Names(), (Strings{"try"}));  // inside the call
    EXPECT_TRUE(ads->HasPendingReward());
    ASSERT_EQ(client->Shows().size(), 1u);  // shown at once, the video being loaded

    RunFor(2.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing", "reward", "end"}));
    EXPECT_EQ(guard.Count("giveup"), 0);
    EXPECT_FALSE(ads->HasPendingReward());
    // The end loads the next video at once.
    EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), loadsBefore + 1);
    EXPECT_TRUE(ads->IsCheckingVideoEvents());
    RunFor(1.5);
    EXPECT_TRUE(ads->IsLoadedVideo());
    EXPECT_EQ(client->Shows().size(), 1u);
}

TEST_F(AdsTest, StatesThatArriveTogetherAreHandledAtSuccessiveEndsOfFrame) {
    StartUpAndPreload();
    platform::SimulatedAdTimings instant;
    instant.open = instant.play = instant.close = 0;
    client->SetTimings(instant);  // opening, reward and close all arrive with the next pump
    guard.Register(Ads());

    Ads()->ShowRewardVideo(guard.Reward());
    engine.Step();
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing"}));
    EXPECT_EQ(Ads()->QueuedVideoStates(), 2u);
    engine.Steps(2);
    ASSERT_EQ(guard.Names(), (Strings{"try", "showing", "reward", "end"}));
    const auto frames = guard.Frames();
    EXPECT_EQ(frames[2], frames[1] + 1);
    EXPECT_EQ(frames[3], frames[2] + 1);
}

TEST_F(AdsTest, StatesQueuedByHandKeepTheirOrderOnePerFrame) {
    StartUpAndPreload();
    guard.Register(Ads(), false);
    Ads()->StartCheckVideoEvents();
    Ads()->ChangeVideoState(State::AdOpening);
    Ads()->ChangeVideoState(State::None);
    Ads()->ChangeVideoState(State::AdClosed);
    engine.Step();
    EXPECT_EQ(guard.Names(), (Strings{"showing"}));
    engine.Step();
    EXPECT_EQ(guard.Names(), (Strings{"showing"}));  // None: nothing
    engine.Step();
    EXPECT_EQ(guard.Names(), (Strings{"showing", "end"}));
}

TEST_F(AdsTest, VideoLoadedOnDemandShowsAtLoadThenOpens) {
    AdsManager* ads = Ads();
    ads->Init(TestOptions(), true, false);  // nothing loads ahead of need
    RunFor(1.0);
    EXPECT_FALSE(ads->HasVideo());
    guard.Register(ads);

    ads->ShowRewardVideo(guard.Reward());
    EXPECT_EQ(guard.Names(), (Strings{"try"}));
    EXPECT_TRUE(client->Shows().empty());
    ASSERT_EQ(LoadsOf(AdFormat::Rewarded).size(), 1u);

    RunFor(1.1);  // loaded: the showing moment, then the show
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing"}));
    EXPECT_EQ(client->Shows().size(), 1u);
    RunFor(2.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing", "showing", "reward", "end"}));
    EXPECT_EQ(LoadsOf(AdFormat::Rewarded).size(), 2u);  // the next one
}

TEST_F(AdsTest, FailedLoadEndsTheRequestWithoutRewardAndLoadsAgain) {
    struct Case {
        const char* name;
        bool online;
    } cases[] = {{"no fill", true}, {"offline", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine::Reset();
        client = std::make_shared<platform::SimulatedAdClient>(PumpedOptions());
        platform::AdClient::Install(client);
        guard = GuardRecorder();
        SetOnline(true);

        AdsManager* ads = Ads();
        ads->Init(TestOptions(), true, false);
        guard.Register(ads);
        SetOnline(c.online);
        client->ScriptNextLoad(AdFormat::Rewarded, SimulatedLoad::NoFill);
        ads->ShowRewardVideo(guard.Reward());  // no test of the network: the load is tried
        RunFor(1.0);
        EXPECT_EQ(guard.Names(), (Strings{"try", "end"}));
        EXPECT_FALSE(ads->HasPendingReward());
        EXPECT_TRUE(client->Shows().empty());
        // The failure restarted the load at the following end of frame.
        EXPECT_GE(LoadsOf(AdFormat::Rewarded).size(), 2u);
        EXPECT_TRUE(ads->HasVideo());
        EXPECT_TRUE(ads->IsCheckingVideoEvents());
    }
}

TEST_F(AdsTest, ShowOutcomesOfAPreloadedVideo) {
    struct Case {
        const char* name;
        SimulatedShow script;
        Strings moments;
    } cases[] = {
        {"normal", SimulatedShow::Normal, {"try", "showing", "reward", "end"}},
        {"skipped", SimulatedShow::Skip, {"try", "showing", "end"}},
        {"failed show", SimulatedShow::FailToShow, {"try", "end"}},
        // The close replaces the queue and the video: a reward reported after it is never given.
        {"reward after close", SimulatedShow::RewardAfterClose, {"try", "showing", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine::Reset();
        client = std::make_shared<platform::SimulatedAdClient>(PumpedOptions());
        platform::AdClient::Install(client);
        guard = GuardRecorder();

        StartUpAndPreload();
        guard.Register(Ads());
        client->ScriptNextShow(c.script);
        Ads()->ShowRewardVideo(guard.Reward());
        RunFor(4.0);
        EXPECT_EQ(guard.Names(), c.moments);
        EXPECT_FALSE(Ads()->HasPendingReward());
        EXPECT_TRUE(Ads()->IsLoadedVideo());  // the next one is ready
    }
}

TEST_F(AdsTest, GiveUpOnAVideoThatDoesNotLoadForgetsThePendingReward) {
    platform::SimulatedAdTimings slow = TestTimings();
    slow.load = 10.0;  // the network is slower than the guard's patience
    client->SetTimings(slow);
    AdsManager* ads = Ads();
    ads->Init(TestOptions(), true, false);
    guard.Register(ads);

    ads->ShowRewardVideo(guard.Reward());
    RunFor(4.9);
    EXPECT_EQ(guard.Names(), (Strings{"try"}));
    RunFor(0.2);
    EXPECT_EQ(guard.Names(), (Strings{"try", "giveup"}));
    EXPECT_FALSE(ads->HasVideo());
    EXPECT_FALSE(ads->IsCheckingVideoEvents());
    EXPECT_FALSE(ads->HasPendingReward());

    // The abandoned load's late answer reaches nothing.
    RunFor(6.0);
    EXPECT_FALSE(ads->HasVideo());
    EXPECT_EQ(ads->QueuedVideoStates(), 0u);

    // A video loaded later for nobody stays loaded: not shown, nothing paid.
    client->SetTimings(TestTimings());
    ads->waitInitialized = false;
    ads->FetchAll();
    RunFor(2.0);
    EXPECT_TRUE(ads->IsLoadedVideo());
    EXPECT_TRUE(client->Shows().empty());
    EXPECT_EQ(guard.Count("reward"), 0);
}

TEST_F(AdsTest, GiveUpOnAVideoThatNeverOpensForgetsThePendingReward) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    guard.Register(ads);
    client->ScriptNextShow(SimulatedShow::NeverOpens);

    ads->ShowRewardVideo(guard.Reward());
    RunFor(5.1);
    EXPECT_EQ(guard.Names(), (Strings{"try", "giveup"}));
    EXPECT_FALSE(ads->HasPendingReward());
    EXPECT_FALSE(ads->HasVideo());

    // The next request makes a new video and pays only its own reward.
    guard.Register(ads);
    ads->ShowRewardVideo(guard.Reward("second"));
    RunFor(4.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "giveup", "try", "showing", "showing", "second", "end"}));
}

TEST_F(AdsTest, ASecondRequestReplacesTheFirstRewardAction) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    guard.Register(ads, false);
    ads->ShowRewardVideo(guard.Reward("first"));
    engine.Step();
    ads->ShowRewardVideo(guard.Reward("second"));  // the video is showing: not loaded, so a new load
    RunFor(4.0);
    EXPECT_EQ(guard.Count("first"), 0);
    EXPECT_EQ(guard.Count("second"), 1);
}

TEST_F(AdsTest, ClearCallbacksKeepsThePendingReward) {
    AdsManager* ads = Ads();
    ads->Init(TestOptions(), true, false);
    guard.Register(ads);
    ads->ShowRewardVideo(guard.Reward());
    ads->ClearCallbacks();
    EXPECT_TRUE(ads->HasPendingReward());
    RunFor(4.0);
    // No slot was called after the clear, yet the video showed and paid its reward.
    EXPECT_EQ(guard.Names(), (Strings{"try", "reward"}));
}

TEST_F(AdsTest, AnEndCallbackThatStartsANewRequestKeepsIt) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    client->ScriptNextShow(SimulatedShow::Skip);
    int second = 0;
    ads->SetCallback_HandleADEnd(false, [ads, &second] {
        ads->ClearCallbacks();
        ads->ShowRewardVideo([&second] { ++second; });  // the player picks another offer at once
    });
    ads->ShowRewardVideo([] { ADD_FAILURE() << "a skipped video paid its reward"; });
    RunFor(5.0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(client->Shows().size(), 2u);
}

// A client that answers a load before the load call returns, from a thread of its own.
class EagerClient : public platform::AdClient {
public:
    class Ad : public platform::RewardedAd {
    public:
        const std::string& AdUnitId() const override { return id_; }
        void Subscribe(platform::AdEventHandlers h) override { hub_.Set(std::move(h)); }
        void Unsubscribe() override { hub_.Clear(); }
        void LoadAd(const platform::AdRequest&) override {
            std::thread([this] { hub_.FailedToLoad({platform::AdErrorCode::NetworkError, "offline"}); }).join();
        }
        bool IsLoaded() const override { return false; }
        void Show() override {}
        void Destroy() override { hub_.Clear(); }

    private:
        std::string id_ = "eager";
        platform::AdEventHub hub_;
    };
    void Initialize(InitializationCallback) override {}
    void SetAppPauseWhileFullScreenAd(bool) override {}
    std::shared_ptr<platform::RewardedAd> CreateRewardedAd(std::string) override { return std::make_shared<Ad>(); }
    std::shared_ptr<platform::InterstitialAd> CreateInterstitialAd(std::string) override { return nullptr; }
    void AdColonySetGdprRequired(bool) override {}
    void AdColonySetGdprConsentString(std::string_view) override {}
    void AppLovinSetHasUserConsent(bool) override {}
    void IronSourceSetConsent(bool) override {}
    void EngineAdsSetGdprConsent(bool) override {}
    std::string VungleConsentMessageVersion() override { return ""; }
    void VungleUpdateConsentStatus(platform::VungleConsentStatus, std::string_view) override {}
};

TEST_F(AdsTest, AnAnswerThatArrivesBeforeTheLoadCallReturnsIsNotLost) {
    platform::AdClient::Install(std::make_shared<EagerClient>());
    AdsManager* ads = Ads();
    ads->Init(TestOptions(), true, false);
    guard.Register(ads, false);
    ads->ShowRewardVideo(guard.Reward());
    EXPECT_EQ(ads->QueuedVideoStates(), 1u);
    engine.Step();
    EXPECT_EQ(guard.Names(), (Strings{"try", "end"}));
}

// ---- threads ----

class AdsWorkerThreadTest : public AdsTest {
protected:
    AdsWorkerThreadTest() : AdsTest(PumpedOptions(true)) {}
};

TEST_F(AdsWorkerThreadTest, EventsFromTheClientsThreadRunTheSameSequences) {
    StartUpAndPreload();
    guard.Register(Ads());
    Ads()->ShowRewardVideo(guard.Reward());
    RunFor(2.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing", "reward", "end"}));

    RunFor(1.5);  // the next video loads ahead of need
    ASSERT_TRUE(Ads()->IsLoadedVideo());
    guard.moments.clear();
    guard.Register(Ads());
    client->ScriptNextShow(SimulatedShow::Skip);
    Ads()->ShowRewardVideo(guard.Reward());
    RunFor(2.0);
    EXPECT_EQ(guard.Names(), (Strings{"try", "showing", "end"}));
}

TEST_F(AdsTest, StatesPostedFromAnotherThreadWhileFramesRunAreAllHandledInOrder) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    ads->StartCheckVideoEvents();
    int showing = 0;
    ads->SetCallback_ShowingAD(false, [&showing] { ++showing; });
    bool ended = false;
    ads->SetCallback_HandleADEnd(false, [&] {
        ended = true;
        EXPECT_EQ(showing, 300);  // the close came last and was handled last
    });

    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int i = 0; i < 300; ++i) ads->OnVideoOpened();
        ads->OnVideoClosed();
        done = true;
    });
    // Frames run until the poster has finished and every state is handled; the guard is wall
    // time, not a frame count, because a loaded machine may not run the poster thread for many
    // quick frames.
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!done || ads->QueuedVideoStates() > 0) && std::chrono::steady_clock::now() < giveUp) {
        engine.Step();
        ++frames;
    }
    poster.join();
    EXPECT_EQ(showing, 300);
    EXPECT_TRUE(ended);
    EXPECT_GE(frames, 301);  // one state per frame
}

// ---- interstitials and banners ----

TEST_F(AdsTest, InterstitialRequestsGoOnAtOnceAndShowNothing) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    int slots = 0;
    ads->SetCallback_TryShowingAD(true, [&] { ++slots; });
    ads->SetCallback_ShowingAD(true, [&] { ++slots; });
    ads->SetCallback_HandleADEnd(true, [&] { ++slots; });
    for (bool online : {true, false}) {
        SetOnline(online);
        int ended = 0;
        ads->ShowInterstitial([&] { ++ended; });
        EXPECT_EQ(ended, 1);  // before it returns
        AdsPlayControl control;
        control.HandleInterstitial([&] { ++ended; });
        EXPECT_EQ(ended, 2);
        EXPECT_FALSE(control.CanInterstitialPlay());
    }
    ads->ShowInterstitial(nullptr);
    ads->ShowBanner();
    ads->HideBanner();
    RunFor(1.0);
    EXPECT_EQ(slots, 0);
    EXPECT_TRUE(client->Shows().empty());
    EXPECT_TRUE(ads->IsLoadedInterstitial());
}

TEST_F(AdsTest, FailedInterstitialLoadCallsItsEndSlotAndLoadsAgain) {
    AdsManager* ads = Ads();
    client->ScriptNextLoad(AdFormat::Interstitial, SimulatedLoad::Error);
    StartUp();
    int ended = 0;
    ads->SetCallback_HandleADEnd(true, [&] { ++ended; });
    RunFor(1.2);  // ready at 0.5 s, failed 0.5 s later
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(LoadsOf(AdFormat::Interstitial).size(), 2u);
    RunFor(1.2);
    EXPECT_TRUE(ads->IsLoadedInterstitial());
    EXPECT_EQ(ended, 1);
}

TEST_F(AdsTest, AMissingAdUnitIdRaisesAndKeepsTheCurrentVideo) {
    StartUpAndPreload();
    AdsManager* ads = Ads();
    ads->Init({{"INTERSTITIAL", "unit-interstitial"}}, true, false);
    EXPECT_THROW(ads->CreateVideo(), platform::KeyNotFoundException);
    EXPECT_TRUE(ads->IsLoadedVideo());
}

TEST_F(AdsTest, AClientInstalledAfterFirstUseIsTheOneUsedFromThenOn) {
    StartUpAndPreload();  // the first client made and loaded one ad of each kind
    AdsManager* ads = Ads();
    const std::size_t firstLoads = client->Loads().size();
    auto second = std::make_shared<platform::SimulatedAdClient>(PumpedOptions());
    platform::AdClient::Install(second);

    SetCountry("DE");
    ads->SetGDPRConsent(true);
    EXPECT_TRUE(client->ConsentCalls().empty());
    EXPECT_EQ(second->ConsentCalls().size(), 6u);

    // The loaded video still shows through the client that made it; the next one comes from the
    // second client, and so does the show after it.
    guard.Register(ads);
    ads->ShowRewardVideo(guard.Reward("first"));
    RunFor(2.0);
    EXPECT_EQ(guard.Count("first"), 1);
    EXPECT_EQ(client->Shows().size(), 1u);
    EXPECT_EQ(client->Loads().size(), firstLoads);
    ASSERT_EQ(second->Loads().size(), 1u);
    EXPECT_EQ(second->Loads()[0].format, AdFormat::Rewarded);
    RunFor(1.5);
    ASSERT_TRUE(ads->IsLoadedVideo());
    guard.Register(ads);
    ads->ShowRewardVideo(guard.Reward("second"));
    RunFor(2.0);
    EXPECT_EQ(guard.Count("second"), 1);
    EXPECT_EQ(second->Shows().size(), 1u);
    EXPECT_EQ(client->Shows().size(), 1u);

    ads->CreateInterstitial();
    EXPECT_EQ(LoadsOf(AdFormat::Interstitial).size(), 1u);  // the first client's only
    EXPECT_EQ(second->Loads().back().format, AdFormat::Interstitial);
}

}  // namespace
}  // namespace adstest
