// The analytics facade and its back ends: what each operation sends to the analytics client,
// the parameter-map conversions, the multi back end, and reports from the error-log hook and
// from several threads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analytics/analytics_fixture.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"
#include "play/engine_settings.h"
#include "services/analytic_control.h"
#include "services/service_seams.h"
#include "shared/constants.h"

namespace analytics_test {
namespace {

using Korvo::AnalyticControl;
using Korvo::AnalyticParameterType;
using Korvo::AnalyticsImpl;
using Korvo::FlurryImpl;
using Korvo::MultiAnalyticsImpl;
using TextMap = AnalyticsImpl::TextMap;
using ValueMap = AnalyticsImpl::ValueMap;
namespace MiniJSON = Korvo::MiniJSON;

constexpr const char* kKey = "ABCDEFGHIJ0123456789";

class AnalyticControlTest : public ::testing::Test {
protected:
    void InitFlurry() {
        AnalyticControl::Init({{FlurryImpl::OPTION_API_KEY, kKey}});
        clients.analytics->Clear();
    }

    AnalyticsClients clients;
};

// ---- start-up ------------------------------------------------------------------------------

TEST_F(AnalyticControlTest, InitConfiguresTheClientThenStartsItWithTheKeyFromTheSettings) {
    platform::ScopedSettingOverride key{Korvo::Constants::SETTING_ANALYTICS_API_KEY, "K3Y0FR0MSETT1NGS0000"};
    AnalyticControl::Init(Korvo::Constants::ANALYTIC_OPTIONS());
    EXPECT_EQ(clients.Sent(), (Lines{
                                  "crash_reporting on",
                                  "log_enabled on",
                                  "log_level Warning",
                                  "start K3Y0FR0MSETT1NGS0000",
                                  "report_location on",
                              }));
    auto flurry = std::dynamic_pointer_cast<FlurryImpl>(AnalyticControl::impl());
    ASSERT_NE(flurry, nullptr);
    EXPECT_TRUE(flurry->IsStarted());
    EXPECT_EQ(flurry->parameterType(), AnalyticParameterType::StringString);
    EXPECT_TRUE(flurry->CanLogging());
}

TEST_F(AnalyticControlTest, OptionsWithoutAKeyRaiseBeforeAnythingReachesTheClient) {
    EXPECT_THROW(AnalyticControl::Init({{"OTHER", "x"}}), platform::KeyNotFoundException);
    EXPECT_TRUE(clients.Sent().empty());
    EXPECT_EQ(AnalyticControl::impl(), nullptr);
}

TEST_F(AnalyticControlTest, CallsBeforeInitAreIgnored) {
    AnalyticControl::TrackCustomEvent("PLAY_GAME");
    AnalyticControl::RecordCustomException("Error", "early", "");
    TextMap map{{"name", "title"}};
    AnalyticControl::TrackCustomEvent("CLICK_AD", &map);
    EXPECT_TRUE(clients.Sent().empty());
}

// ---- what the Flurry back end sends, through the facade --------------------------------------

TEST_F(AnalyticControlTest, EachOperationSendsItsEventWithItsMapInOrder) {
    InitFlurry();
    struct Case {
        const char* label;
        std::function<void()> call;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"client error", [] { AnalyticControl::TrackClientError("E1", "Board", "bad"); },
         "error ERROR_CLIENT E1 | Board {cid=E1, where=Board, description=bad}"},
        {"client error without desc", [] { AnalyticControl::TrackClientError("E1", "Board", ""); },
         "error ERROR_CLIENT E1 | Board {cid=E1, where=Board}"},
        {"server error", [] { AnalyticControl::TrackServerError("E2", "Net", "down"); },
         "error ERROR_SEREVR E2 | Net {cid=E2, where=Net, description=down}"},
        {"custom exception", [] { AnalyticControl::RecordCustomException("Error", "boom", ""); },
         "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: boom {cid=CUSTOM_EXCEPTION, where=Error: boom}"},
        {"custom exception with trace",
         [] {
             AnalyticControl::RecordCustomException("Exception", "bad cast",
                                                    "Game.Board.Update () (at Assets/Scripts/Board.cs:42)\n"
                                                    "Game.Loop.Run () (at Assets/Scripts/Loop.cs:7)");
         },
         "error ERROR_CLIENT CUSTOM_EXCEPTION | Exception: bad cast {cid=CUSTOM_EXCEPTION, where=Exception: bad cast, "
         "description=<Board.cs, L42> Game.Board:: Update\n<Loop.cs, L7> Game.Loop:: Run\n}"},
        {"user id", [] { AnalyticControl::SetUserId("u1", "Player One"); }, "user_id u1"},
        {"login", [] { AnalyticControl::TrackLogin("u1", "gpg"); }, "event LOGIN {user_id=u1, platform=gpg}"},
        {"login without platform", [] { AnalyticControl::TrackLogin("u1", ""); }, "event LOGIN {user_id=u1}"},
        {"view", [] { AnalyticControl::TrackView("title", "first"); }, "event PAGE_VIEW {cid=title, extra=first}"},
        {"view without extra", [] { AnalyticControl::TrackView("title", ""); }, "event PAGE_VIEW {cid=title}"},
        {"promotion click", [] { AnalyticControl::TrackPromotionClickDownload("com.x"); },
         "event PROMOTION_CLICK {cid=com.x}"},
        {"promotion installed", [] { AnalyticControl::TrackPromotionInstalled("com.x"); },
         "event PROMOTION_INSTALLED {cid=com.x}"},
        {"social", [] { AnalyticControl::TrackSocial("share", -3); }, "event SOCIAL {cid=share, amount=-3}"},
        {"watch", [] { AnalyticControl::TrackWatchAds("hint"); }, "event WATCH {cid=hint}"},
        {"watch, no map", [] { AnalyticControl::TrackWatchAds("hint", static_cast<TextMap*>(nullptr)); },
         "event WATCH {cid=hint}"},
        {"watch complete", [] { AnalyticControl::TrackWatchAdsComplete("hint"); }, "event WATCH_COMPLETE {cid=hint}"},
        {"buy", [] { AnalyticControl::TrackBuy("coin", 5, "shop"); }, "event BUY {cid=coin, where=shop, amount=5}"},
        {"buy without where", [] { AnalyticControl::TrackBuy("coin", 5, ""); }, "event BUY {cid=coin, amount=5}"},
        {"buy complete", [] { AnalyticControl::TrackBuyComplete("coin", 5, "shop"); },
         "event BUY_COMPLETE {cid=coin, success=1, where=shop, amount=5}"},
        {"use", [] { AnalyticControl::TrackUse("hint", 1, ""); }, "event USE {cid=hint, success=1, amount=1}"},
        {"tutorial", [] { AnalyticControl::TrackTutorial(3); }, "event TUTORIAL_COMPLETE {cid=TUTO_3, success=1}"},
        {"tutorial start", [] { AnalyticControl::TrackTutorialStart(3); },
         "event TUTORIAL_COMPLETE {cid=TUTO_SE_3, success=0}"},
        {"tutorial end", [] { AnalyticControl::TrackTutorialEnd(3); },
         "event TUTORIAL_COMPLETE {cid=TUTO_SE_3, success=1}"},
        {"playing", [] { AnalyticControl::TrackPlaying(7); }, "event GAME_PLAYING {cid=PLAYING_7, success=1}"},
        {"playing start", [] { AnalyticControl::TrackPlayingStart(7); }, "event GAME_PLAYING {cid=PLAYING_7}"},
        {"playing end, clear", [] { AnalyticControl::TrackPlayingEnd(7, 12.345f, true); },
         "event GAME_CLEAR {cid=PLAYING_7, success=1, score=12.35}"},
        {"playing end, not clear", [] { AnalyticControl::TrackPlayingEnd(7, 3.0f, false); },
         "event GAME_CLEAR {cid=PLAYING_7, success=0, score=3.00}"},
        {"custom event", [] { AnalyticControl::TrackCustomEvent("OPEN_SHOP"); }, "event OPEN_SHOP {}"},
        {"custom event, no map", [] { AnalyticControl::TrackCustomEvent("X", static_cast<TextMap*>(nullptr)); },
         "event X {}"},
        {"custom event with map",
         [] {
             TextMap map{{"level", "beginner"}, {"stage", "6"}};
             AnalyticControl::TrackCustomEvent("PLAY_GAME", &map);
         },
         "event PLAY_GAME {level=beginner, stage=6}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.call();
        EXPECT_EQ(clients.TakeSent(), (Lines{c.sent}));
    }
}

TEST_F(AnalyticControlTest, KeysAreSetInTheCallersMapReplacingValuesInPlace) {
    InitFlurry();
    TextMap watch{{"extra", "1"}, {"cid", "old"}};
    AnalyticControl::TrackWatchAds("hint", &watch);
    EXPECT_EQ(Text(watch), "{extra=1, cid=hint}");

    TextMap clear{{"score", "old"}, {"mode", "x"}};
    AnalyticControl::TrackPlayingEnd(1, 2.5f, false, &clear);
    EXPECT_EQ(Text(clear), "{score=2.50, mode=x, cid=PLAYING_1, success=0}");

    TextMap custom{{"name", "title"}};
    AnalyticControl::TrackCustomEvent("CLICK_AD", &custom);
    EXPECT_EQ(Text(custom), "{name=title}");  // sent unchanged

    EXPECT_EQ(clients.Sent(), (Lines{
                                  "event WATCH {extra=1, cid=hint}",
                                  "event GAME_CLEAR {score=2.50, mode=x, cid=PLAYING_1, success=0}",
                                  "event CLICK_AD {name=title}",
                              }));
}

TEST_F(AnalyticControlTest, ValueMapsReachTheTextMapOverloadWithEveryValueAsText) {
    InitFlurry();
    ValueMap values{{"none", nullptr},      {"flag", true},   {"count", 42},
                    {"real", 1.5},          {"single", 0.1f}, {"text", "hint"},
                    {"list", MiniJSON::List{1, "a"}}};
    AnalyticControl::TrackCustomEvent("V", &values);
    ValueMap watch{{"n", 1}};
    AnalyticControl::TrackWatchAds("hint", &watch);
    AnalyticControl::TrackWatchAdsComplete("hint", &watch);
    AnalyticControl::TrackPlayingEnd(2, 1.0f, true, &watch);
    AnalyticControl::TrackCustomEvent("EMPTY", static_cast<ValueMap*>(nullptr));
    EXPECT_EQ(clients.Sent(),
              (Lines{
                  R"(event V {none=, flag=True, count=42, real=1.5, single=0.1, text=hint, list=[1,"a"]})",
                  "event WATCH {n=1, cid=hint}",
                  "event WATCH_COMPLETE {n=1, cid=hint}",
                  "event GAME_CLEAR {n=1, cid=PLAYING_2, success=1, score=1.00}",
                  "event EMPTY {}",
              }));
    EXPECT_EQ(watch.Count(), 1u);  // the converted copy took the keys, not the caller's value map

    const ValueMap back = AnalyticsImpl::ConvertParameters(TextMap{{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(back, (ValueMap{{"b", "2"}, {"a", "1"}}));
}

// ---- parameter kinds -------------------------------------------------------------------------

// Overrides only the text-map overloads and writes down what reaches them.
class TextSideProbe final : public AnalyticsImpl {
public:
    explicit TextSideProbe(AnalyticParameterType kind) : kind_(kind) {}
    AnalyticParameterType parameterType() const override { return kind_; }
    using AnalyticsImpl::TrackCustomEvent;
    using AnalyticsImpl::TrackPlayingEnd;
    using AnalyticsImpl::TrackWatchAds;
    using AnalyticsImpl::TrackWatchAdsComplete;
    void TrackWatchAds(const std::string& view, TextMap* p) override { heard.push_back("watch " + Text(*p)); }
    void TrackWatchAdsComplete(const std::string& view, TextMap* p) override { heard.push_back("complete " + Text(*p)); }
    void TrackPlayingEnd(std::int32_t, float, bool, TextMap* p) override { heard.push_back("end " + Text(*p)); }
    void TrackCustomEvent(const std::string& name, TextMap* p) override { heard.push_back(name + " " + Text(*p)); }
    std::vector<std::string> heard;

private:
    AnalyticParameterType kind_;
};

// Overrides only the value-map overloads.
class ValueSideProbe final : public AnalyticsImpl {
public:
    explicit ValueSideProbe(AnalyticParameterType kind) : kind_(kind) {}
    AnalyticParameterType parameterType() const override { return kind_; }
    using AnalyticsImpl::TrackCustomEvent;
    using AnalyticsImpl::TrackPlayingEnd;
    using AnalyticsImpl::TrackWatchAds;
    using AnalyticsImpl::TrackWatchAdsComplete;
    void TrackWatchAds(const std::string&, ValueMap* p) override { heard.push_back("watch " + Keys(*p)); }
    void TrackWatchAdsComplete(const std::string&, ValueMap* p) override { heard.push_back("complete " + Keys(*p)); }
    void TrackPlayingEnd(std::int32_t, float, bool, ValueMap* p) override { heard.push_back("end " + Keys(*p)); }
    void TrackCustomEvent(const std::string& name, ValueMap* p) override { heard.push_back(name + " " + Keys(*p)); }
    std::vector<std::string> heard;

private:
    static std::string Keys(const ValueMap& map) {
        std::string out;
        for (const auto& [key, value] : map) out += key + "=" + (value.IsString() ? value.AsString() : "?") + ";";
        return out;
    }
    AnalyticParameterType kind_;
};

void CallAllValueOverloads() {
    ValueMap map{{"k", "v"}};
    AnalyticControl::TrackWatchAds("w", &map);
    AnalyticControl::TrackWatchAdsComplete("w", &map);
    AnalyticControl::TrackPlayingEnd(1, 0.0f, true, &map);
    AnalyticControl::TrackCustomEvent("E", &map);
}

void CallAllTextOverloads() {
    TextMap map{{"k", "v"}};
    AnalyticControl::TrackWatchAds("w", &map);
    AnalyticControl::TrackWatchAdsComplete("w", &map);
    AnalyticControl::TrackPlayingEnd(1, 0.0f, true, &map);
    AnalyticControl::TrackCustomEvent("E", &map);
}

TEST_F(AnalyticControlTest, TheBaseConvertsOnlyTowardsTheKindABackEndConsumes) {
    auto stringString = std::make_shared<TextSideProbe>(AnalyticParameterType::StringString);
    AnalyticControl::Init(stringString, {});
    CallAllValueOverloads();
    EXPECT_EQ(stringString->heard, (Lines{"watch {k=v}", "complete {k=v}", "end {k=v}", "E {k=v}"}));

    auto stringObject = std::make_shared<ValueSideProbe>(AnalyticParameterType::StringObject);
    AnalyticControl::Init(stringObject, {});
    CallAllTextOverloads();
    EXPECT_EQ(stringObject->heard, (Lines{"watch k=v;", "complete k=v;", "end k=v;", "E k=v;"}));

    // A back end of kind Any gets no conversion in either direction.
    auto anyText = std::make_shared<TextSideProbe>(AnalyticParameterType::Any);
    AnalyticControl::Init(anyText, {});
    CallAllValueOverloads();
    EXPECT_TRUE(anyText->heard.empty());
    auto anyValue = std::make_shared<ValueSideProbe>(AnalyticParameterType::Any);
    AnalyticControl::Init(anyValue, {});
    CallAllTextOverloads();
    EXPECT_TRUE(anyValue->heard.empty());
}

TEST_F(AnalyticControlTest, TheOtherServicesBackEndsDoNothing) {
    for (auto impl : std::vector<std::shared_ptr<AnalyticsImpl>>{
             std::make_shared<Korvo::FabricImpl>(), std::make_shared<Korvo::FacebookImpl>(),
             std::make_shared<Korvo::FirebaseImpl>(), std::make_shared<Korvo::GoogleImpl>(),
             std::make_shared<Korvo::EngineAnalyticsImpl>()}) {
        EXPECT_EQ(impl->Init({}), impl.get());
        EXPECT_EQ(impl->parameterType(), AnalyticParameterType::Any);
        AnalyticControl::Init(impl, {{FlurryImpl::OPTION_API_KEY, kKey}});
        AnalyticControl::RecordCustomException("Error", "x", "");
        CallAllValueOverloads();
        CallAllTextOverloads();
    }
    EXPECT_TRUE(clients.Sent().empty());
}

// ---- the multi back end -----------------------------------------------------------------------

class NamedProbe final : public AnalyticsImpl {
public:
    NamedProbe(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    AnalyticsImpl* Init(const Options&) override {
        log_.push_back(name_ + " init");
        return this;
    }
    void RecordCustomException(const std::string&, const std::string& reason, const std::string&) override {
        log_.push_back(name_ + " exception " + reason);
        if (reason == "fail" && name_ == "A") throw std::runtime_error("member failed");
    }
    using AnalyticsImpl::TrackCustomEvent;
    void TrackCustomEvent(const std::string& eventName, TextMap* p) override {
        log_.push_back(name_ + " " + eventName + " " + Text(*p));
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(AnalyticControlTest, TheMultiBackEndCallsItsMembersInOrderAndStopsAtAFailure) {
    auto empty = std::make_shared<MultiAnalyticsImpl>();
    AnalyticControl::Init(empty, {});
    AnalyticControl::RecordCustomException("Error", "nobody", "");  // no members: nothing

    std::vector<std::string> log;
    auto multi = std::make_shared<MultiAnalyticsImpl>();
    EXPECT_EQ(multi->AddImpl(std::make_shared<NamedProbe>("A", log))->AddImpl(std::make_shared<NamedProbe>("B", log)),
              multi.get());
    AnalyticControl::Init(multi, {{"API_KEY", kKey}});
    EXPECT_TRUE(log.empty());  // members are not initialised by the multi back end

    AnalyticControl::RecordCustomException("Error", "x", "");
    TextMap map{{"name", "title"}};
    AnalyticControl::TrackCustomEvent("CLICK_AD", &map);
    EXPECT_THROW(AnalyticControl::RecordCustomException("Error", "fail", ""), std::runtime_error);
    EXPECT_EQ(log, (Lines{"A exception x", "B exception x", "A CLICK_AD {name=title}", "B CLICK_AD {name=title}",
                          "A exception fail"}));
}

// ---- threads and the error-log hook -------------------------------------------------------------

TEST_F(AnalyticControlTest, ReportsFromSeveralThreadsAllArriveEachInItsOrder) {
    InitFlurry();
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                AnalyticControl::RecordCustomException("Error", std::to_string(t) + ":" + std::to_string(i), "");
        });
    for (int i = 0; i < kEach; ++i) AnalyticControl::TrackCustomEvent("MAIN");  // the main thread meanwhile
    for (auto& thread : threads) thread.join();

    const auto errors = clients.analytics->Calls(platform::AnalyticsCall::Kind::LogError);
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& error : errors) {
        ASSERT_EQ(error.name, "ERROR_CLIENT");
        ASSERT_EQ(error.message, "CUSTOM_EXCEPTION");
        const std::string reason = error.errorClass.substr(std::string("Error: ").size());
        const int t = std::stoi(reason.substr(0, reason.find(':')));
        EXPECT_EQ(reason, std::to_string(t) + ":" + std::to_string(next[t]++));
    }
    EXPECT_EQ(clients.analytics->Calls(platform::AnalyticsCall::Kind::LogEvent).size(), static_cast<std::size_t>(kEach));
}

TEST_F(AnalyticControlTest, OnlyTheLatestExceptionsAreKeptWhileEveryOneIsSent) {
    InitFlurry();
    auto flurry = std::dynamic_pointer_cast<FlurryImpl>(AnalyticControl::impl());
    ASSERT_NE(flurry, nullptr);
    constexpr std::size_t kKept = FlurryImpl::kMaxExceptionReports;
    for (std::size_t round = 0; round < 3; ++round) {  // well past the limit, several times over
        for (std::size_t i = 0; i < kKept; ++i)
            AnalyticControl::RecordCustomException("Error", std::to_string(round * kKept + i), "trace");
        EXPECT_EQ(flurry->ExceptionReports().size(), kKept) << round;
    }
    AnalyticControl::RecordCustomException("Exception", "last", "Board.Update()");

    const auto reports = flurry->ExceptionReports();
    ASSERT_EQ(reports.size(), kKept);
    for (std::size_t i = 0; i + 1 < kKept; ++i)
        EXPECT_EQ(reports[i], (FlurryImpl::ExceptionReport{"Error", std::to_string(2 * kKept + 1 + i), "trace"})) << i;
    EXPECT_EQ(reports.back(), (FlurryImpl::ExceptionReport{"Exception", "last", "Board.Update()"}));
    // Forgetting old reports changes nothing of what is sent.
    EXPECT_EQ(clients.analytics->Calls(platform::AnalyticsCall::Kind::LogError).size(), 3 * kKept + 1);
}

// An analytics client that, like a chatty vendor library, writes each error report it sends back
// into the engine's log as an error and as an exception.
class EchoingClient final : public platform::AnalyticsClient {
public:
    explicit EchoingClient(std::shared_ptr<platform::RecordingAnalyticsClient> inner) : inner_(std::move(inner)) {}
    void SetCrashReportingEnabled(bool e) override { inner_->SetCrashReportingEnabled(e); }
    void SetLogEnabled(bool e) override { inner_->SetLogEnabled(e); }
    void SetLogLevel(platform::AnalyticsLogLevel l) override { inner_->SetLogLevel(l); }
    void SetReportLocation(bool e) override { inner_->SetReportLocation(e); }
    void Start(std::string_view key) override { inner_->Start(key); }
    void LogEvent(std::string_view name, const platform::AnalyticsParameters& p) override { inner_->LogEvent(name, p); }
    void LogError(std::string_view id, std::string_view message, std::string_view errorClass,
                  const platform::AnalyticsParameters& p) override {
        inner_->LogError(id, message, errorClass, p);
        platform::Log::Error("analytics sent " + std::string(errorClass));
        platform::Log::Exception("analytics echo " + std::string(errorClass));
    }
    void SetUserId(std::string_view id) override { inner_->SetUserId(id); }

private:
    std::shared_ptr<platform::RecordingAnalyticsClient> inner_;
};

class ErrorLogHookTest : public AnalyticControlTest {
protected:
    ErrorLogHookTest() { G::ResetForTesting(); }
    ~ErrorLogHookTest() override {
        G::ResetForTesting();
        Korvo::EventBusSystem::EventBus::Clear();
    }

    std::vector<std::string> Errors() const {
        return Texts(clients.analytics->Calls(platform::AnalyticsCall::Kind::LogError));
    }

    platform::TestEngine engine;
    ScopedPlaySeam<PlayAnalytics> analyticsSeam{std::make_shared<AnalyticsForPlay>()};
};

TEST_F(ErrorLogHookTest, AnErrorLogLineArrivesAsOneClientErrorWithCodePlaceAndDescription) {
    G::InitEngineSetting();
    platform::Log::Error("Stale touch on the board");
    platform::Log::Exception("Stale touch in a callback", "Game.Board.Update () (at Assets/Scripts/Board.cs:42)");
    platform::Log::Error("Stale touch on the board");  // remembered: not reported twice
    platform::Log::Error("some other error");           // not one the hook reports
    EXPECT_EQ(Errors(), (Lines{
                            "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: Stale touch on the board "
                            "{cid=CUSTOM_EXCEPTION, where=Error: Stale touch on the board}",
                            "error ERROR_CLIENT CUSTOM_EXCEPTION | Exception: Stale touch in a callback "
                            "{cid=CUSTOM_EXCEPTION, where=Exception: Stale touch in a callback, "
                            "description=<Board.cs, L42> Game.Board:: Update\n}",
                        }));
}

TEST_F(ErrorLogHookTest, AReportThatLogsDoesNotComeBackIntoTheHook) {
    platform::AnalyticsClient::Install(std::make_shared<EchoingClient>(clients.analytics));
    G::InitEngineSetting();
    platform::LogCapture capture;

    platform::Log::Error("Stale touch A");
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(capture.Contains("analytics sent Error: Stale touch A", platform::LogLevel::Error));
    EXPECT_TRUE(capture.Contains("analytics echo Error: Stale touch A", platform::LogLevel::Exception));

    // A worker thread's error is reported once as well, and later messages still are.
    std::thread worker([] { platform::Log::Error("Stale touch from a worker"); });
    worker.join();
    platform::Log::Error("Stale touch B");
    EXPECT_EQ(Errors(), (Lines{
                            "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: Stale touch A "
                            "{cid=CUSTOM_EXCEPTION, where=Error: Stale touch A}",
                            "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: Stale touch from a worker "
                            "{cid=CUSTOM_EXCEPTION, where=Error: Stale touch from a worker}",
                            "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: Stale touch B "
                            "{cid=CUSTOM_EXCEPTION, where=Error: Stale touch B}",
                        }));
}

}  // namespace
}  // namespace analytics_test
