#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/test_engine.h"
#include "platform/services/analytics_client.h"
#include "platform/ui/fonts.h"
#include "play/engine_settings.h"
#include "play/global_data.h"
#include "play/play_seams.h"
#include "records/records_fixture.h"
#include "services/analytic_control.h"
#include "services/service_seams.h"

namespace records_test {
namespace {

using Korvo::AnalyticControl;
using Korvo::FlurryImpl;
using platform::LogLevel;

class FakeScreen final : public PlayScreen {
public:
    FakeScreen(int w, int h) : width(w), height(h) {}
    int Width() override { return width; }
    int Height() override { return height; }
    void SetSleepTimeoutToSystemSetting() override { calls.push_back("sleep"); }
    void SetVSyncCount(int count) override { calls.push_back("vsync " + std::to_string(count)); }
    void SetFogEnabled(bool enabled) override { calls.push_back(std::string("fog ") + (enabled ? "on" : "off")); }
    int width;
    int height;
    std::vector<std::string> calls;
};

// An analytics back end that logs an error repeating what it was given, as a careless back end
// might: the hook must not hear it again.
class LoggingAnalytics final : public Korvo::AnalyticsImpl {
public:
    void RecordCustomException(const std::string& name, const std::string& reason, const std::string&) override {
        ++reports;
        platform::Log::Error("analytics could not send: " + reason);
    }
    int reports = 0;
};

class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        G::ResetForTesting();
        AnalyticControl::ResetForTesting();
        GlobalData::ResetForTesting();
    }
    void TearDown() override {
        G::ResetForTesting();
        AnalyticControl::ResetForTesting();
        GlobalData::ResetForTesting();
        Korvo::EventBusSystem::EventBus::Clear();
        platform::ui::Fonts::Reset();
    }

    std::vector<FlurryImpl::ExceptionReport> Reports() {
        auto flurry = std::dynamic_pointer_cast<FlurryImpl>(AnalyticControl::impl());
        return flurry ? flurry->ExceptionReports() : std::vector<FlurryImpl::ExceptionReport>{};
    }

    platform::TestEngine engine;
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>(1080, 1920);
    ScopedPlaySeam<PlayScreen> screenSeam{screen};
    ScopedPlaySeam<PlayAnalytics> analyticsSeam{std::make_shared<AnalyticsForPlay>()};
};

// ---- play state --------------------------------------------------------------------------------

TEST_F(EngineSettingsTest, BlockThemeAnnouncesOnlyChanges) {
    EventRecorder recorder;
    Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType>(&recorder, &EventRecorder::OnEvent));
    Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(&recorder, &EventRecorder::OnEventWithParam));

    EXPECT_EQ(GlobalData::BlockTheme(), Korvo::BlockTheme::none);
    GlobalData::SetBlockTheme(Korvo::BlockTheme::none);
    EXPECT_TRUE(recorder.events.empty());
    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_001);
    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_001);
    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_105);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"ChangeBlockTheme(theme_001)", "ChangeBlockTheme(theme_105)"}));
    EXPECT_EQ(GlobalData::BlockTheme(), Korvo::BlockTheme::theme_105);
    EXPECT_EQ(GlobalData::CurStageType(), ModeType::beginner);
    EXPECT_EQ(GlobalData::CurStageID(), 0);
    EXPECT_TRUE(GlobalData::CanPutCoin());
}

// ---- engine settings ---------------------------------------------------------------------------

TEST_F(EngineSettingsTest, SettingsApplyOnceWithAnalyticsAndOneHook) {
    G::InitEngineSetting();
    EXPECT_TRUE(G::isInited());
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"sleep", "vsync 0", "fog off"}));
    EXPECT_EQ(platform::Time::TargetFrameRate(), 60);
    auto flurry = std::dynamic_pointer_cast<FlurryImpl>(AnalyticControl::impl());
    ASSERT_NE(flurry, nullptr);
    EXPECT_TRUE(flurry->IsStarted());

    G::InitEngineSetting();
    EXPECT_EQ(screen->calls.size(), 3u);
    EXPECT_EQ(AnalyticControl::impl(), flurry);

    platform::LogCapture capture;
    platform::Log::Error("Stale touch on the board");
    EXPECT_EQ(Reports().size(), 1u);
    // The original, the scene line and the message line: no second hook wrote anything.
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
}

TEST_F(EngineSettingsTest, AMissingAnalyticsKeyLeavesTheRestOfTheSettingsApplied) {
    platform::ScopedSettingOverride noKey{"analytics.api_key", std::nullopt};
    platform::LogCapture capture;
    G::InitEngineSetting();
    EXPECT_EQ(AnalyticControl::impl(), nullptr);
    EXPECT_TRUE(capture.Contains("analytics not started", LogLevel::Error));
    platform::Log::Error("Stale touch without analytics");
    EXPECT_EQ(G::logs().size(), 1u);
}

TEST_F(EngineSettingsTest, ScreenShapeFlagsCompareTheRatioStrictly) {
    struct Case {
        int width, height;
        bool tall, wide;
    };
    for (const Case c : {Case{1080, 2220, true, false}, Case{1080, 2160, false, false}, Case{1536, 2048, false, true},
                         Case{1000, 1340, false, false}, Case{0, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        G::ResetForTesting();
        screen->width = c.width;
        screen->height = c.height;
        G::InitEngineSetting_Mobile_Android();
        EXPECT_EQ(G::isGalaxyS8(), c.tall);
        EXPECT_FALSE(G::isIpad());  // the other platform's step is not part of the Android one
        G::InitEngineSetting_Mobile_iOS();
        EXPECT_EQ(G::isIphoneX(), c.tall);
        EXPECT_EQ(G::isIpad(), c.wide);
    }
}

// ---- error-log hook ----------------------------------------------------------------------------

TEST_F(EngineSettingsTest, OnlyStaleTouchErrorsAreReportedAndEachOnce) {
    platform::SceneManager::Register("WL_Lobby", [] {});
    platform::SceneManager::Load("WL_Lobby");
    G::InitEngineSetting();
    platform::LogCapture capture;

    platform::Log::Error("Stale touch detected");
    platform::Log::Error("Stale touch detected");  // already reported
    G::OnLogMessageReceived("Stale touch detected", "", LogLevel::Error);  // the same message twice
    platform::Log::Exception("Stale touch in a callback", "Board.Update()");
    platform::Log::Error("some other failure");
    platform::Log::Warning("Stale touch, but only a warning");
    platform::Log::Info("Stale touch, plain line");

    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (FlurryImpl::ExceptionReport{"Error", "Stale touch detected", ""}));
    EXPECT_EQ(reports[1], (FlurryImpl::ExceptionReport{"Exception", "Stale touch in a callback", "Board.Update()"}));
    EXPECT_EQ(G::logs(), (std::vector<std::string>{"Error: Stale touch detected\n",
                                                    "Exception: Stale touch in a callback\nBoard.Update()"}));
    // Every passing message writes the scene's name and the message, also when not reported again.
    std::size_t sceneLines = 0;
    for (const auto& m : capture.Messages())
        if (m.level == LogLevel::Error && m.text == "WL_Lobby") ++sceneLines;
    EXPECT_EQ(sceneLines, 4u);
    EXPECT_TRUE(capture.Contains("Error: Stale touch detected\n", LogLevel::Error));
}

TEST_F(EngineSettingsTest, TheLastTenMessagesAreRemembered) {
    G::InitEngineSetting();
    for (int i = 0; i < 11; ++i) platform::Log::Error("Stale touch " + std::to_string(i));
    const auto logs = G::logs();
    ASSERT_EQ(logs.size(), G::MAX_LOGS);
    EXPECT_EQ(logs.front(), "Error: Stale touch 1\n");
    EXPECT_EQ(logs.back(), "Error: Stale touch 10\n");
    EXPECT_EQ(Reports().size(), 11u);
    platform::Log::Error("Stale touch 0");  // forgotten, so reported again
    platform::Log::Error("Stale touch 10");  // still remembered
    EXPECT_EQ(Reports().size(), 12u);
}

TEST_F(EngineSettingsTest, ReportsThatLogDoNotComeBackIntoTheHook) {
    G::InitEngineSetting();
    auto logging = std::make_shared<LoggingAnalytics>();
    AnalyticControl::Init(logging, {});
    platform::LogCapture capture;

    // Through the log (the hook runs inside the log's delivery)...
    platform::Log::Error("Stale touch A");
    EXPECT_EQ(logging->reports, 1);
    // ...and called directly (its lines are delivered at once).
    G::OnLogMessageReceived("Stale touch B", "", LogLevel::Error);
    EXPECT_EQ(logging->reports, 2);
    EXPECT_EQ(G::logs().size(), 2u);
    EXPECT_TRUE(capture.Contains("analytics could not send: Stale touch A"));

    // Later messages are heard as usual.
    platform::Log::Error("Stale touch C");
    EXPECT_EQ(logging->reports, 3);
}

TEST_F(EngineSettingsTest, AMessageLoggedByAnotherSinkIsHeardOnce) {
    G::InitEngineSetting();
    const auto relay = platform::Log::AddSink([](const platform::LogMessage& m) {
        if (m.text == "relay me") platform::Log::Error("Stale touch relayed");
    });
    platform::Log::Error("relay me");
    platform::Log::Error("Stale touch after");
    platform::Log::RemoveSink(relay);
    EXPECT_EQ(G::logs(), (std::vector<std::string>{"Error: Stale touch relayed\n", "Error: Stale touch after\n"}));
    EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(EngineSettingsTest, WorkerThreadErrorsAreReportedWithoutReadingTheScene) {
    G::InitEngineSetting();
    platform::LogCapture capture;
    std::thread worker([] { platform::Log::Error("Stale touch from a worker"); });
    worker.join();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].reason, "Stale touch from a worker");
    EXPECT_TRUE(capture.Contains("(log of a worker thread)", LogLevel::Error));
}

// ---- fonts -------------------------------------------------------------------------------------

TEST_F(EngineSettingsTest, FontsFollowTheLanguageCodeExactly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ko", "ko"}, {"zh-cn", "zh-cn"}, {"zh-tw", "zh-tw"}, {"vi", "no"}, {"ru", "no"}, {"ja", "ja"},
        {"th", "th"}, {"en", "latin"}, {"zh-TW", "latin"}, {"KO", "latin"}, {"", "latin"},
    };
    for (const auto& [code, suffix] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(G::GetLanguageFonts(code),
                  (G::Fonts{"Fonts/Local/Font_Header_" + suffix, "Fonts/Local/Font_Normal_" + suffix}));
    }
    G::SetupFonts("ja");
    EXPECT_EQ(platform::ui::Fonts::Replacement(platform::ui::Fonts::kHeader), "Fonts/Local/Font_Header_ja");
    EXPECT_EQ(platform::ui::Fonts::Replacement(platform::ui::Fonts::kNormal), "Fonts/Local/Font_Normal_ja");
    G::SetupFonts("de");
    EXPECT_EQ(platform::ui::Fonts::Replacement(platform::ui::Fonts::kHeader), "Fonts/Local/Font_Header_latin");
}

// ---- analytics facade --------------------------------------------------------------------------

TEST_F(EngineSettingsTest, AnalyticsIgnoresCallsBeforeInitAndTakesCallsFromAnyThread) {
    AnalyticControl::RecordCustomException("Error", "before", "");  // no back end: ignored
    EXPECT_EQ(AnalyticControl::impl(), nullptr);

    // Every report reaches the analytics client; the back end itself keeps only the latest.
    auto recorder = std::make_shared<platform::RecordingAnalyticsClient>(platform::JsonLinesFile());
    const auto previous = platform::AnalyticsClient::Install(recorder);
    AnalyticControl::Init({{"API_KEY", "ABCDEFGHIJ0123456789"}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) AnalyticControl::RecordCustomException("Error", std::to_string(t), "");
        });
    for (auto& thread : threads) thread.join();
    platform::AnalyticsClient::Install(previous);

    const auto errors = recorder->Calls(platform::AnalyticsCall::Kind::LogError);
    ASSERT_EQ(errors.size(), 200u);
    std::vector<int> perThread(4, 0);
    for (const auto& error : errors) {
        ASSERT_EQ(error.message, "CUSTOM_EXCEPTION");
        ++perThread.at(static_cast<std::size_t>(std::stoi(error.errorClass.substr(std::string("Error: ").size()))));
    }
    EXPECT_EQ(perThread, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(Reports().size(), FlurryImpl::kMaxExceptionReports);
}

}  // namespace
}  // namespace records_test
