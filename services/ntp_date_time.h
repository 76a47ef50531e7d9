#pragma once
// Network time, the source of the game clock (TimeUtil::Now).
//
// Init() starts the server loop: every loop interval (3 s) one time server of the list is asked
// for the time with a minimal SNTP exchange (RFC 4330, client side) on a worker thread, until an
// answer is accepted or the list is used up. Until then Now() is the device's local clock; from
// then on it is the server's transmit time plus the engine's real time elapsed since the frame
// that took the answer, in the device's local zone, whatever the device clock does meanwhile.
//
// Threads: everything runs on the main thread except the exchange itself (host lookup, send,
// receive with a time-out). Each exchange owns its state (flags, buffer, socket) shared with its
// worker, so an abandoned worker can neither touch this component nor hand in a stale answer.
// The answer watcher polls the exchange's flag once per frame. Destroying the component or
// quitting the application wakes a worker blocked in its receive and joins it; only a worker
// stuck in the system's host lookup is left to end on its own (it then logs nothing).
//
// An answer is taken only when it can be true (CheckReply): a server or broadcast reply from a
// synchronised server (leap indicator not 3, stratum not 0) whose time lies between the day
// before the game's build date and kYearsAfterBuild years after it. Any other answer is dropped
// and the loop goes on with the next server.
//
// Configuration: the server list (host and port), the receive time-out and the loop interval
// come from SetConfig() when one was set before Init(), else from the environment:
//   KORVO_NTP_SERVERS="127.0.0.1:12345,time.example.org"  (port 123 when none is given)
//   KORVO_NTP_TIMEOUT_MS=200   KORVO_NTP_INTERVAL_MS=200
// Without a configured server list the built-in lists are used (mainland China's pool servers
// when the device country is China, public vendor time services elsewhere).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/singleton_mb.h"
#include "platform/engine/routine.h"
#include "platform/runtime/date_time.h"

struct NtpServer {
    std::string host;
    std::uint16_t port = 123;

    bool operator==(const NtpServer&) const = default;
};

struct NtpConfig {
    static constexpr int kDefaultTimeoutMs = 3000;
    static constexpr int kDefaultIntervalMs = 3000;

    std::vector<NtpServer> servers;  // empty: the built-in lists
    int receiveTimeoutMs = kDefaultTimeoutMs;
    int loopIntervalMs = kDefaultIntervalMs;
    // The build date that answers are checked against; nullopt: the game's own (BuildDate()).
    // Only tests set it, so that their fixed server times stay valid whenever the game is built.
    std::optional<platform::DateTime> buildDate;

    using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
    // Reads KORVO_NTP_SERVERS, KORVO_NTP_TIMEOUT_MS and KORVO_NTP_INTERVAL_MS; a value that does
    // not parse is reported as a warning and the default kept.
    static NtpConfig FromEnvironment(const EnvLookup& env);
    // "host[:port],host[:port]" (blanks around entries ignored). Malformed entries are left out
    // and reported as a warning.
    static std::vector<NtpServer> ParseServerList(std::string_view text);
    // One "host[:port]"; nullopt when the host is empty or the port is not 1 to 65535.
    static std::optional<NtpServer> ParseServer(std::string_view text);
};

class NtpDateTime : public SingletonMB<NtpDateTime> {
public:
    static constexpr std::size_t kPacketSize = 48;
    using Packet = std::array<std::uint8_t, kPacketSize>;
    // How far after the build date an answer's time may lie. Further out it is taken for a wrong
    // answer (a server with a bad clock, or seconds that only read as after 2036 because the
    // server sent a count near zero).
    static constexpr int kYearsAfterBuild = 8;

    // What the check of a reply found; only Accepted is taken.
    enum class ReplyCheck {
        Accepted,
        TooShort,        // fewer than 48 bytes
        NotFromAServer,  // mode other than 4 (server) or 5 (broadcast)
        Unsynchronised,  // leap indicator 3: the server's clock is not set
        NoStratum,       // stratum 0: a kiss-o'-death or an unusable server
        NoTime,          // zero transmit seconds
        BeforeBuild,     // earlier than the day before the build date
        TooFarAhead,     // later than kYearsAfterBuild years after the build date
    };
    struct CheckedReply {
        ReplyCheck check = ReplyCheck::TooShort;
        platform::DateTime time;  // the transmit time (UTC) when it could be read

        bool Accepted() const { return check == ReplyCheck::Accepted; }
    };

    NtpDateTime() = default;
    ~NtpDateTime() override;

    // Once per instance; later calls do nothing. Builds the server list, clears DateSynchronized
    // and starts the server loop (its first pass runs inside this call).
    void Init();

    // Local time: the device's local clock until a network answer is accepted, then network
    // time advanced by the engine's real time. Never fails, never blocks.
    platform::DateTime Now() const;

    // False until a network answer has been accepted.
    bool DateSynchronized() const { return dateSynchronized_; }
    void SetDateSynchronized(bool value) { dateSynchronized_ = value; }

    // Clears DateSynchronized and runs the server loop again, from the server after the last one
    // used (from the first when the list was used up).
    void Synchronize();

    // The host name at the current index of the server list; "" when no server is current.
    std::string GetCurNtpServer() const;
    // Index into the server list of the current or last exchange; -1 before the first and
    // after the list was used up.
    int CurNtpIndex() const { return curNtpIndex; }
    const std::vector<NtpServer>& ServerList() const { return ntpServerList; }

    // True while an exchange is in flight on the worker thread.
    bool IsRequesting() const;

    // True unless the device reports no network.
    static bool ConnectionEnabled();

    // Stops the answer watcher if it runs.
    void StopWaitingForResponse();

    // The configuration the next Init() uses; nullopt goes back to the environment.
    static void SetConfig(std::optional<NtpConfig> config);
    static NtpConfig EffectiveConfig();

    // The built-in server lists.
    static const std::vector<std::string>& ChinaServerHosts();
    static const std::vector<std::string>& GlobalServerHosts();

    // The 48-byte client request: version 3, mode 3, everything else zero.
    static Packet BuildRequest();
    // The server's transmit time (bytes 40-47) of a reply, as UTC. nullopt when the reply is
    // shorter than 48 bytes or carries no time (zero seconds). Seconds with the top bit clear
    // belong to the era that starts in 2036 (RFC 4330 section 3), so the count stays right
    // after 2036-02-07; the fraction is truncated to whole milliseconds.
    static std::optional<platform::DateTime> ReadTransmitTime(std::span<const std::uint8_t> reply);
    // Checks a reply as RFC 4330 section 5 advises, and its time against the build date: from
    // the day before it (the build machine's date may be ahead of UTC) to kYearsAfterBuild years
    // after it, both ends included.
    static CheckedReply CheckReply(std::span<const std::uint8_t> reply, platform::DateTime buildDate);
    static const char* ReplyCheckText(ReplyCheck check);

    // The day the game was built (the compiler's date), 00:00 UTC.
    static platform::DateTime BuildDate();
    // A compiler date "Mmm dd yyyy" ("Dec 26 2026", "Jan  1 2027") as 00:00 UTC; nullopt for
    // any other text.
    static std::optional<platform::DateTime> ParseCompilerDate(std::string_view text);

    // Worker threads whose exchange has not returned yet, and how many workers a stop had to
    // leave running on their own (detached) so far in this process. Any thread.
    static int RunningWorkers();
    static int DetachedWorkers();

protected:
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    struct Exchange;

    void InitNtpServerList();
    platform::Routine SynchronizeDateAsync();
    int PopNTPServerIndex();
    void SynchronizeDate();
    static void Request(std::shared_ptr<Exchange> exchange);
    platform::Routine WaitForResponse(std::shared_ptr<Exchange> exchange);
    // An exchange runs, or its answer has come in and waits for the watcher.
    bool ExchangeInFlight() const;
    // Ends the exchange in flight, if any: its worker is woken and joined, its answer dropped.
    void AbandonExchange();

    platform::DateTime _ntpDate;  // the last accepted network time, UTC (converted on reading)
    bool hasNtpDate_ = false;
    float _responseReceivedTime = 0.0f;
    Packet _receivedNtpData{};
    std::shared_ptr<Exchange> _exchange;  // flags, buffer and socket shared with the worker
    std::thread _syncThread;
    platform::RoutineHandle _responseRoutine;
    platform::RoutineHandle _loopRoutine;
    NtpConfig _config;
    platform::DateTime _buildDate;  // what answers are checked against
    bool dateSynchronized_ = false;
    bool init = false;
    std::vector<NtpServer> ntpServerList;
    int curNtpIndex = -1;
};
