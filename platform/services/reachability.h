#pragma once
// Whether the device has a network to reach the internet through. A cheap local check (an
// interface that is up, running and has an address, other than loopback); it does not prove
// that a server answers. Tests can force an answer.
#include <optional>

namespace platform {

enum class NetworkReachability {
    NotReachable = 0,
    ViaCarrierDataNetwork = 1,
    ViaLocalAreaNetwork = 2,
};

class Reachability {
public:
    // The forced answer when one is set, else Probe().
    static NetworkReachability Current();
    static NetworkReachability Probe();
    static void SetOverride(std::optional<NetworkReachability> forced);
};

}  // namespace platform
