#pragma once
// The desktop's ad network client: no network and no account, only the behaviour the game
// relies on. It initialises after a short delay and reports its adapters; an ad loads after a
// delay, or fails (offline, no fill); a shown rewarded ad reports opening, earned reward and
// closed, each later, never inside the call that asked.
//
// Delivery:
//   OwnThread  a worker thread of the client's own fires every event once its delay has passed
//              (the steady clock). The desktop game uses this.
//   Pumped     events wait until Pump() fires those that are due on the engine's real-time clock
//              (Time::RealtimeSinceStartup, a fake clock in tests). With pumpEachFrame the client
//              pumps at the start of every frame itself; with pumpOnWorkerThread the due events
//              fire on a short-lived thread that Pump starts and joins, so a test sees the
//              events arrive from another thread at a known moment.
//
//   platform::SimulatedAdOptions options;
//   options.delivery = platform::AdDelivery::Pumped;
//   auto client = std::make_shared<platform::SimulatedAdClient>(options);
//   platform::AdClient::Install(client);
//   client->ScriptNextShow(platform::SimulatedShow::Skip);   // the next show closes without reward
//
// Timeline of a show (from the Show call): opening after `open`, the reward `play` later, closed
// `close` after the reward. Loads answer after `load` (loaded) or `failLoad` (failed).
//
// Full-screen observer: a seam for the desktop's stand-in picture of an ad (an overlay with a
// countdown). It is told, on the main thread (through ServiceCallbacks), when a full-screen ad
// opens and when it has ended.
//
// Records (for tests): every load with its extras, every show, every consent call as a text
// ("AppLovin.SetHasUserConsent(true)"), the initialisations and the pause setting.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/ad_client.h"

namespace platform {

enum class AdDelivery { OwnThread, Pumped };
enum class AdFormat { Rewarded = 0, Interstitial = 1 };

// Seconds between a call and the events it causes.
struct SimulatedAdTimings {
    double initialize = 0.5;
    double load = 1.0;
    double failLoad = 0.5;
    double open = 0.25;
    double play = 5.0;
    double close = 0.25;
};

struct SimulatedAdOptions {
    AdDelivery delivery = AdDelivery::OwnThread;
    bool pumpEachFrame = true;
    bool pumpOnWorkerThread = false;
    SimulatedAdTimings timings;
    // Reported by the initialisation; false: the initialisation never completes.
    bool initializationCompletes = true;
    AdInitializationStatus adapters = DefaultAdapters();

    static AdInitializationStatus DefaultAdapters();
};

// How the next load of a format ends (after it, loads fill again unless SetFill(false)).
enum class SimulatedLoad { Fill, NoFill, Error };

// How the next show ends.
enum class SimulatedShow {
    Normal,            // opening, earned reward, closed
    Skip,              // opening, closed without a reward
    FailToShow,        // failed to show
    NeverOpens,        // nothing at all
    RewardAfterClose,  // opening, closed, then earned reward
};

struct AdLoadRecord {
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    std::map<std::string, std::string> extras;

    bool operator==(const AdLoadRecord&) const = default;
};

struct AdShowRecord {
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;

    bool operator==(const AdShowRecord&) const = default;
};

struct FullScreenAdInfo {
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    double playSeconds = 0;  // from opening to the reward (or to the close without one)
};

// Notified on the main thread. Defaults do nothing.
class FullScreenAdObserver {
public:
    virtual ~FullScreenAdObserver() = default;
    virtual void OnFullScreenAdShown(const FullScreenAdInfo& /*ad*/) {}
    virtual void OnFullScreenAdEnded(const FullScreenAdInfo& /*ad*/, bool /*rewarded*/) {}
};

namespace detail {
class SimulatedAdCore;
}

class SimulatedAdClient final : public AdClient {
public:
    explicit SimulatedAdClient(SimulatedAdOptions options = {});
    ~SimulatedAdClient() override;
    SimulatedAdClient(const SimulatedAdClient&) = delete;
    SimulatedAdClient& operator=(const SimulatedAdClient&) = delete;

    // AdClient.
    void Initialize(InitializationCallback onComplete) override;
    void SetAppPauseWhileFullScreenAd(bool pause) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) override;
    void AdColonySetGdprRequired(bool required) override;
    void AdColonySetGdprConsentString(std::string_view consent) override;
    void AppLovinSetHasUserConsent(bool consent) override;
    void IronSourceSetConsent(bool consent) override;
    void EngineAdsSetGdprConsent(bool consent) override;
    std::string VungleConsentMessageVersion() override;
    void VungleUpdateConsentStatus(VungleConsentStatus status, std::string_view messageVersion) override;

    // Scripting (any thread).
    void SetFill(bool fill);
    void ScriptNextLoad(AdFormat format, SimulatedLoad outcome);
    void ScriptNextShow(SimulatedShow outcome);
    void SetTimings(const SimulatedAdTimings& timings);
    void SetFullScreenObserver(std::shared_ptr<FullScreenAdObserver> observer);

    // Pumped delivery: fires the events that are due now, in the order they fell due. Returns how
    // many fired. Does nothing with OwnThread delivery. Main thread.
    std::size_t Pump();
    // Events scheduled and not yet fired (or dropped).
    std::size_t PendingEvents() const;

    // Records.
    std::vector<AdLoadRecord> Loads() const;
    std::vector<AdShowRecord> Shows() const;
    std::vector<std::string> ConsentCalls() const;
    int InitializeCount() const;
    std::optional<bool> AppPauseWhileFullScreenAd() const;
    void ClearRecords();

    static constexpr const char* kVungleConsentMessageVersion = "1.0.0";

private:
    std::shared_ptr<detail::SimulatedAdCore> core_;
    ScopedHook pumpHook_;
};

}  // namespace platform
