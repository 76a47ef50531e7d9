#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/runtime/date_time.h"
#include "services/ntp_date_time.h"

using platform::DateTime;
using platform::DateTimeKind;

namespace {

NtpDateTime::Packet Reply(std::uint32_t seconds, std::uint32_t fraction) {
    NtpDateTime::Packet p{};
    p[0] = 0x1C;
    for (int i = 0; i < 4; ++i) {
        p[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        p[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
    return p;
}

TEST(NtpPacket, RequestIsAVersion3ClientPacketOfZeros) {
    const NtpDateTime::Packet request = NtpDateTime::BuildRequest();
    ASSERT_EQ(request.size(), 48u);
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 1; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << i;
}

TEST(NtpPacket, TransmitTimeIsReadUnsignedBigEndianWithMillisecondFraction) {
    struct Case {
        std::uint32_t seconds, fraction;
        DateTime utc;
    };
    const Case cases[] = {
        {0xE9A00000u, 0x80000000u, DateTime(2024, 3, 16, 11, 24, 48, 500, DateTimeKind::Utc)},
        {0xE9A00000u, 0xFFFFFFFFu, DateTime(2024, 3, 16, 11, 24, 48, 999, DateTimeKind::Utc)},
        {0xE9A00000u, 0x00418937u, DateTime(2024, 3, 16, 11, 24, 48, 0, DateTimeKind::Utc)},  // just under 1 ms: truncated
        {0x80000000u, 0, DateTime(1968, 1, 20, 3, 14, 8, DateTimeKind::Utc)},   // the top bit is not a sign
        {0xFFFFFFFFu, 0, DateTime(2036, 2, 7, 6, 28, 15, DateTimeKind::Utc)},   // last second of the first era
        {0x00000001u, 0, DateTime(2036, 2, 7, 6, 28, 17, DateTimeKind::Utc)},   // the next era
        {0x7FFFFFFFu, 0, DateTime(2104, 2, 26, 9, 42, 23, DateTimeKind::Utc)},
    };
    for (const auto& c : cases) {
        const auto time = NtpDateTime::ReadTransmitTime(Reply(c.seconds, c.fraction));
        ASSERT_TRUE(time.has_value()) << std::hex << c.seconds;
        EXPECT_EQ(*time, c.utc) << std::hex << c.seconds << " " << c.fraction;
        EXPECT_EQ(time->Kind(), DateTimeKind::Utc);
    }
}

TEST(NtpPacket, RepliesWithoutATimeAreRejected) {
    EXPECT_FALSE(NtpDateTime::ReadTransmitTime(Reply(0, 0)).has_value());
    EXPECT_FALSE(NtpDateTime::ReadTransmitTime(Reply(0, 0x80000000u)).has_value());
    // A reply cut short is never read, even when the bytes that came carry most of a time.
    const auto whole = Reply(0xE9A00000u, 0x80000000u);
    for (std::size_t length : {0u, 40u, 41u, 44u, 47u})
        EXPECT_FALSE(NtpDateTime::ReadTransmitTime(std::span<const std::uint8_t>(whole.data(), length)).has_value())
            << length;
}

TEST(NtpConfig, ServerEntries) {
    struct Case {
        const char* text;
        std::optional<NtpServer> server;
    };
    const Case cases[] = {
        {"127.0.0.1:12345", NtpServer{"127.0.0.1", 12345}},
        {"time.example.org", NtpServer{"time.example.org", 123}},
        {"  host:1 ", NtpServer{"host", 1}},
        {"host:65535", NtpServer{"host", 65535}},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:", std::nullopt},
        {"host:12a", std::nullopt},
        {"host:-5", std::nullopt},
        {":123", std::nullopt},
        {"", std::nullopt},
        {"a b:123", std::nullopt},
        {"::1:123", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NtpConfig::ParseServer(c.text), c.server) << c.text;
}

TEST(NtpConfig, ServerListKeepsOrderAndSkipsBadEntriesWithAWarning) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    const auto servers = NtpConfig::ParseServerList("127.0.0.1:12345, host:port ,,b.example:99,");
    const std::vector<NtpServer> expected = {{"127.0.0.1", 12345}, {"b.example", 99}};
    EXPECT_EQ(servers, expected);
    EXPECT_TRUE(log.Contains("host:port", platform::LogLevel::Warning));
    EXPECT_TRUE(NtpConfig::ParseServerList("").empty());
}

TEST(NtpConfig, EnvironmentOverridesDefaultsAndIgnoresBadNumbers) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    auto envOf = [](std::map<std::string, std::string> vars) {
        return [vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    const NtpConfig defaults = NtpConfig::FromEnvironment(envOf({}));
    EXPECT_TRUE(defaults.servers.empty());
    EXPECT_EQ(defaults.receiveTimeoutMs, 3000);
    EXPECT_EQ(defaults.loopIntervalMs, 3000);

    const NtpConfig set = NtpConfig::FromEnvironment(envOf(
        {{"KORVO_NTP_SERVERS", "127.0.0.1:4000,127.0.0.1:4001"}, {"KORVO_NTP_TIMEOUT_MS", "150"},
         {"KORVO_NTP_INTERVAL_MS", " 200 "}}));
    EXPECT_EQ(set.servers, (std::vector<NtpServer>{{"127.0.0.1", 4000}, {"127.0.0.1", 4001}}));
    EXPECT_EQ(set.receiveTimeoutMs, 150);
    EXPECT_EQ(set.loopIntervalMs, 200);

    for (const char* bad : {"0", "-1", "abc", "1.5", "99999999999"}) {
        log.Clear();
        const NtpConfig c = NtpConfig::FromEnvironment(envOf({{"KORVO_NTP_TIMEOUT_MS", bad}}));
        EXPECT_EQ(c.receiveTimeoutMs, 3000) << bad;
        EXPECT_TRUE(log.Contains("KORVO_NTP_TIMEOUT_MS", platform::LogLevel::Warning)) << bad;
    }
}

TEST(NtpConfig, SetConfigRefusesValuesThatCannotWork) {
    NtpConfig c;
    c.receiveTimeoutMs = 0;
    EXPECT_THROW(NtpDateTime::SetConfig(c), platform::ArgumentOutOfRangeException);
    c = NtpConfig{};
    c.loopIntervalMs = -1;
    EXPECT_THROW(NtpDateTime::SetConfig(c), platform::ArgumentOutOfRangeException);
    c = NtpConfig{};
    c.servers = {{"", 123}};
    EXPECT_THROW(NtpDateTime::SetConfig(c), platform::ArgumentException);
    c.servers = {{"host", 0}};
    EXPECT_THROW(NtpDateTime::SetConfig(c), platform::ArgumentException);

    c.servers = {{"host", 5}};
    NtpDateTime::SetConfig(c);
    EXPECT_EQ(NtpDateTime::EffectiveConfig().servers, c.servers);
    NtpDateTime::SetConfig(std::nullopt);
}

}  // namespace
