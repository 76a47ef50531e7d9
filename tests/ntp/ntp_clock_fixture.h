#pragma once
// A headless engine on a fake frame clock, a fake device clock (UTC 2020-01-01 08:00, zone
// +05:30), a reachable network, the network clock pointed at loopback servers with short
// time-outs, checking answers against a fixed build date (kBuildDate) unless a test clears it,
// and the game clock reading it. The exchanges themselves run over real sockets, so
// RunUntil steps frames and lets the worker threads run in between, with a generous real-time
// limit as a safety net only.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/seam_slot.h"
#include "platform/engine/log.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/device_clock.h"
#include "platform/services/reachability.h"
#include "services/ntp_date_time.h"
#include "services/service_seams.h"

namespace ntp_test {

inline NtpServer Loopback(std::uint16_t port) { return NtpServer{"127.0.0.1", port}; }

// The build date the clock tests check answers against, so that their server times stay valid
// whenever the game is built.
inline const platform::DateTime kBuildDate(2024, 3, 1, platform::DateTimeKind::Utc);

// The elapsed real time is added as a single-precision difference: allow a millisecond.
inline ::testing::AssertionResult CloseTo(platform::DateTime actual, platform::DateTime expected,
                                          double toleranceMs = 1.0) {
    const double diff = (actual - expected).TotalMilliseconds();
    if (diff <= toleranceMs && diff >= -toleranceMs) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString("yyyy-MM-dd HH:mm:ss.fffffff") << " is " << diff
                                         << " ms away from " << expected.ToString("yyyy-MM-dd HH:mm:ss.fffffff");
}

class NtpClockTest : public ::testing::Test {
protected:
    NtpClockTest() { platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork); }
    ~NtpClockTest() override {
        NtpDateTime::SetConfig(std::nullopt);
        platform::Reachability::SetOverride(std::nullopt);
    }

    NtpDateTime* StartClock(std::vector<NtpServer> servers, int timeoutMs = 150, int intervalMs = 100) {
        NtpConfig config;
        config.servers = std::move(servers);
        config.receiveTimeoutMs = timeoutMs;
        config.loopIntervalMs = intervalMs;
        config.buildDate = buildDate;
        NtpDateTime::SetConfig(config);
        NtpDateTime* ntp = NtpDateTime::instance();
        ntp->Init();
        return ntp;
    }

    // Steps frames of 20 ms until done() holds; false when the real-time limit ran out first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The exchange workers this test started that have not ended, and those a stop left detached.
    int RunningWorkers() const { return NtpDateTime::RunningWorkers() - runningAtStart_; }
    int DetachedWorkers() const { return NtpDateTime::DetachedWorkers() - detachedAtStart_; }

    std::size_t CountLog(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& m : log.Messages()) n += (m.text == text);
        return n;
    }

    // nullopt: the game's own build date.
    std::optional<platform::DateTime> buildDate = kBuildDate;
    platform::TestEngine engine;
    std::shared_ptr<platform::FakeDeviceClock> device = std::make_shared<platform::FakeDeviceClock>(
        platform::DateTime(2020, 1, 1, 8, 0, 0, platform::DateTimeKind::Utc), platform::TimeSpan(5, 30, 0));
    platform::ScopedDeviceClock scopedDevice{device};
    Korvo::ScopedSeam<GameClock> gameClock{std::make_shared<NtpGameClock>()};
    platform::LogCapture log;

private:
    int runningAtStart_ = NtpDateTime::RunningWorkers();
    int detachedAtStart_ = NtpDateTime::DetachedWorkers();
};

}  // namespace ntp_test
