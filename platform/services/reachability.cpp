#include "platform/services/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace platform {
namespace {

constexpr int kNoOverride = -1;
std::atomic<int> forcedAnswer{kNoOverride};

}  // namespace

NetworkReachability Reachability::Current() {
    int forced = forcedAnswer.load();
    if (forced != kNoOverride) return static_cast<NetworkReachability>(forced);
    return Probe();
}

NetworkReachability Reachability::Probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = entry->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::SetOverride(std::optional<NetworkReachability> forced) {
    forcedAnswer.store(forced ? static_cast<int>(*forced) : kNoOverride);
}

}  // namespace platform
