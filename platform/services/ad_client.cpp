#include "platform/services/ad_client.h"

#include <utility>

#include "platform/services/simulated_ad_client.h"

namespace platform {

// ---- AdEventHub ----

void AdEventHub::Set(AdEventHandlers handlers) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

void AdEventHub::Clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handlers_ = AdEventHandlers{};
}

bool AdEventHub::HasHandlers() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const AdEventHandlers& h = handlers_;
    return h.onAdLoaded || h.onAdFailedToLoad || h.onAdOpening || h.onAdFailedToShow || h.onUserEarnedReward ||
           h.onAdClosed;
}

// Each event calls a copy of its handler, so that a handler clearing the hub (main thread, same
// lock) does not destroy the function that is running.
void AdEventHub::Loaded() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onAdLoaded) f();
}

void AdEventHub::FailedToLoad(const AdError& error) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onAdFailedToLoad) f(error);
}

void AdEventHub::Opening() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onAdOpening) f();
}

void AdEventHub::FailedToShow(const AdError& error) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onAdFailedToShow) f(error);
}

void AdEventHub::EarnedReward(const AdReward& reward) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onUserEarnedReward) f(reward);
}

void AdEventHub::Closed() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto f = handlers_.onAdClosed) f();
}

// ---- the current client ----

namespace {

std::shared_ptr<AdClient>& Installed() {
    static std::shared_ptr<AdClient> installed;
    return installed;
}

}  // namespace

std::shared_ptr<AdClient> AdClient::Current() {
    if (Installed()) return Installed();
    static const std::shared_ptr<AdClient> desktop = std::make_shared<SimulatedAdClient>();
    return desktop;
}

std::shared_ptr<AdClient> AdClient::Install(std::shared_ptr<AdClient> client) {
    std::shared_ptr<AdClient> previous = std::move(Installed());
    Installed() = std::move(client);
    return previous;
}

}  // namespace platform
