#pragma once
// The ad network client with mediation, as the game's ad service drives it: initialisation
// with a completion callback that lists each mediation adapter with its readiness, rewarded
// and interstitial ads made for an ad unit id, the consent calls of the mediation networks, and
// the setting that pauses the application while a full-screen ad shows.
//
//   auto client = platform::AdClient::Current();
//   client->Initialize([](const platform::AdInitializationStatus& adapters) { ... });
//   std::shared_ptr<platform::RewardedAd> video = client->CreateRewardedAd(unitId);
//   platform::AdEventHandlers handlers;
//   handlers.onAdLoaded = [] { ... };
//   video->Subscribe(std::move(handlers));
//   platform::AdRequest request;
//   request.AddExtra("npa", "1");
//   video->LoadAd(request);
//
// Threads: the client reports everything later, never inside the call that asked, and it may
// do so on a thread of its own. Handlers must therefore only hand the event over (a queue under
// a lock, an atomic flag). Subscribe, Unsubscribe and the other calls are made on the main
// thread; once Unsubscribe (or Destroy) has returned, no handler of that ad runs any more - a
// handler running on the client's thread at that moment is waited for.
//
// Current() is the installed client, or else the desktop's simulated client
// (simulated_ad_client.h), which delivers on a thread of its own.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;

    bool operator==(const AdapterStatus&) const = default;
};

// Mediation adapter name -> its state once the client's initialisation has finished.
using AdInitializationStatus = std::map<std::string, AdapterStatus>;

// One load of an ad. Extras are network parameters passed with the request ("npa" = "1" asks
// for non-personalised ads).
class AdRequest {
public:
    void AddExtra(std::string key, std::string value) { extras_[std::move(key)] = std::move(value); }
    const std::map<std::string, std::string>& Extras() const { return extras_; }

    bool operator==(const AdRequest&) const = default;

private:
    std::map<std::string, std::string> extras_;
};

// Error codes of the ad network.
enum class AdErrorCode : std::int32_t { Internal = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, NotReady = 4 };

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// The events of a full-screen ad. Empty handlers are skipped. An interstitial never reports an
// earned reward.
struct AdEventHandlers {
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void(const AdReward&)> onUserEarnedReward;
    std::function<void()> onAdClosed;
};

// The handlers of one ad, called under a lock so that Clear can promise that none runs after it
// returned. The lock is recursive: a handler called on the main thread may itself clear them.
class AdEventHub {
public:
    void Set(AdEventHandlers handlers);
    void Clear();
    bool HasHandlers() const;

    void Loaded();
    void FailedToLoad(const AdError& error);
    void Opening();
    void FailedToShow(const AdError& error);
    void EarnedReward(const AdReward& reward);
    void Closed();

private:
    mutable std::recursive_mutex mutex_;
    AdEventHandlers handlers_;
};

// A full-screen ad for one ad unit: load it, ask whether it is loaded, show it. An ad shows once;
// a new ad object is made for the next one.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual const std::string& AdUnitId() const = 0;
    // Replaces the handlers; Unsubscribe removes them (see the threads note above).
    virtual void Subscribe(AdEventHandlers handlers) = 0;
    virtual void Unsubscribe() = 0;
    // Starts loading; the outcome is reported later (loaded or failed to load).
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad; the outcome is reported later (opening ... closed, or failed to show).
    virtual void Show() = 0;
    // Releases the ad: nothing more is reported and it cannot be loaded again.
    virtual void Destroy() = 0;
};

class RewardedAd : public FullScreenAd {};
class InterstitialAd : public FullScreenAd {};

// Consent answers passed to one of the mediation networks.
enum class VungleConsentStatus { Accepted = 0, Denied = 1 };

class AdClient {
public:
    using InitializationCallback = std::function<void(const AdInitializationStatus&)>;

    virtual ~AdClient() = default;

    // Starts the client; the callback runs later (on any thread) with every mediation adapter.
    virtual void Initialize(InitializationCallback onComplete) = 0;
    // Pause the application while a full-screen ad is shown (has effect on one mobile platform
    // only; elsewhere it is recorded and changes nothing).
    virtual void SetAppPauseWhileFullScreenAd(bool pause) = 0;

    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) = 0;

    // The consent calls of the mediation networks.
    virtual void AdColonySetGdprRequired(bool required) = 0;
    virtual void AdColonySetGdprConsentString(std::string_view consent) = 0;
    virtual void AppLovinSetHasUserConsent(bool consent) = 0;
    virtual void IronSourceSetConsent(bool consent) = 0;
    // The ad network of the engine's maker: its "gdpr.consent" metadata flag.
    virtual void EngineAdsSetGdprConsent(bool consent) = 0;
    virtual std::string VungleConsentMessageVersion() = 0;
    virtual void VungleUpdateConsentStatus(VungleConsentStatus status, std::string_view messageVersion) = 0;

    // The installed client, or the desktop's simulated client (made on first use and kept).
    // Main thread.
    static std::shared_ptr<AdClient> Current();
    // Installs a client (nullptr: back to the desktop's); returns the previous installed one.
    static std::shared_ptr<AdClient> Install(std::shared_ptr<AdClient> client);
};

}  // namespace platform
