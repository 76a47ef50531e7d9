#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "ntp/udp_responder.h"
#include "platform/net/host_lookup.h"
#include "platform/net/udp_socket.h"

using platform::HostLookup;
using platform::Ipv4Address;
using platform::SocketException;
using platform::UdpSocket;

namespace {

TEST(HostLookup, NumericAndLocalNamesGiveIpv4Addresses) {
    const auto numeric = HostLookup::ResolveIpv4("127.0.0.1");
    ASSERT_TRUE(numeric.Ok()) << numeric.error;
    EXPECT_EQ(numeric.addresses.front(), Ipv4Address::Loopback());
    EXPECT_EQ(numeric.addresses.front().ToString(), "127.0.0.1");

    // IPv4 only: "localhost" must not come back as ::1.
    const auto local = HostLookup::ResolveIpv4("localhost");
    ASSERT_TRUE(local.Ok()) << local.error;
    EXPECT_EQ(local.addresses.front().bytes[0], 127);
}

TEST(HostLookup, BadNamesFailWithAReason) {
    for (std::string_view name : {std::string_view(""), std::string_view("a\0b", 3)}) {
        const auto result = HostLookup::ResolveIpv4(name);
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(UdpSocket, ExchangesDatagramsOverLoopback) {
    ntp_test::UdpResponder server(ntp_test::ReplyMode::Answer, 0x01020304u, 0x05060708u);
    UdpSocket client = UdpSocket::OpenIpv4();
    client.Connect(Ipv4Address::Loopback(), server.Port());
    client.SetReceiveTimeout(2000);
    const std::array<std::uint8_t, 3> hello = {1, 2, 3};
    EXPECT_EQ(client.Send(hello), 3u);
    std::array<std::uint8_t, 64> buffer{};
    ASSERT_EQ(client.Receive(buffer), 48u);
    EXPECT_EQ(buffer[40], 0x01);
    EXPECT_EQ(buffer[47], 0x08);
    EXPECT_EQ(server.LastRequest(), std::vector<std::uint8_t>(hello.begin(), hello.end()));

    // A longer datagram is cut to the buffer.
    EXPECT_EQ(client.Send(hello), 3u);
    std::array<std::uint8_t, 10> small{};
    EXPECT_EQ(client.Receive(small), 10u);
}

TEST(UdpSocket, ReceiveFailuresSayWhy) {
    {
        ntp_test::UdpResponder silent(ntp_test::ReplyMode::Silent);
        UdpSocket client = UdpSocket::OpenIpv4();
        client.Connect(Ipv4Address::Loopback(), silent.Port());
        client.SetReceiveTimeout(50);
        client.Send(std::array<std::uint8_t, 1>{0});
        std::array<std::uint8_t, 48> buffer{};
        try {
            client.Receive(buffer);
            ADD_FAILURE() << "no time-out";
        } catch (const SocketException& e) {
            EXPECT_TRUE(e.IsTimeout()) << e.what();
        }
    }
    {
        UdpSocket client = UdpSocket::OpenIpv4();
        client.Connect(Ipv4Address::Loopback(), ntp_test::ClosedPort());
        client.SetReceiveTimeout(2000);
        client.Send(std::array<std::uint8_t, 1>{0});
        std::array<std::uint8_t, 48> buffer{};
        try {
            client.Receive(buffer);
            ADD_FAILURE() << "no refusal";
        } catch (const SocketException& e) {
            EXPECT_TRUE(e.IsRefused()) << e.what();
        }
    }
}

TEST(UdpSocket, ShutdownWakesAReceiveBlockedInAnotherThread) {
    for (bool connected : {true, false}) {
        UdpSocket socket = UdpSocket::OpenIpv4();
        socket.Bind(Ipv4Address::Loopback(), 0);
        if (connected) socket.Connect(Ipv4Address::Loopback(), ntp_test::ClosedPort());
        std::atomic<bool> woke{false};
        std::size_t received = 99;
        std::thread receiver([&] {
            std::array<std::uint8_t, 48> buffer{};
            received = socket.Receive(buffer);  // no time-out: only the shutdown ends it
            woke = true;
        });
        // Whether the shutdown comes before or during the receive, the receive ends with 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        socket.Shutdown();
        receiver.join();
        EXPECT_TRUE(woke);
        EXPECT_EQ(received, 0u) << connected;
        socket.Close();
        socket.Close();
        socket.Shutdown();
        EXPECT_FALSE(socket.IsOpen());
    }
}

TEST(UdpSocket, ClosedSocketsAndBadArgumentsAreRefused) {
    UdpSocket closed;
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_THROW(closed.Receive(buffer), platform::InvalidOperationException);
    EXPECT_THROW(closed.Send(buffer), platform::InvalidOperationException);
    UdpSocket open = UdpSocket::OpenIpv4();
    EXPECT_THROW(open.SetReceiveTimeout(-1), platform::ArgumentOutOfRangeException);
    UdpSocket moved = std::move(open);
    EXPECT_FALSE(open.IsOpen());  // NOLINT: testing the moved-from state
    EXPECT_TRUE(moved.IsOpen());
}

}  // namespace
