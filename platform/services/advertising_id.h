#pragma once
// The platform's advertising-identifier service. A request is either refused at once (false:
// the callback is never called) or accepted (true: the answer arrives later through
// ServiceCallbacks, never inside the call). The desktop has no such service: it accepts and
// later answers with an empty id, tracking off and an error text.
#include <functional>
#include <string>

namespace platform {

struct AdvertisingIdAnswer {
    std::string id;
    bool trackingEnabled = false;
    std::string error;
};

class AdvertisingId {
public:
    using Callback = std::function<void(const AdvertisingIdAnswer&)>;
    // A back end takes the callback and says whether it accepted the request.
    using Backend = std::function<bool(Callback)>;

    static bool RequestAsync(Callback callback);

    static void SetBackendForTesting(Backend backend);
    static void ResetBackend();
};

}  // namespace platform
