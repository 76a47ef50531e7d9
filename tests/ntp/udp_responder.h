#pragma once
// A time server stand-in on 127.0.0.1 (a free port), answering on its own thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/udp_socket.h"

namespace ntp_test {

enum class ReplyMode {
    Answer,  // a server reply of `length` bytes (48: a whole one) with the given timestamp
    Silent,  // reads the request, never answers
};

class UdpResponder {
public:
    // A reply carrying transmit seconds S and fraction F; `length` cuts it short. The first byte
    // (leap indicator, version, mode) and the stratum are those of a synchronised server unless
    // given.
    UdpResponder(ReplyMode mode, std::uint32_t seconds = 0, std::uint32_t fraction = 0, std::size_t length = 48,
                 std::uint8_t header = 0x1C, std::uint8_t stratum = 1)
        : mode_(mode), length_(length) {
        reply_.fill(0);
        reply_[0] = header;  // by default leap indicator 0, version 3, mode 4 (server)
        reply_[1] = stratum;
        for (int i = 0; i < 4; ++i) {
            reply_[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
            reply_[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
        }
        socket_ = platform::UdpSocket::OpenIpv4();
        socket_.Bind(platform::Ipv4Address::Loopback(), 0);
        port_ = socket_.LocalPort();
        thread_ = std::thread([this] { Serve(); });
    }
    ~UdpResponder() {
        socket_.Shutdown();
        thread_.join();
        socket_.Close();
    }
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t Port() const { return port_; }
    int Requests() const { return requests_.load(); }
    std::vector<std::uint8_t> LastRequest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastRequest_;
    }

private:
    void Serve() {
        std::array<std::uint8_t, 512> buffer{};
        for (;;) {
            platform::UdpSocket::Datagram d;
            try {
                d = socket_.ReceiveFrom(buffer);
            } catch (const platform::SocketException&) {
                return;
            }
            if (d.length == 0 && d.fromPort == 0) return;  // shut down
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lastRequest_.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(d.length));
            }
            requests_.fetch_add(1);
            if (mode_ == ReplyMode::Silent) continue;
            try {
                socket_.SendTo(std::span<const std::uint8_t>(reply_.data(), length_), d.from, d.fromPort);
            } catch (const platform::SocketException&) {
                // the client went away
            }
        }
    }

    ReplyMode mode_;
    std::size_t length_;
    std::array<std::uint8_t, 48> reply_{};
    platform::UdpSocket socket_;
    std::uint16_t port_ = 0;
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> lastRequest_;
    std::thread thread_;
};

// A loopback port nobody listens on: bound for a moment to get a free number, then released.
inline std::uint16_t ClosedPort() {
    platform::UdpSocket probe = platform::UdpSocket::OpenIpv4();
    probe.Bind(platform::Ipv4Address::Loopback(), 0);
    return probe.LocalPort();
}

}  // namespace ntp_test
