#include "platform/net/host_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace platform {

std::string Ipv4Address::ToString() const {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

HostLookupResult HostLookup::ResolveIpv4(std::string_view host) {
    HostLookupResult result;
    if (host.empty()) {
        result.error = "empty host name";
        return result;
    }
    if (host.find('\0') != std::string_view::npos) {
        result.error = "host name contains a NUL character";
        return result;
    }
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        result.error = std::string("lookup of ") + name + " failed: " + gai_strerror(rc);
        return result;
    }
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr ||
            entry->ai_addrlen < static_cast<socklen_t>(sizeof(sockaddr_in)))
            continue;
        sockaddr_in in{};
        std::memcpy(&in, entry->ai_addr, sizeof in);
        Ipv4Address address;
        std::memcpy(address.bytes.data(), &in.sin_addr.s_addr, 4);
        if (std::find(result.addresses.begin(), result.addresses.end(), address) == result.addresses.end())
            result.addresses.push_back(address);
    }
    freeaddrinfo(list);
    if (result.addresses.empty()) result.error = "no IPv4 address for " + name;
    return result;
}

}  // namespace platform
