#pragma once
// The game's one ad service. It drives the ad network client (platform::AdClient); nothing else
// in the game talks to that client.
//
//   AdsManager::instance()->SetGDPRConsent(answer);                  // start-up, before Init
//   AdsManager::instance()->Init(Korvo::Constants::AD_OPTIONS(), true, false,
//                                [](bool) { ads->waitInitialized = false; ads->FetchAll(); });
//   AdsManager::instance()->ShowRewardVideo([] { /* credit the reward */ });
//
// The client reports asynchronously, possibly on a thread of its own. Its handlers therefore
// only append a state to the queue of their ad kind (under that queue's lock). One routine per
// kind takes a single state from the head of its queue at the end of each frame and acts on it
// on the main thread. One rewarded video and one interstitial are kept loaded ahead of need; no
// interstitial is ever shown and no banner is ever made.
//
// Consent: the answer is stored as a tagged int under "_GDPR_CONSENT" (1 given, 0 refused) and,
// in a consent country, passed to the mediation networks. Every load in a consent country
// without stored consent asks for non-personalised ads ("npa" = "1").
//
// A rewarded-video request goes through three callback slots that the game manager's ad guard
// fills: try-showing (inside ShowRewardVideo), showing (when a loaded video is about to show and
// again when it opens) and end (closed, failed to load, failed to show). The reward action runs
// when the earned-reward state is handled, at most once per request. The guard's give-up drops a
// video that did not start in time through DestroyVideo(), which also forgets the pending
// reward, so a video loaded later never shows or pays for an abandoned request.
//
// Threads: everything here is for the main thread except the On... handlers and
// ChangeVideoState / ChangeInterstitialState, which any thread may call.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/delegate.h"
#include "foundation/relays/relay.h"
#include "foundation/singleton_mb.h"
#include "platform/engine/routine.h"
#include "platform/services/ad_client.h"

class AdsManager : public SingletonMB<AdsManager> {
public:
    // The states that the client's handlers queue.
    enum class AdState : std::int32_t {
        None = 0,
        AdLoaded = 1,
        AdFailedToLoad = 2,
        AdOpening = 3,
        AdFailedToShow = 4,
        UserEarnedReward = 5,
        AdClosed = 6,
    };

    static constexpr const char* PF_KEY_GDPR_CONSENT = "_GDPR_CONSENT";
    // The options the service reads: the ad unit ids.
    static constexpr const char* OPTION_VIDEO = "VIDEO";
    static constexpr const char* OPTION_INTERSTITIAL = "INTERSTITIAL";

    using Options = std::map<std::string, std::string>;
    using Action = std::function<void()>;

    AdsManager();
    ~AdsManager() override;

    // ---- start-up and consent ----

    // Init has run.
    bool isInited() const { return isInited_; }
    // While true, FetchAll does nothing; the start-up's initialised listener clears it.
    bool waitInitialized = true;
    // The client reported its initialisation as complete (any thread sets it).
    bool isReadyMediation() const { return isReadyMediation_->load(); }
    // The initialised signal: fires true once, when the client is ready (never false).
    Korvo::Relays::IRelayLink<bool>& onInitialized() { return _onInitialized.link(); }

    // Stores the options, adds onInitialized (once) to the initialised signal, starts the
    // readiness poll and the client's initialisation. isInited is true when it returns;
    // nothing waits for the client. autoFetch is not read.
    void Init(const Options& options, bool checkGDPRConsent, bool autoFetch,
              Korvo::Delegate<bool> onInitialized = nullptr);
    // Stores the answer (every country) and, in a consent country, passes it to the mediation
    // networks.
    virtual void SetGDPRConsent(bool confirm);
    // True exactly when the stored consent reads 1.
    bool GetGDPRConsent() const;

    // ---- loading ahead of need ----

    // Nothing while waitInitialized; else FetchInterstitial, then FetchRewardVideo.
    void FetchAll();
    // When inited and online and the kind has no loaded object: makes and loads a new one.
    void FetchRewardVideo();
    void FetchInterstitial();

    // ---- callback slots (the game manager's ad guard) ----

    void SetCallback_TryShowingAD(bool forInterstitial, Action action);
    void SetCallback_ShowingAD(bool forInterstitial, Action action);
    void SetCallback_HandleADEnd(bool forInterstitial, Action action);
    // Empties the six slots; the pending reward action stays.
    void ClearCallbacks();

    // ---- showing ----

    // Shows a rewarded video (loading one first when none is loaded) and calls onComplete when
    // the player has earned the reward. Replaces an earlier pending reward action.
    void ShowRewardVideo(Action onComplete);
    // No interstitial is ever shown: calls onEnd at once and does nothing else.
    void ShowInterstitial(Action onEnd);
    // No banner is ever made: both do nothing.
    void ShowBanner();
    void HideBanner();

    // ---- ad objects ----

    void CreateVideo();
    void CreateInterstitial();
    // Drops the rewarded video and its queue routine. Called from outside (the give-up of a
    // video that did not start in time), so it also forgets the pending reward action.
    void DestroyVideo();
    void DestroyInterstitial();
    // A fresh request; "npa" = "1" in a consent country without stored consent.
    platform::AdRequest CreateAdRequest() const;

    // Each replaces the kind's queue by an empty one; Start also (re)starts its routine.
    void StartCheckVideoEvents();
    void StartCheckInterstitialEvents();
    void StopCheckVideoEvents();
    void StopCheckInterstitialEvents();
    // Appends a state to the kind's queue. Any thread.
    void ChangeVideoState(AdState state);
    void ChangeInterstitialState(AdState state);

    // ---- the client's handlers: each appends one state (any thread) ----

    void OnVideoLoaded();
    void OnVideoFailedToLoad(const platform::AdError& error);
    void OnVideoOpened();
    void OnVideoFailedToShow(const platform::AdError& error);
    void OnVideoEarnedReward(const platform::AdReward& reward);
    void OnVideoClosed();
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad(const platform::AdError& error);

    // ---- queries ----

    // Inited and the network reachable.
    bool available() const;
    bool IsLoadedVideo() const;
    bool IsLoadedInterstitial() const;

    // ---- for tests ----

    bool HasPendingReward() const { return static_cast<bool>(onCompleteRewardVideo); }
    bool HasVideo() const { return video != nullptr; }
    bool HasInterstitial() const { return interstitial != nullptr; }
    bool IsCheckingVideoEvents() const { return videoTask.IsRunning(); }
    bool IsCheckingInterstitialEvents() const { return interstitialTask.IsRunning(); }
    bool IsCheckingInit() const { return initTask.IsRunning(); }
    std::size_t QueuedVideoStates() const { return videoStates->Size(); }
    std::size_t QueuedInterstitialStates() const { return interstitialStates->Size(); }
    const Options& options() const { return options_; }

protected:
    void OnDestroy() override;

private:
    // One ad kind's queue: handlers append at the tail (any thread), the main-thread routine
    // takes the head. The lock is held only for these steps.
    class StateQueue {
    public:
        void Append(AdState state);
        std::optional<AdState> TakeHead();
        // Empties it: what was queued before is dropped.
        void Replace();
        std::size_t Size() const;

    private:
        mutable std::mutex mutex_;
        std::deque<AdState> states_;
    };

    platform::Routine DoCheckInit();
    platform::Routine DoCheckVideoEvents();
    platform::Routine DoCheckInterstitialEvents();
    void HandleVideoState(AdState state, bool& waitClosing);
    void HandleInterstitialState(AdState state, bool& waitClosing);
    // Drops the video object and its routine, keeping the pending reward (used by CreateVideo,
    // whose new video shows for a request that is still waiting).
    void DropVideo();
    // The installed client (platform::AdClient::Current()), looked up at each use.
    std::shared_ptr<platform::AdClient> Client();
    static void Call(const Action& action);

    bool isInited_ = false;
    // Shared with the client's initialisation callback, which may arrive after this is gone.
    std::shared_ptr<std::atomic<bool>> isReadyMediation_ = std::make_shared<std::atomic<bool>>(false);
    platform::RoutineHandle initTask;
    Korvo::Relays::Relay<bool> _onInitialized;
    Options options_;
    Action onCompleteRewardVideo;
    Action onTryShowingAD_Interstitial;
    Action onShowAD_Interstitial;
    Action onHandleADEnd_Interstitial;
    Action onTryShowingAD_RewardVideo;
    Action onShowAD_RewardVideo;
    Action onHandleADEnd_RewardVideo;
    platform::RoutineHandle interstitialTask;
    std::shared_ptr<StateQueue> interstitialStates = std::make_shared<StateQueue>();
    // The client that made each current ad object, declared before it so that it outlives it
    // (a client installed meanwhile makes the next ones).
    std::shared_ptr<platform::AdClient> interstitialClient_;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    platform::RoutineHandle videoTask;
    std::shared_ptr<StateQueue> videoStates = std::make_shared<StateQueue>();
    std::shared_ptr<platform::AdClient> videoClient_;
    std::shared_ptr<platform::RewardedAd> video;
    // Bumped whenever a kind's routine is started or stopped, so that a routine can tell that a
    // callback it ran has replaced it.
    std::uint64_t videoRoutineGeneration_ = 0;
    std::uint64_t interstitialRoutineGeneration_ = 0;
};
