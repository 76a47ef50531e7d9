/*
 * Runs the NTP game clock against small UDP responders on loopback and checks which server it ends
 * on, what it logs and what time it then shows. A test lists its responders in order, hands them
 * to StartClock and steps the engine with RunUntil until the clock is synchronised or its routines
 * are gone. A worker does the blocking exchange, a watcher takes the answer, and a loop moves on
 * to the next server. Device clock, build date, log and engine belong to the fixture, so the order
 * in which a test changes them matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/platform_util.h"
#include "foundation/time_util.h"
#include "ntp/ntp_clock_fixture.h"
#include "ntp/udp_responder.h"
#include "platform/engine/application.h"
#include "platform/engine/node.h"
#include "platform/services/device_locale.h"

using ntp_test::Loopback;
using ntp_test::NtpClockTest;
using ntp_test::ReplyMode;
using ntp_test::UdpResponder;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;

namespace {

// 0xE9A00000 is 3919577088 seconds since the start of 1900. Less the 2208988800 seconds from 1900
// to 1970, that is Unix time 1710588288, the instant named here.
constexpr std::uint32_t kSeconds2024 = 0xE9A00000u;  // 2024-03-16 11:24:48 UTC
// The fraction counts units of 1/2^32 second, so 0x80000000 is 500 ms, the last argument of
// kLocal2024.
constexpr std::uint32_t kHalf = 0x80000000u;
const DateTime kLocal2024(2024, 3, 16, 16, 54, 48, 500);  // the same instant at +05:30

// Indexes 0 to 4 each fail in their own way, the good server is at 5 and a spare at 6. The spare
// would answer with a time one hour later, so a clock that ran past the good server would show it
// in both index and time.
TEST_F(NtpClockTest, OneRunOverEveryFailureEndsSynchronisedOnTheGoodServer) {
    const std::uint16_t refused = ntp_test::ClosedPort();
    UdpResponder silent(ReplyMode::Silent);
    UdpResponder short40(ReplyMode::Answer, kSeconds2024, kHalf, 40);
    UdpResponder short47(ReplyMode::Answer, kSeconds2024, kHalf, 47);
    UdpResponder zero(ReplyMode::Answer, 0, 0);
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    UdpResponder unused(ReplyMode::Answer, kSeconds2024 + 3600, 0);

    NtpDateTime* ntp = StartClock({Loopback(refused), Loopback(silent.Port()), Loopback(short40.Port()),
                                   Loopback(short47.Port()), Loopback(zero.Port()), Loopback(good.Port()),
                                   Loopback(unused.Port())});
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->Now(), DateTime(2020, 1, 1, 13, 30, 0));  // the device's local clock meanwhile
    EXPECT_EQ(ntp->CurNtpIndex(), 0);                         // the first pass ran inside Init

    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 5);
    EXPECT_EQ(ntp->GetCurNtpServer(), "127.0.0.1");
    // One request each: a failed server is not asked again before the next one gets its turn.
    for (const UdpResponder* r : {&silent, &short40, &short47, &zero, &good}) EXPECT_EQ(r->Requests(), 1);
    EXPECT_EQ(unused.Requests(), 0);
    const std::vector<std::uint8_t> request = good.LastRequest();
    ASSERT_EQ(request.size(), 48u);
    EXPECT_EQ(request[0], 0x1B);

    // The four failed exchanges, in list order, each with its reason.
    std::vector<std::string> failures;
    // rfind with position 0 tests for a prefix, as it can match nowhere but at the start of the
    // text.
    for (const auto& m : log.Messages())
        if (m.text.rfind("NTP exchange with", 0) == 0) failures.push_back(m.text);
    // A wrong count has to stop the test here, since the lines below index failures[0] to
    // failures[3]. The zero responder is not among them: its 48 bytes arrived, so the exchange
    // worked and just the time in it was turned down.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NE(failures[0].find(std::to_string(refused) + ": "), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("refused"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find(std::to_string(silent.Port()) + ": no reply within 150 ms"), std::string::npos)
        << failures[1];
    EXPECT_NE(failures[2].find("reply of 40 bytes"), std::string::npos) << failures[2];
    EXPECT_NE(failures[3].find("reply of 47 bytes"), std::string::npos) << failures[3];
    // Six servers were asked, indexes 0 to 5. Four exchanges failed and two brought a full packet,
    // so the next two counts add up to this one.
    EXPECT_EQ(CountLog("NTP request started."), 6u);
    EXPECT_EQ(CountLog("NTP sync failed."), 4u);
    EXPECT_EQ(CountLog("NTP response received."), 2u);  // the zero timestamp and the good one
    EXPECT_TRUE(log.Contains("Date is synchronized : 03/16/2024 16:54:48"));

    // The clock now runs on network time in the local zone, whatever the device clock does.
    EXPECT_EQ(ntp->Now(), kLocal2024);
    EXPECT_EQ(ntp->Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(::TimeUtil::Now(), kLocal2024);
    // Two jumps of the device clock, one relative and one to 2031, must leave the game clock where
    // it was. The engine's real time, advanced below, is what moves it.
    device->Advance(TimeSpan::FromDays(1));
    device->SetUtcNow(DateTime(2031, 7, 1, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(::TimeUtil::Now(), kLocal2024);
    engine.AdvanceRealTime(30.0);
    EXPECT_TRUE(ntp_test::CloseTo(::TimeUtil::Now(), kLocal2024 + TimeSpan::FromSeconds(30)));
    // Day 76 of 2024 is 16 March: 31 for January, 29 for the leap February, and 16.
    EXPECT_TRUE(::TimeUtil::IsToday(2024, 76));
    // A zone change shows at once: the network time is kept as UTC.
    device->SetUtcOffset(TimeSpan(-4, 0, 0));
    // 11:24:48.5 UTC plus the 30 s is 11:25:18.5, and four hours less gives 07:25:18.5. A stored
    // local time would still read 16:55:18.5.
    EXPECT_TRUE(ntp_test::CloseTo(::TimeUtil::Now(), DateTime(2024, 3, 16, 7, 25, 18, 500)));

    // The loop has ended: no more exchanges.
    engine.Steps(20, 0.1);
    EXPECT_EQ(unused.Requests(), 0);
    EXPECT_EQ(CountLog("NTP request started."), 6u);
}

// The refused and the silent server count as failed syncs, the zero one as a response without a
// usable time: 3 requests but 2 failures. Once the list is used up the index goes back to -1 and
// the current server to an empty name.
TEST_F(NtpClockTest, WhenEveryServerFailsTheLoopEndsOnTheDeviceClock) {
    const std::uint16_t refused = ntp_test::ClosedPort();
    UdpResponder silent(ReplyMode::Silent);
    UdpResponder zero(ReplyMode::Answer, 0, 0);
    NtpDateTime* ntp = StartClock({Loopback(refused), Loopback(zero.Port()), Loopback(silent.Port())});

    ASSERT_TRUE(RunUntil([&] { return ntp->RoutineCount() == 0; }));  // loop and watcher gone
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->CurNtpIndex(), -1);
    EXPECT_EQ(ntp->GetCurNtpServer(), "");
    EXPECT_EQ(CountLog("NTP request started."), 3u);
    EXPECT_EQ(CountLog("NTP sync failed."), 2u);
    EXPECT_FALSE(log.Contains("Date is synchronized"));
    device->Advance(TimeSpan::FromHours(2));
    // 13:30 plus the two hours: without synchronisation the game clock follows the device, unlike
    // in the test above.
    EXPECT_EQ(::TimeUtil::Now(), DateTime(2020, 1, 1, 15, 30, 0));

    // It never starts again by itself.
    engine.Steps(30, 0.1);
    EXPECT_EQ(CountLog("NTP request started."), 3u);
    EXPECT_EQ(silent.Requests(), 1);
}

// A pass without a network leaves the index at -1 instead of moving on. If it counted as a try,
// the single entry would be used up during the 50 steps and nothing would be left to ask when the
// network returns.
TEST_F(NtpClockTest, WithoutANetworkNoServerIsUsedUpUntilItReturns) {
    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    NtpDateTime* ntp = StartClock({Loopback(good.Port())});
    EXPECT_FALSE(NtpDateTime::ConnectionEnabled());
    engine.Steps(50, 0.1);  // many passes
    EXPECT_EQ(ntp->CurNtpIndex(), -1);
    EXPECT_EQ(good.Requests(), 0);
    EXPECT_FALSE(ntp->DateSynchronized());

    platform::Reachability::SetOverride(platform::NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_TRUE(NtpDateTime::ConnectionEnabled());
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 0);
    EXPECT_EQ(ntp->Now(), kLocal2024);
}

// The second Init must leave the running state alone, even with another config set in between. Had
// it read that config, the list would hold a closed port and a second request would be logged.
TEST_F(NtpClockTest, InitRunsOncePerInstance) {
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    NtpDateTime* ntp = StartClock({Loopback(good.Port())});
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    NtpConfig other;
    other.servers = {Loopback(ntp_test::ClosedPort())};
    NtpDateTime::SetConfig(other);
    ntp->Init();
    EXPECT_TRUE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->ServerList(), (std::vector<NtpServer>{Loopback(good.Port())}));
    engine.Steps(10, 0.1);
    EXPECT_EQ(good.Requests(), 1);
    EXPECT_EQ(CountLog("NTP request started."), 1u);
}

// Synchronize goes on at the index after the current one. With two servers the runs use 0, 1,
// none, 0: the third finds nothing after index 1 and sets the index to -1, which lets the fourth
// start at 0. So the first server is asked twice and the second once.
TEST_F(NtpClockTest, SynchronizeGoesOnFromTheNextServerAndWrapsAfterTheListIsUsedUp) {
    UdpResponder first(ReplyMode::Answer, kSeconds2024, kHalf);
    UdpResponder second(ReplyMode::Answer, kSeconds2024 + 86400, 0);
    NtpDateTime* ntp = StartClock({Loopback(first.Port()), Loopback(second.Port())});
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 0);

    ntp->Synchronize();
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 1);
    // One day (86400 s) after the first answer, and with a zero fraction, so the half second is
    // gone too.
    EXPECT_EQ(ntp->Now(), DateTime(2024, 3, 17, 16, 54, 48));

    // The list is used up: this loop ends unsynchronised, on the device clock ...
    ntp->Synchronize();
    // Checked without an engine step: the pass that finds the list used up runs inside
    // Synchronize, so its outcome is there on return.
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->CurNtpIndex(), -1);
    EXPECT_EQ(ntp->Now(), DateTime(2020, 1, 1, 13, 30, 0));
    // ... and the next one starts from the first server again.
    ntp->Synchronize();
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 0);
    EXPECT_EQ(first.Requests(), 2);
    EXPECT_EQ(second.Requests(), 1);
}

TEST_F(NtpClockTest, AnAnswerThatArrivesJustBeforeAPassIsStillTaken) {
    // A loop interval shorter than one frame: every frame runs a pass, so a pass always comes
    // between the worker's answer and the watcher's next look at it.
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    UdpResponder unused(ReplyMode::Answer, kSeconds2024 + 3600, 0);
    // The last two arguments are the receive time-out and the loop interval in milliseconds. If a
    // pass dropped a finished exchange instead of leaving it to the watcher, the clock would go on
    // to the unused server and end at index 1, an hour ahead.
    NtpDateTime* ntp = StartClock({Loopback(good.Port()), Loopback(unused.Port())}, 150, 1);
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 0);
    EXPECT_EQ(unused.Requests(), 0);
}

// The worker still receives and logs the answer, but with the watcher stopped nothing turns it
// into the clock's time. The loop is a separate routine: it carries on, finds no further server
// and ends.
TEST_F(NtpClockTest, AnAnswerWithoutAWatcherIsNotTakenAndTheLoopGoesOn) {
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    NtpDateTime* ntp = StartClock({Loopback(good.Port())}, 150, 100);
    ntp->StopWaitingForResponse();
    ntp->StopWaitingForResponse();  // nothing left to stop
    ASSERT_TRUE(RunUntil([&] { return ntp->RoutineCount() == 0; }));  // the loop ended too
    EXPECT_EQ(good.Requests(), 1);
    EXPECT_EQ(CountLog("NTP response received."), 1u);
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->CurNtpIndex(), -1);
}

// The three stops below must wake the worker blocked in its receive and join it: without the
// wake-up the stop gives up waiting after a while and leaves the worker detached, still blocked.
// The time bound is only a wide safety net; the worker's state is what is checked.
constexpr auto kPromptStop = std::chrono::seconds(60);  // the receive itself would block 600 s

TEST_F(NtpClockTest, DestroyingTheClockStopsAWorkerBlockedInItsReceive) {
    UdpResponder silent(ReplyMode::Silent);
    // A receive time-out far longer than the test may take: only the stop can end it.
    NtpDateTime* ntp = StartClock({Loopback(silent.Port())}, 600000, 100);
    // Once the request has arrived, the worker has sent it and is in its receive or about to enter
    // it. Destroying the clock earlier could miss the blocked state this test is about.
    ASSERT_TRUE(RunUntil([&] { return silent.Requests() == 1; }));
    EXPECT_TRUE(ntp->IsRequesting());
    EXPECT_EQ(RunningWorkers(), 1);
    const auto before = std::chrono::steady_clock::now();
    platform::Destroy(ntp->node());
    engine.Step();  // the destroy happens at the end of the frame and joins the worker
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPromptStop);
    // The component is gone by now, so the checks use the static query and the fixture's worker
    // counts and no longer touch ntp.
    EXPECT_FALSE(NtpDateTime::IsExistInstance());
    EXPECT_EQ(RunningWorkers(), 0);   // woken and joined ...
    EXPECT_EQ(DetachedWorkers(), 0);  // ... not left behind
    EXPECT_EQ(CountLog("NTP sync failed."), 0u);  // an abandoned exchange reports nothing
}

TEST_F(NtpClockTest, QuittingStopsTheWorkerAndTheLoop) {
    UdpResponder silent(ReplyMode::Silent);
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    NtpDateTime* ntp = StartClock({Loopback(silent.Port()), Loopback(good.Port())}, 600000, 100);
    ASSERT_TRUE(RunUntil([&] { return silent.Requests() == 1; }));
    EXPECT_EQ(RunningWorkers(), 1);
    const auto before = std::chrono::steady_clock::now();
    // No engine step comes before the checks: the quit notice itself has to stop worker, loop and
    // watcher. The component outlives it, so ntp can still be asked below.
    platform::Application::NotifyQuit();
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPromptStop);
    EXPECT_EQ(RunningWorkers(), 0);
    EXPECT_EQ(DetachedWorkers(), 0);
    EXPECT_FALSE(ntp->IsRequesting());
    EXPECT_EQ(ntp->RoutineCount(), 0u);
    // Two seconds of frames are well past the 100 ms interval, so a loop still alive would have
    // asked the good server by now.
    engine.Steps(20, 0.1);
    EXPECT_EQ(good.Requests(), 0);
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(CountLog("NTP sync failed."), 0u);
}

TEST_F(NtpClockTest, EngineResetWithAnExchangeInFlightLeavesNothingRunning) {
    UdpResponder silent(ReplyMode::Silent);
    NtpDateTime* ntp = StartClock({Loopback(silent.Port())}, 600000, 100);
    ASSERT_TRUE(RunUntil([&] { return silent.Requests() == 1; }));
    EXPECT_TRUE(ntp->IsRequesting());
    EXPECT_EQ(RunningWorkers(), 1);
    const auto before = std::chrono::steady_clock::now();
    // No Destroy call and no further frame here, so the worker has to be woken and joined within
    // this call.
    platform::Engine::Reset();  // what the end of a test (or a shutdown) does
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPromptStop);
    EXPECT_FALSE(NtpDateTime::IsExistInstance());
    EXPECT_EQ(RunningWorkers(), 0);
    EXPECT_EQ(DetachedWorkers(), 0);
}

TEST_F(NtpClockTest, UnknownHostsFailWithoutUsingTheNetwork) {
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    // A name the resolver refuses at once, then the good server.
    NtpDateTime* ntp = StartClock({NtpServer{"bad..name", 123}, Loopback(good.Port())});
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized(); }));
    EXPECT_EQ(ntp->CurNtpIndex(), 1);
    // A failed name lookup counts like a failed exchange, and the list moves on to index 1.
    EXPECT_EQ(CountLog("NTP sync failed."), 1u);
}

// The NTP seconds of a UTC time (era 1 after 2036).
std::uint32_t NtpSeconds(DateTime utc) {
    const std::int64_t seconds = (utc - DateTime(1900, 1, 1, DateTimeKind::Utc)).Ticks() / TimeSpan::TicksPerSecond;
    // The cast keeps the low 32 bits, which is how NTP seconds wrap: 2^32 falls on 7 February 2036
    // at 06:28:16, so one second later the result is 1.
    return static_cast<std::uint32_t>(seconds);
}

// These seven replies are full length and carry a non-zero time, so the exchange succeeds and the
// content decides. The first byte holds two bits of leap indicator, three of version and three of
// mode: 0x1B is 0, 3, 3 and 0xDC is 3, 3, 4. Each refusal moves the list on by one, which puts the
// good server at index 7.
TEST_F(NtpClockTest, AnswersThatCannotBeTrueAreDroppedAndTheNextServerIsTried) {
    UdpResponder client(ReplyMode::Answer, kSeconds2024, kHalf, 48, 0x1B);       // mode 3
    UdpResponder symmetric(ReplyMode::Answer, kSeconds2024, kHalf, 48, 0x19);    // mode 1
    UdpResponder alarm(ReplyMode::Answer, kSeconds2024, kHalf, 48, 0xDC);        // leap indicator 3
    UdpResponder kissOfDeath(ReplyMode::Answer, kSeconds2024, kHalf, 48, 0x1C, 0);  // stratum 0
    UdpResponder oneSecond(ReplyMode::Answer, 1, 0);                              // reads as 2036
    UdpResponder oneDay(ReplyMode::Answer, 86400, 0);                             // reads as 2036
    UdpResponder stale(ReplyMode::Answer, NtpSeconds(ntp_test::kBuildDate - TimeSpan::FromDays(30)), 0);
    UdpResponder good(ReplyMode::Answer, kSeconds2024, kHalf);
    const std::vector<const UdpResponder*> refused = {&client, &symmetric, &alarm, &kissOfDeath,
                                                      &oneSecond, &oneDay, &stale};
    std::vector<NtpServer> servers;
    for (const UdpResponder* r : refused) servers.push_back(Loopback(r->Port()));
    servers.push_back(Loopback(good.Port()));
    NtpDateTime* ntp = StartClock(servers, 150, 1);

    // Until the good server answers, the game clock stays on the device's clock.
    ASSERT_TRUE(RunUntil([&] {
        // Checked at each poll, so a refused time that reached the clock for a single frame would
        // be caught.
        EXPECT_EQ(ntp->Now(), ntp->DateSynchronized() ? kLocal2024 : DateTime(2020, 1, 1, 13, 30, 0));
        return ntp->DateSynchronized();
    }));
    EXPECT_EQ(ntp->CurNtpIndex(), 7);
    EXPECT_EQ(ntp->Now(), kLocal2024);
    for (const UdpResponder* r : refused) EXPECT_EQ(r->Requests(), 1) << r->Port();
    EXPECT_EQ(good.Requests(), 1);
    const std::string from = "NTP reply from 127.0.0.1:";
    // The responders share one address, so the port in the log line is what ties a reason to its
    // server.
    const std::pair<const UdpResponder*, NtpDateTime::ReplyCheck> reasons[] = {
        {&client, NtpDateTime::ReplyCheck::NotFromAServer},  {&symmetric, NtpDateTime::ReplyCheck::NotFromAServer},
        {&alarm, NtpDateTime::ReplyCheck::Unsynchronised},   {&kissOfDeath, NtpDateTime::ReplyCheck::NoStratum},
        {&oneSecond, NtpDateTime::ReplyCheck::TooFarAhead},  {&oneDay, NtpDateTime::ReplyCheck::TooFarAhead},
        {&stale, NtpDateTime::ReplyCheck::BeforeBuild},
    };
    for (const auto& [r, check] : reasons) {
        const std::string line =
            from + std::to_string(r->Port()) + " refused: " + NtpDateTime::ReplyCheckText(check);
        EXPECT_TRUE(log.Contains(line, platform::LogLevel::Debug)) << line;
    }
    // A refused reply is a completed exchange, so it is reported by its reason and not as a failed
    // sync.
    EXPECT_EQ(CountLog("NTP sync failed."), 0u);
}

TEST_F(NtpClockTest, AnswersAreCheckedAgainstTheGamesOwnBuildDate) {
    // Without the fixture's fixed date the check uses the game's own. The answers are computed
    // from that date, so the test does not depend on the day of the build: two days before it lies
    // outside the accepted window, ten days after it lies inside.
    buildDate = std::nullopt;
    const DateTime build = NtpDateTime::BuildDate();
    UdpResponder stale(ReplyMode::Answer, NtpSeconds(build - TimeSpan::FromDays(2)), 0);
    UdpResponder good(ReplyMode::Answer, NtpSeconds(build + TimeSpan::FromDays(10)), 0);
    NtpDateTime* ntp = StartClock({Loopback(stale.Port()), Loopback(good.Port())});
    // Either outcome ends the wait, so a clock that has given up fails at the next line and does
    // not prolong the polling.
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized() || ntp->RoutineCount() == 0; }));
    ASSERT_TRUE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->CurNtpIndex(), 1);
    EXPECT_EQ(stale.Requests(), 1);
    EXPECT_EQ(ntp->Now(), (build + TimeSpan::FromDays(10)).ToLocalTime());
}

// Makes the network unreachable from construction on, so Init can fill the server list without
// sending anything to a public server. The locale source set by SetCountry is process-wide, so the
// destructor puts it back before another test runs.
class NtpServerListTest : public NtpClockTest {
protected:
    NtpServerListTest() { platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable); }
    ~NtpServerListTest() override {
        platform::DeviceLocale::ResetSource();
        Korvo::PlatformUtil::ResetForTesting();
    }
    void SetCountry(const std::string& country) {
        // The source is called after this function has returned, so it holds its own copy of
        // country; a reference would dangle.
        platform::DeviceLocale::SetSourceForTesting([country] { return platform::DeviceLocaleInfo{"en", country}; },
                                                    [] { return std::string("UTC"); });
        // Reset after the new source is in place, so that no state from the previous country
        // carries over.
        Korvo::PlatformUtil::ResetForTesting();
    }
};

TEST_F(NtpServerListTest, TheDeviceCountryPicksTheBuiltInList) {
    struct Case {
        const char* country;
        const std::vector<std::string>* hosts;
        std::size_t count;
    };
    const Case cases[] = {{"CN", &NtpDateTime::ChinaServerHosts(), 9}, {"US", &NtpDateTime::GlobalServerHosts(), 8},
                          {"", &NtpDateTime::GlobalServerHosts(), 8}};
    for (const auto& c : cases) {
        SetCountry(c.country);
        NtpDateTime::SetConfig(std::nullopt);
        // StartClock takes a server list, so here the component is added by hand and Init runs
        // with no configured list.
        auto* node = platform::Node::Create("Clock");
        NtpDateTime* ntp = node->AddComponent<NtpDateTime>();
        ntp->Init();
        // Asserted before the loop, which indexes both lists up to this count.
        ASSERT_EQ(ntp->ServerList().size(), c.count) << c.country;
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(ntp->ServerList()[i].host, (*c.hosts)[i]);
            EXPECT_EQ(ntp->ServerList()[i].port, 123);
        }
        EXPECT_EQ(ntp->GetCurNtpServer(), "");  // no network: nothing tried
        // Destroy takes effect in the step that follows. Without that step the old clock would
        // still exist when the next country creates its own.
        platform::Destroy(node);
        engine.Step();
    }
    EXPECT_EQ(NtpDateTime::ChinaServerHosts().front(), "1.cn.pool.ntp.org");
    EXPECT_EQ(NtpDateTime::ChinaServerHosts()[4], "cn.pool.ntp.org");
    EXPECT_EQ(NtpDateTime::GlobalServerHosts().front(), "time.google.com");
}

// With CN set, the built-in list would have nine entries, so seeing these two shows that the
// config comes first. Neither is contacted, as the network is off.
TEST_F(NtpServerListTest, AConfiguredListReplacesTheBuiltInOnes) {
    SetCountry("CN");
    NtpDateTime* ntp = StartClock({Loopback(4000), NtpServer{"time.example.org", 123}});
    EXPECT_EQ(ntp->ServerList(), (std::vector<NtpServer>{Loopback(4000), NtpServer{"time.example.org", 123}}));
}

}  // namespace
