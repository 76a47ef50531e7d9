#include "platform/services/simulated_ad_client.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/services/reachability.h"
#include "platform/services/service_callbacks.h"

namespace platform {

AdInitializationStatus SimulatedAdOptions::DefaultAdapters() {
    return {
        {"AdColonyMediationAdapter", {AdapterState::Ready, "Ready"}},
        {"AppLovinMediationAdapter", {AdapterState::Ready, "Ready"}},
        {"IronSourceMediationAdapter", {AdapterState::Ready, "Ready"}},
        {"EngineAdsMediationAdapter", {AdapterState::Ready, "Ready"}},
        {"VungleMediationAdapter", {AdapterState::Ready, "Ready"}},
    };
}

namespace detail {

// What one ad object is doing. Shared between the ad object (main thread) and the events
// scheduled for it (the delivery thread); each event carries the generation it was made for
// and does nothing once the ad was loaded again or destroyed.
struct AdObjectState {
    enum class Phase { Idle, Loading, Loaded, Showing, Done };

    AdFormat format = AdFormat::Rewarded;
    std::string unitId;
    AdEventHub hub;

    std::mutex mutex;
    Phase phase = Phase::Idle;
    std::uint64_t generation = 0;
    bool destroyed = false;

    // True when the event made for `gen` may still act; then applies `next` (when given).
    bool Current(std::uint64_t gen, std::optional<Phase> next = std::nullopt) {
        std::lock_guard<std::mutex> lock(mutex);
        if (destroyed || generation != gen) return false;
        if (next) phase = *next;
        return true;
    }
};

class SimulatedAdCore {
public:
    explicit SimulatedAdCore(SimulatedAdOptions options) : options_(std::move(options)) {
        start_ = std::chrono::steady_clock::now();
        if (options_.delivery == AdDelivery::OwnThread) worker_ = std::thread([this] { Run(); });
    }

    ~SimulatedAdCore() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            events_.clear();
        }
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    const SimulatedAdOptions& options() const { return options_; }

    // ---- scheduling ----

    void Schedule(double delay, std::function<void()> fire) {
        if (!(delay > 0)) delay = 0;  // negative and NaN delays fire at the next delivery
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            events_.emplace(Now() + delay, std::move(fire));  // equal times keep their order
        }
        cv_.notify_one();
    }

    std::size_t Pump() {
        if (options_.delivery != AdDelivery::Pumped) return 0;
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const double now = Now();
            while (!events_.empty() && events_.begin()->first <= now) {
                due.push_back(std::move(events_.begin()->second));
                events_.erase(events_.begin());
            }
        }
        if (due.empty()) return 0;
        auto fireAll = [&due] {
            for (auto& fire : due) Fire(fire);
        };
        if (options_.pumpOnWorkerThread) {
            std::thread worker(fireAll);
            worker.join();
        } else {
            fireAll();
        }
        return due.size();
    }

    std::size_t PendingEvents() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_.size();
    }

    // ---- client calls ----

    void Initialize(AdClient::InitializationCallback onComplete) {
        SimulatedAdTimings timings;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++initializeCount_;
            timings = timings_;
        }
        if (!options_.initializationCompletes || !onComplete) return;
        Schedule(timings.initialize, [onComplete = std::move(onComplete), adapters = options_.adapters] {
            onComplete(adapters);
        });
    }

    void Load(const std::shared_ptr<AdObjectState>& ad, const AdRequest& request) {
        SimulatedLoad outcome = SimulatedLoad::Fill;
        SimulatedAdTimings timings;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loads_.push_back(AdLoadRecord{ad->format, ad->unitId, request.Extras()});
            std::deque<SimulatedLoad>& scripts = loadScripts_[ad->format];
            if (!scripts.empty()) {
                outcome = scripts.front();
                scripts.pop_front();
            } else if (!fill_) {
                outcome = SimulatedLoad::NoFill;
            }
            timings = timings_;
        }
        std::uint64_t gen = 0;
        {
            std::lock_guard<std::mutex> lock(ad->mutex);
            if (ad->destroyed) return;
            gen = ++ad->generation;
            ad->phase = AdObjectState::Phase::Loading;
        }
        std::optional<AdError> error;
        if (Reachability::Current() == NetworkReachability::NotReachable)
            error = AdError{AdErrorCode::NetworkError, "Network error"};
        else if (outcome == SimulatedLoad::NoFill)
            error = AdError{AdErrorCode::NoFill, "No fill"};
        else if (outcome == SimulatedLoad::Error)
            error = AdError{AdErrorCode::Internal, "Internal error"};

        std::weak_ptr<AdObjectState> weak = ad;
        using Phase = AdObjectState::Phase;
        if (error) {
            Schedule(timings.failLoad, [weak, gen, error = *error] {
                if (auto s = weak.lock(); s && s->Current(gen, Phase::Idle)) s->hub.FailedToLoad(error);
            });
        } else {
            Schedule(timings.load, [weak, gen] {
                if (auto s = weak.lock(); s && s->Current(gen, Phase::Loaded)) s->hub.Loaded();
            });
        }
    }

    void Show(const std::shared_ptr<AdObjectState>& ad) {
        SimulatedShow script = SimulatedShow::Normal;
        SimulatedAdTimings timings;
        std::shared_ptr<FullScreenAdObserver> observer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            shows_.push_back(AdShowRecord{ad->format, ad->unitId});
            if (!showScripts_.empty()) {
                script = showScripts_.front();
                showScripts_.pop_front();
            }
            timings = timings_;
            observer = observer_;
        }
        using Phase = AdObjectState::Phase;
        std::uint64_t gen = 0;
        bool ready = false;
        {
            std::lock_guard<std::mutex> lock(ad->mutex);
            if (ad->destroyed) return;
            gen = ad->generation;
            ready = ad->phase == Phase::Loaded;
            if (ready) ad->phase = Phase::Showing;
        }
        std::weak_ptr<AdObjectState> weak = ad;
        const double open = std::max(0.0, timings.open);
        const double play = std::max(0.0, timings.play);
        const double close = std::max(0.0, timings.close);
        if (!ready) {
            Schedule(open, [weak, gen] {
                if (auto s = weak.lock(); s && s->Current(gen))
                    s->hub.FailedToShow(AdError{AdErrorCode::NotReady, "The ad is not ready to be shown"});
            });
            return;
        }

        const FullScreenAdInfo info{ad->format, ad->unitId, play};
        const bool rewardedFormat = ad->format == AdFormat::Rewarded;
        auto opening = [weak, gen, observer, info] {
            if (auto s = weak.lock(); s && s->Current(gen)) {
                s->hub.Opening();
                if (observer) ServiceCallbacks::Post([observer, info] { observer->OnFullScreenAdShown(info); });
            }
        };
        auto reward = [weak, gen] {
            if (auto s = weak.lock(); s && s->Current(gen)) s->hub.EarnedReward(AdReward{"Reward", 1});
        };
        auto closed = [weak, gen, observer, info](bool rewarded) {
            return [weak, gen, observer, info, rewarded] {
                if (auto s = weak.lock(); s && s->Current(gen, Phase::Done)) {
                    s->hub.Closed();
                    if (observer)
                        ServiceCallbacks::Post([observer, info, rewarded] { observer->OnFullScreenAdEnded(info, rewarded); });
                }
            };
        };

        switch (script) {
            case SimulatedShow::Normal:
                Schedule(open, opening);
                if (rewardedFormat) {
                    Schedule(open + play, reward);
                    Schedule(open + play + close, closed(true));
                } else {
                    Schedule(open + play, closed(false));
                }
                break;
            case SimulatedShow::Skip:
                Schedule(open, opening);
                Schedule(open + play, closed(false));
                break;
            case SimulatedShow::FailToShow:
                Schedule(open, [weak, gen] {
                    if (auto s = weak.lock(); s && s->Current(gen, Phase::Done))
                        s->hub.FailedToShow(AdError{AdErrorCode::Internal, "The ad failed to show"});
                });
                break;
            case SimulatedShow::NeverOpens: break;
            case SimulatedShow::RewardAfterClose:
                Schedule(open, opening);
                Schedule(open + play, closed(rewardedFormat));
                if (rewardedFormat) Schedule(open + play + close, reward);
                break;
        }
    }

    // ---- scripting and records ----

    void SetFill(bool fill) {
        std::lock_guard<std::mutex> lock(mutex_);
        fill_ = fill;
    }
    void ScriptNextLoad(AdFormat format, SimulatedLoad outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        loadScripts_[format].push_back(outcome);
    }
    void ScriptNextShow(SimulatedShow outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        showScripts_.push_back(outcome);
    }
    void SetTimings(const SimulatedAdTimings& timings) {
        std::lock_guard<std::mutex> lock(mutex_);
        timings_ = timings;
    }
    void SetObserver(std::shared_ptr<FullScreenAdObserver> observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        observer_ = std::move(observer);
    }
    void RecordConsent(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        consentCalls_.push_back(std::move(call));
    }
    void SetPause(bool pause) {
        std::lock_guard<std::mutex> lock(mutex_);
        pauseWhileFullScreen_ = pause;
    }

    std::vector<AdLoadRecord> Loads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return loads_;
    }
    std::vector<AdShowRecord> Shows() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return shows_;
    }
    std::vector<std::string> ConsentCalls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return consentCalls_;
    }
    int InitializeCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return initializeCount_;
    }
    std::optional<bool> Pause() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pauseWhileFullScreen_;
    }
    void ClearRecords() {
        std::lock_guard<std::mutex> lock(mutex_);
        loads_.clear();
        shows_.clear();
        consentCalls_.clear();
        initializeCount_ = 0;
    }

private:
    // Seconds on the delivery clock; callers hold mutex_ or are on the main thread.
    double Now() const {
        if (options_.delivery == AdDelivery::Pumped) return Time::RealtimeSinceStartup();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    // A handler that throws must not end the delivery thread or skip the other events.
    static void Fire(const std::function<void()>& fire) {
        try {
            fire();
        } catch (const std::exception& e) {
            Log::Error(std::string("[AdClient] an ad event handler failed: ") + e.what());
        } catch (...) {
            Log::Error("[AdClient] an ad event handler failed");
        }
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (events_.empty()) {
                cv_.wait(lock);
                continue;
            }
            const double wait = events_.begin()->first - Now();
            if (wait > 0) {
                cv_.wait_for(lock, std::chrono::duration<double>(wait));
                continue;
            }
            std::function<void()> fire = std::move(events_.begin()->second);
            events_.erase(events_.begin());
            lock.unlock();
            Fire(fire);
            lock.lock();
        }
    }

    const SimulatedAdOptions options_;
    std::chrono::steady_clock::time_point start_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::multimap<double, std::function<void()>> events_;
    bool stop_ = false;
    std::thread worker_;

    SimulatedAdTimings timings_ = options_.timings;
    bool fill_ = true;
    std::map<AdFormat, std::deque<SimulatedLoad>> loadScripts_;
    std::deque<SimulatedShow> showScripts_;
    std::shared_ptr<FullScreenAdObserver> observer_;

    std::vector<AdLoadRecord> loads_;
    std::vector<AdShowRecord> shows_;
    std::vector<std::string> consentCalls_;
    int initializeCount_ = 0;
    std::optional<bool> pauseWhileFullScreen_;
};

}  // namespace detail

namespace {

using detail::AdObjectState;
using detail::SimulatedAdCore;

// One ad object of the simulated client. It refers to the client without owning it: an ad that
// outlives its client loads and shows nothing.
template <class Base>
class SimulatedAd final : public Base {
public:
    SimulatedAd(AdFormat format, std::string unitId, std::weak_ptr<SimulatedAdCore> core)
        : state_(std::make_shared<AdObjectState>()), core_(std::move(core)) {
        state_->format = format;
        state_->unitId = std::move(unitId);
    }
    ~SimulatedAd() override { Destroy(); }

    const std::string& AdUnitId() const override { return state_->unitId; }
    void Subscribe(AdEventHandlers handlers) override { state_->hub.Set(std::move(handlers)); }
    void Unsubscribe() override { state_->hub.Clear(); }

    void LoadAd(const AdRequest& request) override {
        if (auto core = core_.lock()) core->Load(state_, request);
    }

    bool IsLoaded() const override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return !state_->destroyed && state_->phase == AdObjectState::Phase::Loaded;
    }

    void Show() override {
        if (auto core = core_.lock()) core->Show(state_);
    }

    void Destroy() override {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->destroyed = true;
            ++state_->generation;
        }
        state_->hub.Clear();
    }

private:
    std::shared_ptr<AdObjectState> state_;
    std::weak_ptr<SimulatedAdCore> core_;
};

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

SimulatedAdClient::SimulatedAdClient(SimulatedAdOptions options)
    : core_(std::make_shared<detail::SimulatedAdCore>(std::move(options))) {
    if (core_->options().delivery == AdDelivery::Pumped && core_->options().pumpEachFrame)
        pumpHook_ = ScopedHook(FrameHook::PollInput, [this] { Pump(); }, "SimulatedAdClient");
}

SimulatedAdClient::~SimulatedAdClient() = default;

void SimulatedAdClient::Initialize(InitializationCallback onComplete) { core_->Initialize(std::move(onComplete)); }

void SimulatedAdClient::SetAppPauseWhileFullScreenAd(bool pause) { core_->SetPause(pause); }

std::shared_ptr<RewardedAd> SimulatedAdClient::CreateRewardedAd(std::string adUnitId) {
    return std::make_shared<SimulatedAd<RewardedAd>>(AdFormat::Rewarded, std::move(adUnitId), core_);
}

std::shared_ptr<InterstitialAd> SimulatedAdClient::CreateInterstitialAd(std::string adUnitId) {
    return std::make_shared<SimulatedAd<InterstitialAd>>(AdFormat::Interstitial, std::move(adUnitId), core_);
}

void SimulatedAdClient::AdColonySetGdprRequired(bool required) {
    core_->RecordConsent(std::string("AdColony.SetGDPRRequired(") + Bool(required) + ")");
}

void SimulatedAdClient::AdColonySetGdprConsentString(std::string_view consent) {
    core_->RecordConsent("AdColony.SetGDPRConsentString(" + std::string(consent) + ")");
}

void SimulatedAdClient::AppLovinSetHasUserConsent(bool consent) {
    core_->RecordConsent(std::string("AppLovin.SetHasUserConsent(") + Bool(consent) + ")");
}

void SimulatedAdClient::IronSourceSetConsent(bool consent) {
    core_->RecordConsent(std::string("IronSource.SetConsent(") + Bool(consent) + ")");
}

void SimulatedAdClient::EngineAdsSetGdprConsent(bool consent) {
    core_->RecordConsent(std::string("EngineAds.SetGdprConsent(") + Bool(consent) + ")");
}

std::string SimulatedAdClient::VungleConsentMessageVersion() { return kVungleConsentMessageVersion; }

void SimulatedAdClient::VungleUpdateConsentStatus(VungleConsentStatus status, std::string_view messageVersion) {
    core_->RecordConsent(std::string("Vungle.UpdateConsentStatus(") +
                         (status == VungleConsentStatus::Accepted ? "Accepted" : "Denied") + ", " +
                         std::string(messageVersion) + ")");
}

void SimulatedAdClient::SetFill(bool fill) { core_->SetFill(fill); }
void SimulatedAdClient::ScriptNextLoad(AdFormat format, SimulatedLoad outcome) { core_->ScriptNextLoad(format, outcome); }
void SimulatedAdClient::ScriptNextShow(SimulatedShow outcome) { core_->ScriptNextShow(outcome); }
void SimulatedAdClient::SetTimings(const SimulatedAdTimings& timings) { core_->SetTimings(timings); }
void SimulatedAdClient::SetFullScreenObserver(std::shared_ptr<FullScreenAdObserver> observer) {
    core_->SetObserver(std::move(observer));
}

std::size_t SimulatedAdClient::Pump() { return core_->Pump(); }
std::size_t SimulatedAdClient::PendingEvents() const { return core_->PendingEvents(); }

std::vector<AdLoadRecord> SimulatedAdClient::Loads() const { return core_->Loads(); }
std::vector<AdShowRecord> SimulatedAdClient::Shows() const { return core_->Shows(); }
std::vector<std::string> SimulatedAdClient::ConsentCalls() const { return core_->ConsentCalls(); }
int SimulatedAdClient::InitializeCount() const { return core_->InitializeCount(); }
std::optional<bool> SimulatedAdClient::AppPauseWhileFullScreenAd() const { return core_->Pause(); }
void SimulatedAdClient::ClearRecords() { core_->ClearRecords(); }

}  // namespace platform
