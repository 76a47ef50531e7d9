#pragma once
// A headless engine with the local HTTP test server (.ci/services-up): frames are stepped like a
// real machine (mostly 1/60 s, now and then a stalled 0.75 s frame) while real time passes for
// the transfers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/net/request.h"
#include "foundation/net/request_manager.h"
#include "platform/engine/test_engine.h"
#include "platform/services/reachability.h"
#include "platform/services/settings.h"

namespace korvo_net_test {

using Korvo::Request;
using Korvo::RequestManager;
using HttpError = Request::HttpError;

inline std::string EnvOr(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// What the callbacks of one request saw.
struct Outcome {
    int successes = 0;
    std::vector<HttpError> failures;
    int confirms = 0;
    std::string text;
    bool inFrame = false;

    Korvo::Request::FailureCallback Failure() {
        return [this](HttpError e) { failures.push_back(e); };
    }
    Korvo::Request::TextCallback Text() {
        return [this](const std::string& t) {
            ++successes;
            text = t;
            inFrame = platform::Engine::InFrame();
        };
    }
    bool Done() const { return successes + static_cast<int>(failures.size()) > 0; }
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork);
        Request::SetTimeOutOverrideForTests(5.0);
        RequestManager::useRecordRTT = false;
        RequestManager::latencyList().clear();
        caFile_ = EnvOr("KORVO_TEST_CA_FILE");
        if (!caFile_.empty()) ca_.emplace(platform::WebRequest::SETTING_CA_FILE, caFile_);
    }
    void TearDown() override {
        platform::Reachability::SetOverride(std::nullopt);
        Request::SetTimeOutOverrideForTests(std::nullopt);
        RequestManager::useRecordRTT = false;
    }

    // The base address of the test server, or "" (the test is then skipped by NEED_SERVER).
    static std::string Http() { return EnvOr("KORVO_TEST_HTTP_URL"); }
    static std::string Https() { return EnvOr("KORVO_TEST_HTTPS_URL"); }
    static std::vector<std::string> Bases() { return {Http(), Https()}; }

    // One frame the way a device runs them: every 15th frame stalls for 0.75 s.
    void Frame() {
        ++frames_;
        engine_.Step(frames_ % 15 == 0 ? 0.75 : 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Frames until done() holds or realSeconds of real time are over; then a few more frames so
    // that deferred destroys have run. False when it ran out of time.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        for (int i = 0; i < 3; ++i) Frame();
        return true;
    }
    // Requests still on the manager's node.
    static std::size_t LiveRequests() {
        return RequestManager::instance()->node()->GetComponents<Request>().size();
    }
    // The count the server keeps for a /count key, read over a plain transfer.
    std::string ServerText(const std::string& url) {
        auto www = platform::WebRequest::Get(url);
        www->SetTimeout(5);
        www->Send();
        RunUntil([&] { return www->IsDone(); });
        return www->Text();
    }
    // A key no other test run uses.
    static std::string Key(const std::string& name) {
        static int serial = 0;
        return name + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    }

    platform::TestEngine engine_;
    int frames_ = 0;
    std::string caFile_;
    std::optional<platform::ScopedSettingOverride> ca_;
};

#define NEED_SERVER()                                                                                  \
    do {                                                                                               \
        if (Http().empty() || Https().empty() || caFile_.empty())                                      \
            GTEST_SKIP() << "KORVO_TEST_HTTP_URL, KORVO_TEST_HTTPS_URL and KORVO_TEST_CA_FILE are not " \
                            "set; source .ci/services-up to start the local HTTP test server";         \
    } while (0)

}  // namespace korvo_net_test
