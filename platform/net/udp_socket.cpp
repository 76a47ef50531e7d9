#include "platform/net/udp_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

sockaddr_in ToSockaddr(Ipv4Address address, std::uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    std::memcpy(&in.sin_addr.s_addr, address.bytes.data(), 4);
    return in;
}

[[noreturn]] void Fail(const std::string& what, int code) {
    throw SocketException(what + ": " + std::strerror(code), code);
}

}  // namespace

bool SocketException::IsTimeout() const { return code_ == EAGAIN || code_ == EWOULDBLOCK; }

bool SocketException::IsRefused() const { return code_ == ECONNREFUSED; }

UdpSocket::~UdpSocket() { Close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_.exchange(-1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_.store(other.fd_.exchange(-1));
    }
    return *this;
}

UdpSocket UdpSocket::OpenIpv4() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("UDP socket", errno);
    return UdpSocket(fd);
}

int UdpSocket::CheckedFd(const char* operation) const {
    const int fd = fd_.load(std::memory_order_relaxed);
    if (fd < 0) throw InvalidOperationException(std::string(operation) + " on a closed UDP socket");
    return fd;
}

void UdpSocket::Bind(Ipv4Address address, std::uint16_t port) {
    const int fd = CheckedFd("Bind");
    const sockaddr_in in = ToSockaddr(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) != 0)
        Fail("bind to " + address.ToString() + ":" + std::to_string(port), errno);
}

std::uint16_t UdpSocket::LocalPort() const {
    const int fd = CheckedFd("LocalPort");
    sockaddr_in in{};
    socklen_t length = sizeof in;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) != 0) Fail("getsockname", errno);
    return ntohs(in.sin_port);
}

void UdpSocket::Connect(Ipv4Address address, std::uint16_t port) {
    const int fd = CheckedFd("Connect");
    const sockaddr_in in = ToSockaddr(address, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) != 0)
        Fail("connect to " + address.ToString() + ":" + std::to_string(port), errno);
}

void UdpSocket::SetReceiveTimeout(int milliseconds) {
    if (milliseconds < 0) throw ArgumentOutOfRangeException("receive time-out must not be negative");
    const int fd = CheckedFd("SetReceiveTimeout");
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) Fail("SO_RCVTIMEO", errno);
}

std::size_t UdpSocket::Send(std::span<const std::uint8_t> bytes) {
    const int fd = CheckedFd("Send");
    for (;;) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail("send", errno);
    }
}

std::size_t UdpSocket::Receive(std::span<std::uint8_t> buffer) {
    const int fd = CheckedFd("Receive");
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail("receive", errno);
    }
}

UdpSocket::Datagram UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer) {
    const int fd = CheckedFd("ReceiveFrom");
    for (;;) {
        sockaddr_in in{};
        socklen_t length = sizeof in;
        const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&in), &length);
        if (n >= 0) {
            Datagram d;
            d.length = static_cast<std::size_t>(n);
            std::memcpy(d.from.bytes.data(), &in.sin_addr.s_addr, 4);
            d.fromPort = ntohs(in.sin_port);
            return d;
        }
        if (errno != EINTR) Fail("receive", errno);
    }
}

std::size_t UdpSocket::SendTo(std::span<const std::uint8_t> bytes, Ipv4Address address, std::uint16_t port) {
    const int fd = CheckedFd("SendTo");
    const sockaddr_in in = ToSockaddr(address, port);
    for (;;) {
        const ssize_t n =
            ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&in), sizeof in);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail("send to " + address.ToString() + ":" + std::to_string(port), errno);
    }
}

void UdpSocket::Shutdown() noexcept {
    const int fd = fd_.load(std::memory_order_relaxed);
    // On Linux this also marks an unconnected datagram socket and wakes its waiting receivers;
    // the ENOTCONN it reports then is of no interest.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void UdpSocket::Close() noexcept {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
