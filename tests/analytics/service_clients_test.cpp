// The desktop's analytics and attribution stand-ins: recording in order from any thread, the
// optional JSON-lines file, and keys kept out of the log and the file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analytics/analytics_fixture.h"
#include "platform/engine/log.h"
#include "platform/services/analytics_client.h"
#include "platform/services/attribution_client.h"
#include "platform/services/json_lines_file.h"
#include "platform/services/settings.h"
#include "support/temp_folder.h"

namespace analytics_test {
namespace {

using platform::AnalyticsCall;
using platform::AnalyticsLogLevel;
using platform::AnalyticsParameters;
using platform::JsonLinesFile;
using platform::RecordingAnalyticsClient;
using platform::RecordingAttributionClient;

constexpr const char* kKey = "ABCDEFGHIJ0123456789";

// Sets (or clears, with nullopt) an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

std::vector<std::string> FileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    const std::string text = testing_support::ReadBytes(file);
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST(AnalyticsParametersTest, KeepTheOrderOfFirstInsertionAndReplaceInPlace) {
    AnalyticsParameters map{{"b", "1"}, {"a", "2"}, {"b", "3"}};
    map.Set("c", "4");
    map.Set("a", "5");
    EXPECT_EQ(Text(map), "{b=3, a=5, c=4}");
    ASSERT_NE(map.Find("c"), nullptr);
    EXPECT_EQ(*map.Find("c"), "4");
    EXPECT_EQ(map.Find("d"), nullptr);
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_FALSE(map.Remove("b"));
    EXPECT_EQ(Text(map), "{a=5, c=4}");
    EXPECT_NE(map, (AnalyticsParameters{{"c", "4"}, {"a", "5"}}));  // order counts
}

TEST(JsonLinesFileTest, QuoteEscapesWhatJsonNeedsAndKeepsUtf8) {
    EXPECT_EQ(JsonLinesFile::Quote("plain"), "\"plain\"");
    EXPECT_EQ(JsonLinesFile::Quote("a\"b\\c\nd\te\r"), R"("a\"b\\c\nd\te\r")");
    EXPECT_EQ(JsonLinesFile::Quote(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")");
    EXPECT_EQ(JsonLinesFile::Quote("Grüße 日本"), "\"Grüße 日本\"");
}

TEST(JsonLinesFileTest, TheEnvironmentWinsOverTheSettingAndNeitherMeansOff) {
    testing_support::TempFolder folder;
    ScopedEnv data{"KORVO_DATA_DIR", folder.path().string()};
    {
        ScopedEnv env{"KORVO_ANALYTICS_FILE", std::nullopt};
        platform::ScopedSettingOverride setting{"analytics.record_file", std::nullopt};
        EXPECT_FALSE(JsonLinesFile::FromSetting("KORVO_ANALYTICS_FILE", "analytics.record_file").IsOn());
    }
    {
        ScopedEnv env{"KORVO_ANALYTICS_FILE", std::nullopt};
        platform::ScopedSettingOverride setting{"analytics.record_file", "logs.jsonl"};
        const auto file = JsonLinesFile::FromSetting("KORVO_ANALYTICS_FILE", "analytics.record_file");
        ASSERT_TRUE(file.IsOn());
        EXPECT_EQ(file.Path()->filename(), "logs.jsonl");
        EXPECT_EQ(std::filesystem::weakly_canonical(file.Path()->parent_path()),
                  std::filesystem::weakly_canonical(folder.path()));
    }
    {
        const auto absolute = (folder / "from-env.jsonl").string();
        ScopedEnv env{"KORVO_ANALYTICS_FILE", absolute};
        platform::ScopedSettingOverride setting{"analytics.record_file", "logs.jsonl"};
        const auto file = JsonLinesFile::FromSetting("KORVO_ANALYTICS_FILE", "analytics.record_file");
        ASSERT_TRUE(file.IsOn());
        EXPECT_EQ(file.Path()->string(), absolute);
    }
    {
        // A relative path that would leave the data folder is refused, with a warning.
        platform::LogCapture log;
        ScopedEnv env{"KORVO_ANALYTICS_FILE", "../outside.jsonl"};
        EXPECT_FALSE(JsonLinesFile::FromSetting("KORVO_ANALYTICS_FILE", "analytics.record_file").IsOn());
        EXPECT_TRUE(log.Contains("stays off", platform::LogLevel::Warning));
    }
}

TEST(RecordingAnalyticsClientTest, RecordsEveryCallInOrderAndWritesJsonLinesWithoutTheKey) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    const auto path = folder / "analytics.jsonl";
    RecordingAnalyticsClient client{JsonLinesFile(path)};

    client.SetCrashReportingEnabled(true);
    client.SetLogEnabled(false);
    client.SetLogLevel(AnalyticsLogLevel::Warning);
    client.Start(kKey);
    client.SetReportLocation(true);
    client.LogEvent("PLAY_GAME", {{"level", "beginner"}, {"stage", "6"}});
    client.LogError("ERROR_CLIENT", "CUSTOM_EXCEPTION", "Error: \"quoted\"", {{"cid", "CUSTOM_EXCEPTION"}});
    client.SetUserId("u1");

    EXPECT_TRUE(client.IsStarted());
    EXPECT_EQ(Texts(client.Calls()), (Lines{
                                         "crash_reporting on",
                                         "log_enabled off",
                                         "log_level Warning",
                                         std::string("start ") + kKey,
                                         "report_location on",
                                         "event PLAY_GAME {level=beginner, stage=6}",
                                         "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: \"quoted\" {cid=CUSTOM_EXCEPTION}",
                                         "user_id u1",
                                     }));
    EXPECT_EQ(Texts(client.Calls(AnalyticsCall::Kind::LogEvent)), (Lines{"event PLAY_GAME {level=beginner, stage=6}"}));
    EXPECT_EQ(FileLines(path),
              (Lines{
                  R"({"client":"analytics","call":"crash_reporting","enabled":true})",
                  R"({"client":"analytics","call":"log_enabled","enabled":false})",
                  R"({"client":"analytics","call":"log_level","level":"Warning"})",
                  R"({"client":"analytics","call":"start"})",
                  R"({"client":"analytics","call":"report_location","enabled":true})",
                  R"({"client":"analytics","call":"event","name":"PLAY_GAME","parameters":{"level":"beginner","stage":"6"}})",
                  R"({"client":"analytics","call":"error","id":"ERROR_CLIENT","message":"CUSTOM_EXCEPTION","class":"Error: \"quoted\"","parameters":{"cid":"CUSTOM_EXCEPTION"}})",
                  R"({"client":"analytics","call":"user_id","user_id":"u1"})",
              }));

    client.Clear();
    EXPECT_TRUE(client.Calls().empty());
    EXPECT_TRUE(client.IsStarted());
}

TEST(RecordingAnalyticsClientTest, AFileThatCannotBeWrittenWarnsOnceAndNothingIsLost) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    platform::LogCapture log;
    RecordingAnalyticsClient client{JsonLinesFile(folder / "missing-folder" / "analytics.jsonl")};
    client.LogEvent("A", {});
    client.LogEvent("B", {});
    EXPECT_EQ(Texts(client.Calls()), (Lines{"event A {}", "event B {}"}));
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("cannot write", platform::LogLevel::Warning));
}

TEST(RecordingAnalyticsClientTest, ItsOwnLogFollowsTheLevelAndNeverShowsTheKey) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    RecordingAnalyticsClient client{JsonLinesFile()};
    client.Start(kKey);
    client.SetLogEnabled(true);
    client.SetLogLevel(AnalyticsLogLevel::Warning);  // what the game sets: no lines
    client.LogEvent("QUIET", {});
    EXPECT_FALSE(log.Contains("QUIET"));

    client.SetLogLevel(AnalyticsLogLevel::Debug);
    client.LogEvent("LOUD", {{"name", "title"}});
    client.LogError("ERROR_CLIENT", "CUSTOM_EXCEPTION", "Error: x", {});
    EXPECT_TRUE(log.Contains("[Analytics] event LOUD {name=title}", platform::LogLevel::Info));
    EXPECT_TRUE(log.Contains("[Analytics] error ERROR_CLIENT (CUSTOM_EXCEPTION, Error: x)", platform::LogLevel::Info));

    client.SetLogEnabled(false);
    client.LogEvent("OFF", {});
    EXPECT_FALSE(log.Contains("OFF"));
    EXPECT_FALSE(log.Contains(kKey));
}

TEST(RecordingAnalyticsClientTest, CallsFromSeveralThreadsAreAllRecordedEachInItsOrder) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    const auto path = folder / "threads.jsonl";
    RecordingAnalyticsClient client{JsonLinesFile(path)};
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&client, t] {
            for (int i = 0; i < kEach; ++i)
                client.LogEvent("T" + std::to_string(t), {{"i", std::to_string(i)}});
        });
    for (auto& thread : threads) thread.join();

    const auto calls = client.Calls();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& call : calls) {
        const int t = std::stoi(call.name.substr(1));
        EXPECT_EQ(*call.parameters.Find("i"), std::to_string(next[t]++));
    }
    EXPECT_EQ(FileLines(path).size(), calls.size());  // no line torn or lost
}

TEST(RecordingAttributionClientTest, RecordsInitAndStartAndLeavesTheDeveloperKeyOutOfTheFile) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    const auto path = folder / "attribution.jsonl";
    RecordingAttributionClient client{JsonLinesFile(path)};
    client.StartSDK();  // before any initialisation: recorded, but not a start
    EXPECT_FALSE(client.IsStarted());
    client.InitSDK("h5xG6RqjsnPoPXkCqDo47K", "com.korvo.slide");
    client.StartSDK();
    EXPECT_TRUE(client.IsStarted());

    using Kind = platform::AttributionCall::Kind;
    EXPECT_EQ(client.Calls(), (std::vector<platform::AttributionCall>{
                                  {Kind::StartSDK, "", ""},
                                  {Kind::InitSDK, "h5xG6RqjsnPoPXkCqDo47K", "com.korvo.slide"},
                                  {Kind::StartSDK, "", ""},
                              }));
    EXPECT_EQ(FileLines(path), (Lines{
                                   R"({"client":"attribution","call":"start"})",
                                   R"({"client":"attribution","call":"init","app_id":"com.korvo.slide"})",
                                   R"({"client":"attribution","call":"start"})",
                               }));
}

TEST(ServiceClientsTest, CurrentIsTheInstalledClientOrTheDesktopsOwn) {
    auto desktopAnalytics = platform::AnalyticsClient::Current();
    auto desktopAttribution = platform::AttributionClient::Current();
    ASSERT_NE(desktopAnalytics, nullptr);
    ASSERT_NE(desktopAttribution, nullptr);
    EXPECT_EQ(platform::AnalyticsClient::Current(), desktopAnalytics);
    {
        AnalyticsClients clients;
        EXPECT_EQ(platform::AnalyticsClient::Current(), clients.analytics);
        EXPECT_EQ(platform::AttributionClient::Current(), clients.attribution);
    }
    EXPECT_EQ(platform::AnalyticsClient::Current(), desktopAnalytics);
    EXPECT_EQ(platform::AttributionClient::Current(), desktopAttribution);
}

}  // namespace
}  // namespace analytics_test
