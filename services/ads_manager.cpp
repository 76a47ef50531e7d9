/*
 * Keeps one rewarded video and one interstitial loading or loaded, and pays the reward of a
 * requested video. Init starts the ad client and a poll for its readiness; the fetch methods then
 * create ad objects whose handlers append states to a queue per kind. A routine per kind takes
 * those states at the end of a frame, runs the callback slots and, once an ad has ended or failed,
 * creates the next one. The pending reward action links a request to its video: while it is set, a
 * video that finishes loading is shown. Generation counters let a routine notice that a callback
 * has replaced it.
 */
#include "services/ads_manager.h"

#include <utility>

#include "foundation/platform_util.h"
#include "foundation/routine_util.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "storage/encrypted_player_prefs.h"

// ---- StateQueue ----

void AdsManager::StateQueue::Append(AdState state) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.push_back(state);
}

std::optional<AdsManager::AdState> AdsManager::StateQueue::TakeHead() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty queue is the usual case between events; the routine then simply waits for the end
    // of the next frame.
    if (states_.empty()) return std::nullopt;
    AdState head = states_.front();
    states_.pop_front();
    return head;
}

void AdsManager::StateQueue::Replace() {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.clear();
}

std::size_t AdsManager::StateQueue::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_.size();
}

// ---- life ----

AdsManager::AdsManager() = default;

AdsManager::~AdsManager() {
    // The ad objects may outlive this service (the client's thread holds them briefly): make sure
    // none of their events reaches it any more.
    if (video) video->Unsubscribe();
    // If OnDestroy ran first, both pointers are already empty and nothing is left to do here.
    if (interstitial) {
        interstitial->Unsubscribe();
        interstitial->Destroy();
    }
}

void AdsManager::OnDestroy() {
    if (video) {
        video->Unsubscribe();
        video.reset();
    }
    // The client reference is released after the ad object, so the ad does not outlive the client
    // that made it through this class.
    videoClient_.reset();
    if (interstitial) {
        interstitial->Unsubscribe();
        interstitial->Destroy();
        interstitial.reset();
    }
    interstitialClient_.reset();
}

std::shared_ptr<platform::AdClient> AdsManager::Client() {
    // Looked up at every use: a client installed later is the one the next call reaches.
    return platform::AdClient::Current();
}

void AdsManager::Call(const Action& action) {
    // An unset slot is normal, for example after ClearCallbacks, and counts as nothing to do.
    if (!action) return;
    const Action running = action;  // the slot may be replaced or cleared while it runs
    running();
}

// ---- start-up and consent ----

void AdsManager::Init(const Options& options, bool checkGDPRConsent, bool autoFetch,
                      Korvo::Delegate<bool> onInitialized) {
    options_ = options;
    if (onInitialized) _onInitialized.AddListener(std::move(onInitialized));
    // Consent is never recorded on the player's behalf: a caller that does not check it leaves
    // nothing stored, and loads in a consent country then stay non-personalised.
    (void)checkGDPRConsent;
    (void)autoFetch;

    // A repeated Init replaces the poll, so two polls never run side by side and fire the signal
    // twice. The ready flag is not set back, so if the client has already reported, the new poll
    // ends at its first check.
    if (initTask) StopRoutine(initTask);
    initTask = StartRoutine(DoCheckInit(), "DoCheckInit");

    const std::shared_ptr<platform::AdClient> client = Client();
    client->SetAppPauseWhileFullScreenAd(true);
    // The callback captures the shared flag and not this, so it can still store its result after
    // the service is gone.
    client->Initialize([ready = isReadyMediation_](const platform::AdInitializationStatus& adapters) {
        for (const auto& [name, status] : adapters) {
            if (status.initializationState == platform::AdapterState::NotReady)
                platform::Log::Info("[KORVO::AdServiceAdmob] ++ Init:: Adapter(" + name + ") not ready");
            else
                platform::Log::Info("[KORVO::AdServiceAdmob] ++ Init:: Adapter(" + name + ") is initialized");
        }
        ready->store(true);
    });
    // This records that Init has run, not that the client is ready. FetchRewardVideo and
    // FetchInterstitial test just this flag; holding back until readiness is the job of
    // waitInitialized in FetchAll.
    isInited_ = true;
}

platform::Routine AdsManager::DoCheckInit() {
    for (;;) {
        co_await Korvo::RoutineUtil::waitForEndOfFrame;
        // Polling the flag brings the client's report, which may come from another thread, over to
        // the main thread before any listener runs.
        if (isReadyMediation_->load()) break;
    }
    // The handle is cleared before the signal fires, so a listener no longer finds a poll in
    // progress.
    initTask.Reset();
    _onInitialized.Dispatch(true);
    // Listeners are dropped after the one dispatch, so a later Init does not call the earlier ones
    // again.
    _onInitialized.RemoveAll();
}

void AdsManager::SetGDPRConsent(bool confirm) {
    // The answer is stored before the country test, so it is on record even where no network is
    // told about it.
    EncryptedPlayerPrefs::SetInt(PF_KEY_GDPR_CONSENT, confirm ? 1 : 0);
    if (!Korvo::PlatformUtil::IsGDPRCountry()) return;

    const std::shared_ptr<platform::AdClient> client = Client();
    client->AdColonySetGdprRequired(true);
    client->AdColonySetGdprConsentString(confirm ? "1" : "0");
    client->AppLovinSetHasUserConsent(confirm);
    client->IronSourceSetConsent(confirm);
    client->EngineAdsSetGdprConsent(confirm);
    client->VungleUpdateConsentStatus(confirm ? platform::VungleConsentStatus::Accepted
                                              : platform::VungleConsentStatus::Denied,
                                      client->VungleConsentMessageVersion());
}

// The default of 0 makes a missing answer read the same as a refusal.
bool AdsManager::GetGDPRConsent() const { return EncryptedPlayerPrefs::GetInt(PF_KEY_GDPR_CONSENT, 0) == 1; }

// ---- loading ahead of need ----

void AdsManager::FetchAll() {
    if (waitInitialized) return;
    FetchInterstitial();
    FetchRewardVideo();
}

void AdsManager::FetchRewardVideo() {
    // A video that is still loading counts as not loaded, so a further call drops it and starts a
    // new load. A pending reward action survives that, and the new video then serves it.
    if (isInited_ && Korvo::PlatformUtil::CanUseInternet() && (!video || !video->IsLoaded())) CreateVideo();
}

void AdsManager::FetchInterstitial() {
    if (isInited_ && Korvo::PlatformUtil::CanUseInternet() && (!interstitial || !interstitial->IsLoaded()))
        CreateInterstitial();
}

// ---- callback slots ----

void AdsManager::SetCallback_TryShowingAD(bool forInterstitial, Action action) {
    (forInterstitial ? onTryShowingAD_Interstitial : onTryShowingAD_RewardVideo) = std::move(action);
}

void AdsManager::SetCallback_ShowingAD(bool forInterstitial, Action action) {
    (forInterstitial ? onShowAD_Interstitial : onShowAD_RewardVideo) = std::move(action);
}

void AdsManager::SetCallback_HandleADEnd(bool forInterstitial, Action action) {
    (forInterstitial ? onHandleADEnd_Interstitial : onHandleADEnd_RewardVideo) = std::move(action);
}

void AdsManager::ClearCallbacks() {
    onTryShowingAD_Interstitial = nullptr;
    onShowAD_Interstitial = nullptr;
    onHandleADEnd_Interstitial = nullptr;
    onTryShowingAD_RewardVideo = nullptr;
    onShowAD_RewardVideo = nullptr;
    onHandleADEnd_RewardVideo = nullptr;
}

// ---- showing ----

void AdsManager::ShowRewardVideo(Action onComplete) {
    // The action is stored before anything else because its presence is what makes
    // HandleVideoState show a video on AdLoaded.
    onCompleteRewardVideo = std::move(onComplete);
    // The slot runs before the video is tested, so whatever it does to the video is taken into
    // account when the branch is chosen.
    Call(onTryShowingAD_RewardVideo);
    if (video && video->IsLoaded()) {
        // Restarting empties the queue. Without that, an AdLoaded still queued from the earlier
        // load would meet the new pending action and show the same video a second time.
        StartCheckVideoEvents();
        video->Show();
    } else {
        // The new video is shown by the queue routine when it has loaded, since a reward waits.
        CreateVideo();
    }
}

void AdsManager::ShowInterstitial(Action onEnd) { Call(onEnd); }

void AdsManager::ShowBanner() {}

void AdsManager::HideBanner() {}

// ---- ad objects ----

namespace {

// Returns a reference into the options map; both callers copy it before they go on.
const std::string& AdUnitId(const AdsManager::Options& options, const char* key) {
    auto it = options.find(key);
    if (it == options.end())
        throw platform::KeyNotFoundException(std::string("The ad option ") + key + " is not set");
    return it->second;
}

}  // namespace

void AdsManager::CreateVideo() {
    // The id is read first, so a missing option throws while the current video and its routine are
    // still untouched.
    const std::string unitId = AdUnitId(options_, OPTION_VIDEO);
    DropVideo();
    // The client is looked up once and kept, so that the ad object is made by the same client that
    // is held alive for it.
    videoClient_ = Client();
    video = videoClient_->CreateRewardedAd(unitId);
    video->Subscribe(platform::AdEventHandlers{
        .onAdLoaded = [this] { OnVideoLoaded(); },
        .onAdFailedToLoad = [this](const platform::AdError& e) { OnVideoFailedToLoad(e); },
        .onAdOpening = [this] { OnVideoOpened(); },
        .onAdFailedToShow = [this](const platform::AdError& e) { OnVideoFailedToShow(e); },
        .onUserEarnedReward = [this](const platform::AdReward& r) { OnVideoEarnedReward(r); },
        .onAdClosed = [this] { OnVideoClosed(); },
    });
    // The routine and its fresh queue come before the load, so that an answer the client sends
    // at once from its own thread is not dropped with the old queue.
    StartCheckVideoEvents();
    video->LoadAd(CreateAdRequest());
}

void AdsManager::CreateInterstitial() {
    const std::string unitId = AdUnitId(options_, OPTION_INTERSTITIAL);
    // No reward belongs to an interstitial, so this one method serves both the replacement and a
    // call from outside, whereas the video needs DropVideo and DestroyVideo.
    DestroyInterstitial();
    interstitialClient_ = Client();
    interstitial = interstitialClient_->CreateInterstitialAd(unitId);
    // The handlers for opening, closing and earning stay empty because an interstitial is loaded
    // here but not shown.
    platform::AdEventHandlers handlers;
    handlers.onAdLoaded = [this] { OnInterstitialLoaded(); };
    handlers.onAdFailedToLoad = [this](const platform::AdError& e) { OnInterstitialFailedToLoad(e); };
    interstitial->Subscribe(std::move(handlers));
    // As with the video, the queue is emptied before the load starts, so an immediate answer is
    // kept.
    StartCheckInterstitialEvents();
    interstitial->LoadAd(CreateAdRequest());
}

void AdsManager::DestroyVideo() {
    // Only the give-up of a video that did not start in time calls this from outside: the
    // abandoned request's reward must not be paid by, or show, a video loaded later.
    onCompleteRewardVideo = nullptr;
    DropVideo();
}

void AdsManager::DropVideo() {
    // The routine stops before the handlers are detached. A state that the client's thread appends
    // in between is discarded when CreateVideo starts the next routine with an empty queue.
    StopCheckVideoEvents();
    if (video) {
        video->Unsubscribe();
        video.reset();
    }
    videoClient_.reset();
}

void AdsManager::DestroyInterstitial() {
    StopCheckInterstitialEvents();
    if (interstitial) {
        interstitial->Unsubscribe();
        interstitial->Destroy();
        interstitial.reset();
    }
    interstitialClient_.reset();
}

platform::AdRequest AdsManager::CreateAdRequest() const {
    platform::AdRequest request;
    // Both conditions must hold: outside a consent country the request stays plain even when no
    // answer is stored.
    if (Korvo::PlatformUtil::IsGDPRCountry() && !GetGDPRConsent()) request.AddExtra("npa", "1");
    return request;
}

// ---- queues and their routines ----

void AdsManager::StartCheckVideoEvents() {
    if (videoTask) StopRoutine(videoTask);
    // The counter is raised before the new routine starts, because the routine copies it on entry.
    // A routine still inside a callback holds the older number and ends when that callback
    // returns.
    ++videoRoutineGeneration_;
    videoStates->Replace();
    videoTask = StartRoutine(DoCheckVideoEvents(), "DoCheckVideoEvents");
}

void AdsManager::StartCheckInterstitialEvents() {
    if (interstitialTask) StopRoutine(interstitialTask);
    ++interstitialRoutineGeneration_;
    interstitialStates->Replace();
    interstitialTask = StartRoutine(DoCheckInterstitialEvents(), "DoCheckInterstitialEvents");
}

void AdsManager::StopCheckVideoEvents() {
    if (videoTask) StopRoutine(videoTask);
    videoTask.Reset();
    // Raising the counter on a stop as well lets a routine whose own callback called DestroyVideo
    // see that it must not go on to create another video.
    ++videoRoutineGeneration_;
    videoStates->Replace();
}

void AdsManager::StopCheckInterstitialEvents() {
    if (interstitialTask) StopRoutine(interstitialTask);
    interstitialTask.Reset();
    ++interstitialRoutineGeneration_;
    interstitialStates->Replace();
}

void AdsManager::ChangeVideoState(AdState state) { videoStates->Append(state); }

void AdsManager::ChangeInterstitialState(AdState state) { interstitialStates->Append(state); }

// Handles one state per frame. With UserEarnedReward and AdClosed queued, the first frame pays the
// reward; the next runs the end slot and clears waitClosing, after which the loop ends and the
// next video is created.
platform::Routine AdsManager::DoCheckVideoEvents() {
    const std::uint64_t generation = videoRoutineGeneration_;
    bool waitClosing = true;
    while (waitClosing) {
        co_await Korvo::RoutineUtil::waitForEndOfFrame;
        if (std::optional<AdState> head = videoStates->TakeHead()) {
            // The callbacks run in here may call back into the service. If the generation is 4 and
            // the reward action calls ShowRewardVideo with no video loaded, CreateVideo raises it
            // to 5 on the stop and 6 on the start, so this routine returns and leaves the new
            // request's action alone.
            HandleVideoState(*head, waitClosing);
            // A callback restarted or stopped this kind's routine: the new one carries on.
            if (generation != videoRoutineGeneration_) co_return;
        }
    }
    // A video closed without a reward leaves its action behind. It is cleared before the next
    // load, or the video loaded ahead of need would show itself as soon as it was ready.
    onCompleteRewardVideo = nullptr;
    CreateVideo();  // stops this routine and starts the next video's
}

// Acts on one state on the main thread; waitClosing is set to false for the states that end this
// video's life, which lets the calling routine leave its loop.
void AdsManager::HandleVideoState(AdState state, bool& waitClosing) {
    switch (state) {
        case AdState::AdLoaded:
            // A request waits for this video: show it now. Otherwise it stays loaded.
            if (onCompleteRewardVideo) {
                Call(onShowAD_RewardVideo);
                // The slot just called may have dropped the video through DestroyVideo, so the
                // pointer is tested again.
                if (video) video->Show();
            }
            break;
        case AdState::AdOpening: Call(onShowAD_RewardVideo); break;
        case AdState::UserEarnedReward: {
            // The action is moved out and the member cleared before it runs, so a second
            // UserEarnedReward pays nothing. An action that requests another video can store its
            // own successor without having it wiped afterwards. The explicit null is needed
            // because a moved-from std::function has an unspecified value.
            Action reward = std::move(onCompleteRewardVideo);
            onCompleteRewardVideo = nullptr;
            if (reward) reward();
            break;
        }
        case AdState::AdClosed:
        case AdState::AdFailedToLoad:
        case AdState::AdFailedToShow:
            // All three endings are treated alike: the end slot runs, then the routine replaces
            // the video unless the slot has already started another request.
            waitClosing = false;
            Call(onHandleADEnd_RewardVideo);
            break;
        case AdState::None: break;
    }
}

platform::Routine AdsManager::DoCheckInterstitialEvents() {
    const std::uint64_t generation = interstitialRoutineGeneration_;
    bool waitClosing = true;
    while (waitClosing) {
        co_await Korvo::RoutineUtil::waitForEndOfFrame;
        if (std::optional<AdState> head = interstitialStates->TakeHead()) {
            HandleInterstitialState(*head, waitClosing);
            // The end slot may have created or destroyed the interstitial itself; going on would
            // then replace that newer state.
            if (generation != interstitialRoutineGeneration_) co_return;
        }
    }
    // Reached after a failed load. A successful load leaves the routine waiting with its
    // interstitial in place.
    CreateInterstitial();
}

void AdsManager::HandleInterstitialState(AdState state, bool& waitClosing) {
    // No request ever waits for an interstitial: a loaded one simply stays loaded.
    if (state == AdState::AdFailedToLoad) {
        waitClosing = false;
        Call(onHandleADEnd_Interstitial);
    }
}

// ---- handlers ----

void AdsManager::OnVideoLoaded() { ChangeVideoState(AdState::AdLoaded); }
void AdsManager::OnVideoFailedToLoad(const platform::AdError&) { ChangeVideoState(AdState::AdFailedToLoad); }
void AdsManager::OnVideoOpened() { ChangeVideoState(AdState::AdOpening); }
void AdsManager::OnVideoFailedToShow(const platform::AdError&) { ChangeVideoState(AdState::AdFailedToShow); }
void AdsManager::OnVideoEarnedReward(const platform::AdReward&) { ChangeVideoState(AdState::UserEarnedReward); }
void AdsManager::OnVideoClosed() { ChangeVideoState(AdState::AdClosed); }
void AdsManager::OnInterstitialLoaded() { ChangeInterstitialState(AdState::AdLoaded); }
// The error's details are not kept; the queue carries just the fact that the load failed.
void AdsManager::OnInterstitialFailedToLoad(const platform::AdError&) {
    ChangeInterstitialState(AdState::AdFailedToLoad);
}

// ---- queries ----

bool AdsManager::available() const { return isInited_ && Korvo::PlatformUtil::CanUseInternet(); }

// Asks the ad object and not the queue, so the answer does not depend on whether AdLoaded has been
// handled yet.
bool AdsManager::IsLoadedVideo() const { return video && video->IsLoaded(); }

bool AdsManager::IsLoadedInterstitial() const { return interstitial && interstitial->IsLoaded(); }
