#include "services/ntp_date_time.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>

#include "foundation/platform_util.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/net/host_lookup.h"
#include "platform/net/udp_socket.h"
#include "platform/runtime/device_clock.h"
#include "platform/services/reachability.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::Log;

namespace {

constexpr int kMaxTimeoutMs = 10 * 60 * 1000;
constexpr int kMaxIntervalMs = 60 * 60 * 1000;
// How long destroying the component waits for a worker that was told to stop. A worker blocked
// in its receive wakes at once; only a host lookup the resolver is still working on can take
// longer, and that worker is then left to end by itself.
constexpr auto kStopWait = std::chrono::seconds(1);

std::atomic<int> runningWorkers{0};
std::atomic<int> detachedWorkers{0};

struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The compiler's "Mmm dd yyyy" (the day padded with a blank), at compile time.
constexpr std::optional<CalendarDay> ReadCompilerDate(std::string_view text) {
    if (text.size() != 11 || text[3] != ' ' || text[6] != ' ') return std::nullopt;
    constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    CalendarDay date;
    for (int m = 0; m < 12; ++m)
        if (kMonths.substr(static_cast<std::size_t>(m) * 3, 3) == text.substr(0, 3)) date.month = m + 1;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (date.month == 0 || !(text[4] == ' ' || digit(text[4])) || !digit(text[5])) return std::nullopt;
    date.day = (text[4] == ' ' ? 0 : text[4] - '0') * 10 + (text[5] - '0');
    for (std::size_t i = 7; i < 11; ++i) {
        if (!digit(text[i])) return std::nullopt;
        date.year = date.year * 10 + (text[i] - '0');
    }
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
    if (date.year < 1970 || date.day < 1 || date.day > monthDays) return std::nullopt;
    return date;
}

constexpr std::optional<CalendarDay> kBuildDay = ReadCompilerDate(__DATE__);
static_assert(kBuildDay.has_value(), "the compiler's __DATE__ does not read as a date");

std::optional<NtpConfig>& ConfiguredSeam() {
    static std::optional<NtpConfig> config;
    return config;
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole decimal number in [low, high], nothing else in the text.
std::optional<int> ParseBoundedInt(std::string_view text, int low, int high) {
    text = Trim(text);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

}  // namespace

// ---- configuration ----

std::optional<NtpServer> NtpConfig::ParseServer(std::string_view text) {
    text = Trim(text);
    NtpServer server;
    std::string_view host = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        host = text.substr(0, colon);
        const auto port = ParseBoundedInt(text.substr(colon + 1), 1, 65535);
        if (!port) return std::nullopt;
        server.port = static_cast<std::uint16_t>(*port);
    }
    if (host.empty() || host.find_first_of(" \t:,") != std::string_view::npos) return std::nullopt;
    server.host = std::string(host);
    return server;
}

std::vector<NtpServer> NtpConfig::ParseServerList(std::string_view text) {
    std::vector<NtpServer> servers;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = Trim(text.substr(0, comma));
        if (!entry.empty()) {
            if (auto server = ParseServer(entry))
                servers.push_back(*server);
            else
                Log::Warning("Ignoring the time server \"" + std::string(entry) + "\": expected host[:port].");
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return servers;
}

NtpConfig NtpConfig::FromEnvironment(const EnvLookup& env) {
    NtpConfig config;
    if (!env) return config;
    if (auto servers = env("KORVO_NTP_SERVERS")) config.servers = ParseServerList(*servers);
    const auto readMs = [&](const char* name, int max, int& target) {
        auto text = env(name);
        if (!text || Trim(*text).empty()) return;
        if (auto value = ParseBoundedInt(*text, 1, max))
            target = *value;
        else
            Log::Warning(std::string("Ignoring ") + name + "=\"" + *text + "\": expected milliseconds from 1 to " +
                         std::to_string(max) + ".");
    };
    readMs("KORVO_NTP_TIMEOUT_MS", kMaxTimeoutMs, config.receiveTimeoutMs);
    readMs("KORVO_NTP_INTERVAL_MS", kMaxIntervalMs, config.loopIntervalMs);
    return config;
}

void NtpDateTime::SetConfig(std::optional<NtpConfig> config) {
    if (config) {
        if (config->receiveTimeoutMs < 1 || config->receiveTimeoutMs > kMaxTimeoutMs)
            throw platform::ArgumentOutOfRangeException("receiveTimeoutMs must be 1 to " +
                                                        std::to_string(kMaxTimeoutMs));
        if (config->loopIntervalMs < 1 || config->loopIntervalMs > kMaxIntervalMs)
            throw platform::ArgumentOutOfRangeException("loopIntervalMs must be 1 to " +
                                                        std::to_string(kMaxIntervalMs));
        for (const auto& server : config->servers)
            if (server.host.empty() || server.port == 0)
                throw platform::ArgumentException("a time server needs a host name and a port");
    }
    ConfiguredSeam() = std::move(config);
}

NtpConfig NtpDateTime::EffectiveConfig() {
    if (ConfiguredSeam()) return *ConfiguredSeam();
    return NtpConfig::FromEnvironment([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

const std::vector<std::string>& NtpDateTime::ChinaServerHosts() {
    static const std::vector<std::string> hosts = {
        "1.cn.pool.ntp.org", "2.cn.pool.ntp.org", "3.cn.pool.ntp.org", "0.cn.pool.ntp.org", "cn.pool.ntp.org",
        "hk.pool.ntp.org",   "0.hk.pool.ntp.org", "1.hk.pool.ntp.org", "3.hk.pool.ntp.org",
    };
    return hosts;
}

const std::vector<std::string>& NtpDateTime::GlobalServerHosts() {
    static const std::vector<std::string> hosts = {
        "time.google.com",  "time1.google.com", "time2.google.com", "time3.google.com",
        "time4.google.com", "time.windows.com", "time.apple.com",   "time.euro.apple.com",
    };
    return hosts;
}

// ---- packets ----

NtpDateTime::Packet NtpDateTime::BuildRequest() {
    Packet request{};
    request[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    return request;
}

std::optional<DateTime> NtpDateTime::ReadTransmitTime(std::span<const std::uint8_t> reply) {
    if (reply.size() < kPacketSize) return std::nullopt;
    const std::uint64_t seconds = ReadBigEndian32(reply, 40);
    const std::uint64_t fraction = ReadBigEndian32(reply, 44);
    if (seconds == 0) return std::nullopt;  // no time in the answer
    constexpr std::uint64_t kEra = std::uint64_t{1} << 32;
    const std::uint64_t eraSeconds = (seconds & 0x80000000u) ? seconds : seconds + kEra;
    const std::uint64_t milliseconds = eraSeconds * 1000 + ((fraction * 1000) >> 32);
    static const DateTime origin(1900, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    return origin.AddTicks(static_cast<std::int64_t>(milliseconds) * platform::TimeSpan::TicksPerMillisecond);
}

NtpDateTime::CheckedReply NtpDateTime::CheckReply(std::span<const std::uint8_t> reply, DateTime buildDate) {
    CheckedReply result;
    if (reply.size() < kPacketSize) return result;  // TooShort
    const int leap = reply[0] >> 6;
    const int mode = reply[0] & 0x07;
    const int stratum = reply[1];
    const std::optional<DateTime> time = ReadTransmitTime(reply);
    if (time) result.time = *time;
    if (mode != 4 && mode != 5)
        result.check = ReplyCheck::NotFromAServer;
    else if (leap == 3)
        result.check = ReplyCheck::Unsynchronised;
    else if (stratum == 0)
        result.check = ReplyCheck::NoStratum;
    else if (!time)
        result.check = ReplyCheck::NoTime;
    else if (result.time < buildDate.Date().AddDays(-1))
        result.check = ReplyCheck::BeforeBuild;
    else if (result.time > buildDate.Date().AddYears(kYearsAfterBuild))
        result.check = ReplyCheck::TooFarAhead;
    else
        result.check = ReplyCheck::Accepted;
    return result;
}

const char* NtpDateTime::ReplyCheckText(ReplyCheck check) {
    switch (check) {
        case ReplyCheck::Accepted: return "accepted";
        case ReplyCheck::TooShort: return "shorter than 48 bytes";
        case ReplyCheck::NotFromAServer: return "not a server reply (mode)";
        case ReplyCheck::Unsynchronised: return "server not synchronised (leap indicator 3)";
        case ReplyCheck::NoStratum: return "stratum 0";
        case ReplyCheck::NoTime: return "no time in it";
        case ReplyCheck::BeforeBuild: return "time before the build date";
        case ReplyCheck::TooFarAhead: return "time too far after the build date";
    }
    return "unknown";
}

std::optional<DateTime> NtpDateTime::ParseCompilerDate(std::string_view text) {
    const std::optional<CalendarDay> day = ReadCompilerDate(text);
    if (!day) return std::nullopt;
    return DateTime(day->year, day->month, day->day, DateTimeKind::Utc);
}

DateTime NtpDateTime::BuildDate() {
    return DateTime(kBuildDay->year, kBuildDay->month, kBuildDay->day, DateTimeKind::Utc);
}

int NtpDateTime::RunningWorkers() { return runningWorkers.load(); }
int NtpDateTime::DetachedWorkers() { return detachedWorkers.load(); }

// ---- the clock ----

// One exchange with one server, shared by the main thread and its worker. The flags are set for
// a new request on the main thread before the worker starts, so no earlier answer can be seen
// as this one's; the buffer is written before the release store of responseReceived.
struct NtpDateTime::Exchange {
    NtpServer server;
    int timeoutMs = NtpConfig::kDefaultTimeoutMs;
    std::atomic<bool> isRequesting{true};
    std::atomic<bool> responseReceived{false};
    Packet data{};

    std::mutex mutex;  // guards the fields below and the opening / closing of the socket
    std::condition_variable finishedSignal;
    bool cancelled = false;  // the main thread gave it up: no answer, no log lines
    bool finished = false;   // the worker is done with everything but returning
    platform::UdpSocket socket;

    bool taken = false;  // main thread only: the answer watcher has read the answer
};

NtpDateTime::~NtpDateTime() {
    try {
        AbandonExchange();
    } catch (...) {
        // a destructor must not throw
    }
}

void NtpDateTime::Init() {
    if (init) return;
    _config = EffectiveConfig();
    _buildDate = _config.buildDate.value_or(BuildDate());
    InitNtpServerList();
    dateSynchronized_ = false;
    _loopRoutine = StartRoutine(SynchronizeDateAsync(), "SynchronizeDateAsync");
    init = true;
}

DateTime NtpDateTime::Now() const {
    if (!dateSynchronized_ || !hasNtpDate_) return platform::DeviceLocalNow();
    const float elapsed = platform::Time::RealtimeSinceStartupF() - _responseReceivedTime;
    return _ntpDate.AddSeconds(elapsed).ToLocalTime();
}

void NtpDateTime::Synchronize() {
    dateSynchronized_ = false;
    _loopRoutine.Stop();  // one server loop at a time
    _loopRoutine = StartRoutine(SynchronizeDateAsync(), "SynchronizeDateAsync");
}

std::string NtpDateTime::GetCurNtpServer() const {
    if (curNtpIndex < 0 || curNtpIndex >= static_cast<int>(ntpServerList.size())) return {};
    return ntpServerList[static_cast<std::size_t>(curNtpIndex)].host;
}

bool NtpDateTime::IsRequesting() const {
    return _exchange && _exchange->isRequesting.load(std::memory_order_acquire);
}

bool NtpDateTime::ExchangeInFlight() const {
    if (!_exchange) return false;
    if (_exchange->isRequesting.load(std::memory_order_acquire)) return true;
    // An answer that came in since the last frame is still this exchange's until its watcher
    // has read it; starting the next exchange now would drop it.
    return _exchange->responseReceived.load(std::memory_order_acquire) && !_exchange->taken &&
           _responseRoutine.IsRunning();
}

bool NtpDateTime::ConnectionEnabled() {
    return platform::Reachability::Current() != platform::NetworkReachability::NotReachable;
}

void NtpDateTime::StopWaitingForResponse() {
    if (_responseRoutine) StopRoutine(_responseRoutine);
    _responseRoutine.Reset();
}

void NtpDateTime::OnDestroy() {
    StopWaitingForResponse();
    AbandonExchange();
}

void NtpDateTime::OnApplicationQuit() {
    _loopRoutine.Stop();
    StopWaitingForResponse();
    AbandonExchange();
}

void NtpDateTime::InitNtpServerList() {
    ntpServerList.clear();
    if (!_config.servers.empty()) {
        ntpServerList = _config.servers;
        return;
    }
    const auto& hosts = Korvo::PlatformUtil::IsChina() ? ChinaServerHosts() : GlobalServerHosts();
    for (const auto& host : hosts) ntpServerList.push_back(NtpServer{host, 123});
}

platform::Routine NtpDateTime::SynchronizeDateAsync() {
    const float interval = static_cast<float>(_config.loopIntervalMs) / 1000.0f;
    for (;;) {
        if (dateSynchronized_) co_return;
        if (!ExchangeInFlight() && ConnectionEnabled()) {
            curNtpIndex = PopNTPServerIndex();
            if (curNtpIndex == -1) {
                StopWaitingForResponse();
                co_return;
            }
            SynchronizeDate();
        }
        co_await platform::WaitForRealSeconds(interval);
    }
}

int NtpDateTime::PopNTPServerIndex() {
    if (curNtpIndex + 1 < static_cast<int>(ntpServerList.size())) return curNtpIndex + 1;
    return -1;
}

void NtpDateTime::SynchronizeDate() {
    AbandonExchange();
    StopWaitingForResponse();

    auto exchange = std::make_shared<Exchange>();
    exchange->server = ntpServerList.at(static_cast<std::size_t>(curNtpIndex));
    exchange->timeoutMs = _config.receiveTimeoutMs;
    exchange->isRequesting.store(true, std::memory_order_release);
    exchange->responseReceived.store(false, std::memory_order_release);
    runningWorkers.fetch_add(1);
    try {
        _syncThread = std::thread(&NtpDateTime::Request, exchange);
    } catch (const std::system_error& e) {
        runningWorkers.fetch_sub(1);
        Log::Info("NTP sync failed.");
        Log::Debug(std::string("NTP worker not started: ") + e.what());
        return;
    }
    _exchange = exchange;
    _responseRoutine = StartRoutine(WaitForResponse(exchange), "WaitForResponse");
    Log::Info("NTP request started.");
}

void NtpDateTime::Request(std::shared_ptr<Exchange> exchange) {
    Exchange& ex = *exchange;
    Packet buffer = BuildRequest();
    std::string failure;
    bool cancelled = false;
    try {
        const platform::HostLookupResult lookup = platform::HostLookup::ResolveIpv4(ex.server.host);
        if (!lookup.Ok()) throw platform::IOException(lookup.error);
        {
            std::lock_guard<std::mutex> lock(ex.mutex);
            cancelled = ex.cancelled;
            if (!cancelled) ex.socket = platform::UdpSocket::OpenIpv4();
        }
        if (!cancelled) {
            ex.socket.Connect(lookup.addresses.front(), ex.server.port);
            ex.socket.SetReceiveTimeout(ex.timeoutMs);
            // From here on a Shutdown by the main thread reaches the connected socket and ends
            // the receive below at once.
            std::lock_guard<std::mutex> lock(ex.mutex);
            cancelled = ex.cancelled;
        }
        if (!cancelled) {
            ex.socket.Send(buffer);
            const std::size_t received = ex.socket.Receive(buffer);
            if (received < kPacketSize)
                throw platform::IOException("reply of " + std::to_string(received) + " bytes, expected " +
                                            std::to_string(kPacketSize));
        }
    } catch (const platform::SocketException& e) {
        failure = e.IsTimeout() ? "no reply within " + std::to_string(ex.timeoutMs) + " ms" : e.what();
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "exchange failed";
    } catch (...) {
        failure = "exchange failed";
    }

    {
        std::lock_guard<std::mutex> lock(ex.mutex);
        ex.socket.Close();
        const bool ok = !cancelled && !ex.cancelled && failure.empty();
        if (ok) ex.data = buffer;
        ex.isRequesting.store(false, std::memory_order_release);
        if (ok) ex.responseReceived.store(true, std::memory_order_release);
        if (!ex.cancelled) {
            if (ok) {
                Log::Info("NTP response received.");
            } else {
                Log::Info("NTP sync failed.");
                Log::Debug("NTP exchange with " + ex.server.host + ":" + std::to_string(ex.server.port) + ": " +
                           failure);
            }
        }
        ex.finished = true;
        ex.finishedSignal.notify_all();
    }
    runningWorkers.fetch_sub(1);
}

platform::Routine NtpDateTime::WaitForResponse(std::shared_ptr<Exchange> exchange) {
    while (!exchange->responseReceived.load(std::memory_order_acquire)) co_await platform::NextFrame();

    exchange->taken = true;
    _responseReceivedTime = platform::Time::RealtimeSinceStartupF();
    _receivedNtpData = exchange->data;
    const CheckedReply reply = CheckReply(_receivedNtpData, _buildDate);
    if (!reply.Accepted()) {
        // An answer that cannot be true is dropped: the loop tries the next server.
        Log::Debug("NTP reply from " + exchange->server.host + ":" + std::to_string(exchange->server.port) +
                   " refused: " + ReplyCheckText(reply.check));
        co_return;
    }

    _ntpDate = reply.time;
    hasNtpDate_ = true;
    dateSynchronized_ = true;
    Log::Info("Date is synchronized : " + Now().ToString());
}

void NtpDateTime::AbandonExchange() {
    std::shared_ptr<Exchange> exchange = std::move(_exchange);
    _exchange.reset();
    bool finished = true;
    if (exchange) {
        std::unique_lock<std::mutex> lock(exchange->mutex);
        exchange->cancelled = true;
        exchange->socket.Shutdown();
        finished = exchange->finishedSignal.wait_for(lock, kStopWait, [&] { return exchange->finished; });
    }
    if (_syncThread.joinable()) {
        if (finished) {
            _syncThread.join();
        } else {
            _syncThread.detach();  // holds its own reference to the exchange; touches nothing else
            detachedWorkers.fetch_add(1);
        }
    }
}
