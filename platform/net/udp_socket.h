#pragma once
// An IPv4 UDP socket (POSIX): connected client use (connect, send, receive with a time-out) and
// the bound server side that local test responders need (bind, receive-from, send-to).
//
// Threads: one thread uses a socket at a time, except Shutdown(), which another thread may call
// to wake a Receive() blocked on it. The caller must order Shutdown() before Close() (never
// close a descriptor that another thread may still name: the number can be reused at once).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/net/host_lookup.h"
#include "platform/runtime/errors.h"

namespace platform {

// A failed socket call; Code() is the errno value.
class SocketException : public IOException {
public:
    SocketException(const std::string& what, int code) : IOException(what), code_(code) {}
    int Code() const { return code_; }
    // The receive time-out ran out before a datagram arrived.
    bool IsTimeout() const;
    // The peer's port is closed (an ICMP port-unreachable came back).
    bool IsRefused() const;

private:
    int code_;
};

class UdpSocket {
public:
    struct Datagram {
        std::size_t length = 0;  // bytes stored (a longer datagram is cut to the buffer)
        Ipv4Address from;
        std::uint16_t fromPort = 0;
    };

    // A closed socket; every call but IsOpen, Shutdown and Close raises InvalidOperationException.
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // A new IPv4 datagram socket (close-on-exec). Raises SocketException.
    static UdpSocket OpenIpv4();

    bool IsOpen() const { return fd_.load(std::memory_order_relaxed) >= 0; }

    // Binds to a local address; port 0 picks a free port (see LocalPort).
    void Bind(Ipv4Address address, std::uint16_t port);
    std::uint16_t LocalPort() const;
    // Fixes the peer: Send goes there and only its datagrams are received. A closed peer port
    // then shows as a refused Receive.
    void Connect(Ipv4Address address, std::uint16_t port);
    // 0 waits without limit. Raises ArgumentOutOfRangeException for a negative value.
    void SetReceiveTimeout(int milliseconds);

    // Sends one datagram to the connected peer; returns the bytes sent.
    std::size_t Send(std::span<const std::uint8_t> bytes);
    // Receives one datagram into `buffer` and returns its stored length. Returns 0 once the
    // socket was shut down. Raises SocketException on failure, the time-out included.
    std::size_t Receive(std::span<std::uint8_t> buffer);
    Datagram ReceiveFrom(std::span<std::uint8_t> buffer);
    std::size_t SendTo(std::span<const std::uint8_t> bytes, Ipv4Address address, std::uint16_t port);

    // Wakes a Receive blocked in another thread (it returns 0) and ends further receives.
    // Safe on a closed socket; never throws.
    void Shutdown() noexcept;
    // Releases the descriptor; safe to repeat.
    void Close() noexcept;

private:
    explicit UdpSocket(int fd) : fd_(fd) {}
    int CheckedFd(const char* operation) const;

    std::atomic<int> fd_{-1};
};

}  // namespace platform
