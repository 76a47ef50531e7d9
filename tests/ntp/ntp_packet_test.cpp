/*
 * Checks the parts of the NTP clock that work on plain bytes and text: building the request,
 * reading and judging a reply, parsing the compiler's date, and reading the configuration. No
 * server is involved; the Reply helpers build packets by hand and tables of cases run them through
 * the static functions of NtpDateTime and NtpConfig. ReadTransmitTime turns bytes into a time, and
 * CheckReply adds the rules on mode, leap indicator, stratum and distance from the build date. The
 * configuration set through SetConfig is shared state, so the test that changes it clears it at
 * the end.
 */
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

// Builds a 48-byte server reply (version 3, mode 4) in which bytes 40 to 43 hold the seconds and
// 44 to 47 the fraction. The stratum stays 0, which CheckReply would refuse but ReadTransmitTime
// does not look at.
NtpDateTime::Packet Reply(std::uint32_t seconds, std::uint32_t fraction) {
    NtpDateTime::Packet p{};
    p[0] = 0x1C;
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: the shifts are 24, 16, 8 and 0, so 0xE9A00000 is stored as
        // E9 A0 00 00.
        p[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        p[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
    return p;
}

TEST(NtpPacket, RequestIsAVersion3ClientPacketOfZeros) {
    const NtpDateTime::Packet request = NtpDateTime::BuildRequest();
    ASSERT_EQ(request.size(), 48u);
    // 0x1B is 00 011 011 in binary: leap indicator 0, version 3, mode 3 (client).
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 1; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << i;
}

TEST(NtpPacket, TransmitTimeIsReadUnsignedBigEndianWithMillisecondFraction) {
    struct Case {
        std::uint32_t seconds, fraction;
        DateTime utc;
    };
    // Milliseconds are fraction * 1000 / 2^32, cut off and not rounded: 0xFFFFFFFF gives 999, and
    // 0x00418937 (4294967) gives 4294967000 / 4294967296, so 0. The top bit of the seconds picks
    // the era: when set they count from 1900, when clear from 2^32 seconds later, so 1 is 06:28:17
    // on 7 February 2036.
    const Case cases[] = {
        {0xE9A00000u, 0x80000000u, DateTime(2024, 3, 16, 11, 24, 48, 500, DateTimeKind::Utc)},
        {0xE9A00000u, 0xFFFFFFFFu, DateTime(2024, 3, 16, 11, 24, 48, 999, DateTimeKind::Utc)},
        {0xE9A00000u, 0x00418937u, DateTime(2024, 3, 16, 11, 24, 48, 0, DateTimeKind::Utc)},  // just under 1 ms: truncated
        {0x80000000u, 0, DateTime(1968, 1, 20, 3, 14, 8, DateTimeKind::Utc)},   // the top bit is not a sign
        {0xFFFFFFFFu, 0, DateTime(2036, 2, 7, 6, 28, 15, DateTimeKind::Utc)},   // last second of the first era
        // The next era. Read as such, but refused by the reply check until a build close to it.
        {0x00000001u, 0, DateTime(2036, 2, 7, 6, 28, 17, DateTimeKind::Utc)},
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
    // Zero seconds mean no time even when the fraction is set; they are not read as the first
    // second of the next era.
    EXPECT_FALSE(NtpDateTime::ReadTransmitTime(Reply(0, 0x80000000u)).has_value());
    // A reply cut short is never read, even when the bytes that came carry most of a time.
    const auto whole = Reply(0xE9A00000u, 0x80000000u);
    // The lengths stop before the timestamp (0, 40), after its first byte (41), after the whole
    // seconds (44) and one byte short of the end (47). The array behind the span is complete, so
    // the length alone must cause the refusal.
    for (std::size_t length : {0u, 40u, 41u, 44u, 47u})
        EXPECT_FALSE(NtpDateTime::ReadTransmitTime(std::span<const std::uint8_t>(whole.data(), length)).has_value())
            << length;
}

// A whole reply: first byte (leap indicator, version, mode), stratum and transmit time.
NtpDateTime::Packet Reply(std::uint8_t header, std::uint8_t stratum, std::uint32_t seconds) {
    // The two-argument overload fills in the time; the header it wrote is then replaced, so the
    // caller's first byte is the one that counts.
    NtpDateTime::Packet p = Reply(seconds, 0);
    p[0] = header;
    p[1] = stratum;
    return p;
}

// The NTP seconds of a UTC time before 2036.
std::uint32_t NtpSeconds(DateTime utc) {
    return static_cast<std::uint32_t>((utc - DateTime(1900, 1, 1, DateTimeKind::Utc)).Ticks() /
                                      platform::TimeSpan::TicksPerSecond);
}

TEST(NtpPacket, RepliesThatCannotBeTrueAreRefused) {
    using Check = NtpDateTime::ReplyCheck;
    const DateTime build(2024, 3, 1, DateTimeKind::Utc);
    const std::uint32_t good = 0xE9A00000u;  // 2024-03-16
    // The accepted window runs from one day before the build to eight years after it, both ends
    // included. The table also tries one second outside each end.
    const std::uint32_t earliest = NtpSeconds(DateTime(2024, 2, 29, DateTimeKind::Utc));
    const std::uint32_t latest = NtpSeconds(DateTime(2032, 3, 1, DateTimeKind::Utc));
    struct Case {
        const char* what;
        std::uint8_t header, stratum;
        std::uint32_t seconds;
        Check check;
    };
    // In the first byte the top two bits are the leap indicator, the next three the version and
    // the low three the mode: 0x24 is 0, 4, 4 and 0x9C is 2, 3, 4. Modes 4 and 5 pass. Each
    // refused row breaks a single rule, so the expected reason does not depend on the order in
    // which the rules are checked.
    const Case cases[] = {
        {"server, version 3", 0x1C, 1, good, Check::Accepted},
        {"server, version 4", 0x24, 2, good, Check::Accepted},
        {"broadcast", 0x1D, 3, good, Check::Accepted},
        {"leap second ahead", 0x5C, 1, good, Check::Accepted},
        {"leap second behind", 0x9C, 15, good, Check::Accepted},
        {"highest stratum", 0x1C, 255, good, Check::Accepted},
        {"mode 0", 0x18, 1, good, Check::NotFromAServer},
        {"mode 1 (symmetric active)", 0x19, 1, good, Check::NotFromAServer},
        {"mode 2 (symmetric passive)", 0x1A, 1, good, Check::NotFromAServer},
        {"mode 3 (a client request)", 0x1B, 1, good, Check::NotFromAServer},
        {"mode 6 (control)", 0x1E, 1, good, Check::NotFromAServer},
        {"mode 7", 0x1F, 1, good, Check::NotFromAServer},
        {"leap indicator 3", 0xDC, 1, good, Check::Unsynchronised},
        {"stratum 0 (kiss-o'-death)", 0x1C, 0, good, Check::NoStratum},
        {"zero seconds", 0x1C, 1, 0, Check::NoTime},
        {"one second: 2036", 0x1C, 1, 1, Check::TooFarAhead},
        {"one day: 2036", 0x1C, 1, 86400, Check::TooFarAhead},
        {"last of the first era", 0x1C, 1, 0xFFFFFFFFu, Check::TooFarAhead},
        {"1968", 0x1C, 1, 0x80000000u, Check::BeforeBuild},
        {"a year before the build", 0x1C, 1, NtpSeconds(DateTime(2023, 3, 1, DateTimeKind::Utc)), Check::BeforeBuild},
        {"just before the day ahead", 0x1C, 1, earliest - 1, Check::BeforeBuild},
        {"the day before the build", 0x1C, 1, earliest, Check::Accepted},
        {"the build's last day", 0x1C, 1, latest, Check::Accepted},
        {"just after the last day", 0x1C, 1, latest + 1, Check::TooFarAhead},
    };
    for (const auto& c : cases) {
        const NtpDateTime::CheckedReply reply = NtpDateTime::CheckReply(Reply(c.header, c.stratum, c.seconds), build);
        EXPECT_EQ(reply.check, c.check) << c.what << ": " << NtpDateTime::ReplyCheckText(reply.check);
        EXPECT_EQ(reply.Accepted(), c.check == Check::Accepted) << c.what;
        if (reply.Accepted()) {
            // The time is compared just for accepted replies; a refusal is judged by its reason
            // alone.
            EXPECT_EQ(reply.time, *NtpDateTime::ReadTransmitTime(Reply(c.seconds, 0))) << c.what;
        }
    }
    const auto whole = Reply(0x1C, 1, good);
    EXPECT_EQ(NtpDateTime::CheckReply(std::span<const std::uint8_t>(whole.data(), 47), build).check, Check::TooShort);
    // The window moves with the build date: the same 2036 answer is fine for a build in 2030.
    EXPECT_EQ(NtpDateTime::CheckReply(Reply(0x1C, 1, 1), DateTime(2030, 6, 1, DateTimeKind::Utc)).check,
              Check::Accepted);
    // The lower end moves as well: an answer from 2024 lies years before a build of June 2030.
    EXPECT_EQ(NtpDateTime::CheckReply(Reply(0x1C, 1, good), DateTime(2030, 6, 1, DateTimeKind::Utc)).check,
              Check::BeforeBuild);
}

TEST(NtpPacket, CompilerDatesAreRead) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    // The format is that of __DATE__: a three-letter month, a day padded with a space to two
    // characters, and the year. So "Jan 1 2027" with one space is refused, as is a lower-case
    // month. The day must exist in its month: 29 February passes in 2028, a leap year, and not in
    // 2027.
    const Case cases[] = {
        {"Dec 26 2026", DateTime(2026, 12, 26, DateTimeKind::Utc)},
        {"Jan  1 2027", DateTime(2027, 1, 1, DateTimeKind::Utc)},
        {"Feb 29 2028", DateTime(2028, 2, 29, DateTimeKind::Utc)},
        {"Feb 29 2027", std::nullopt},
        {"Apr 31 2027", std::nullopt},
        {"Jan  0 2027", std::nullopt},
        {"Foo  1 2027", std::nullopt},
        {"jan  1 2027", std::nullopt},
        {"Jan 1 2027", std::nullopt},
        {"??? ?? ????", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NtpDateTime::ParseCompilerDate(c.text), c.date) << c.text;
    // The game's own build date: a compiler date, as midnight UTC.
    const DateTime build = NtpDateTime::BuildDate();
    // The macro tries the parser on what the compiler in use really writes, beyond the fixed texts
    // above.
    EXPECT_TRUE(NtpDateTime::ParseCompilerDate(__DATE__).has_value());
    EXPECT_GE(build, DateTime(2024, 1, 1, DateTimeKind::Utc));
    EXPECT_EQ(build.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(build.TimeOfDay(), platform::TimeSpan::Zero());
}

TEST(NtpConfig, ServerEntries) {
    struct Case {
        const char* text;
        std::optional<NtpServer> server;
    };
    // Outer spaces are trimmed, and a missing port means 123, but a colon with nothing after it is
    // refused and does not fall back to that default. Ports run from 1 to 65535. A second colon is
    // refused, so a bare IPv6 address cannot be given.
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
    // The blank pieces between and after the commas are dropped and the bad entry is left out, so
    // one typing error does not cost the servers around it.
    const auto servers = NtpConfig::ParseServerList("127.0.0.1:12345, host:port ,,b.example:99,");
    const std::vector<NtpServer> expected = {{"127.0.0.1", 12345}, {"b.example", 99}};
    EXPECT_EQ(servers, expected);
    EXPECT_TRUE(log.Contains("host:port", platform::LogLevel::Warning));
    EXPECT_TRUE(NtpConfig::ParseServerList("").empty());
}

TEST(NtpConfig, EnvironmentOverridesDefaultsAndIgnoresBadNumbers) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    // Makes a lookup function over a map, so FromEnvironment can be tested without touching the
    // process environment. The lookup keeps its own copy of the map, as it is used after envOf has
    // returned.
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

    // Zero, a negative number, text, a fraction and a value too large for a 32-bit int: each
    // leaves the default of 3000 in place.
    for (const char* bad : {"0", "-1", "abc", "1.5", "99999999999"}) {
        // Cleared for each value, or the warning for an earlier one would satisfy the check below.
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
    // Start from the defaults again, so that the value set next is the one refused and not the
    // time-out of 0 from before.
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
    // The config is static and would outlast this test, so the override is removed.
    NtpDateTime::SetConfig(std::nullopt);
}

}  // namespace
