#include "platform/services/advertising_id.h"

#include <mutex>

#include "platform/services/service_callbacks.h"

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    AdvertisingId::Backend backend;
};

State& TheState() {
    static State* state = new State();
    return *state;
}

bool DesktopBackend(AdvertisingId::Callback callback) {
    ServiceCallbacks::Post([callback = std::move(callback)] {
        callback(AdvertisingIdAnswer{"", false, "no advertising identifier on this platform"});
    });
    return true;
}

}  // namespace

bool AdvertisingId::RequestAsync(Callback callback) {
    if (!callback) callback = [](const AdvertisingIdAnswer&) {};
    Backend backend;
    {
        State& s = TheState();
        std::lock_guard<std::mutex> lock(s.mutex);
        backend = s.backend;
    }
    return backend ? backend(std::move(callback)) : DesktopBackend(std::move(callback));
}

void AdvertisingId::SetBackendForTesting(Backend backend) {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.backend = std::move(backend);
}

void AdvertisingId::ResetBackend() { SetBackendForTesting({}); }

}  // namespace platform
