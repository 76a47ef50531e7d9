#pragma once
// Host-name lookup through the system resolver (getaddrinfo), IPv4 only: the UDP clients of the
// game speak IPv4, and asking for AF_INET keeps "localhost" from answering ::1 first.
//
// A lookup blocks for as long as the resolver takes (a numeric address answers at once); call
// it from a worker thread, never from a frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Ipv4Address {
    std::array<std::uint8_t, 4> bytes{};  // in network order: 127.0.0.1 is {127, 0, 0, 1}

    static constexpr Ipv4Address Loopback() { return Ipv4Address{{127, 0, 0, 1}}; }
    // "a.b.c.d"
    std::string ToString() const;
    bool operator==(const Ipv4Address&) const = default;
};

struct HostLookupResult {
    std::vector<Ipv4Address> addresses;  // in the resolver's order, duplicates removed
    std::string error;                   // why nothing was found; empty on success

    bool Ok() const { return !addresses.empty(); }
};

class HostLookup {
public:
    HostLookup() = delete;

    // The IPv4 addresses of a host name or dotted address. Never throws: a failed lookup
    // (unknown host, no IPv4 address, resolver error, empty name) comes back with an error text.
    static HostLookupResult ResolveIpv4(std::string_view host);
};

}  // namespace platform
