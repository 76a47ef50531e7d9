#pragma once
// The analytics service's client, as the game's analytics back end drives it: configuration
// (crash reporting, the client's own logging and its level, location reporting), start with the
// application's API key, custom events with a name and a map of texts, error reports with an
// id, a message, an error class and a map, and the user id.
//
//   auto client = platform::AnalyticsClient::Current();
//   client->SetCrashReportingEnabled(true);
//   client->Start(apiKey);
//   client->LogEvent("PLAY_GAME", {{"level", "beginner"}, {"stage", "6"}});
//
// Threads: every call may come from any thread; the client serialises them. Nothing is called
// back.
//
// Current() is the installed client, or else the desktop's RecordingAnalyticsClient (made on
// first use and kept), which records every call in order and, when a record file is named,
// appends each as one JSON line (see RecordingAnalyticsClient). The API key is never logged or
// written to that file.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/json_lines_file.h"

namespace platform {

// A map of text to text that keeps the order in which keys were first added; setting a key that
// is present replaces its value in place.
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<Entry> entries);

    void Set(std::string key, std::string value);
    // The value, or nullptr when the key is absent.
    const std::string* Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    void Clear() { entries_.clear(); }

    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Equal when both hold the same keys with the same values in the same order.
    bool operator==(const AnalyticsParameters&) const = default;

private:
    std::vector<Entry> entries_;
};

// The client's own log levels, most verbose first.
enum class AnalyticsLogLevel { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Assert = 5 };

const char* AnalyticsLogLevelName(AnalyticsLogLevel level);

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void SetCrashReportingEnabled(bool enabled) = 0;
    // The client's own diagnostic lines, and the least level it writes.
    virtual void SetLogEnabled(bool enabled) = 0;
    virtual void SetLogLevel(AnalyticsLogLevel level) = 0;
    virtual void SetReportLocation(bool enabled) = 0;
    // Starts the session with the application's key.
    virtual void Start(std::string_view apiKey) = 0;

    virtual void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    virtual void LogError(std::string_view errorId, std::string_view message, std::string_view errorClass,
                          const AnalyticsParameters& parameters) = 0;
    virtual void SetUserId(std::string_view userId) = 0;

    // The installed client, or the desktop's recording client. Any thread.
    static std::shared_ptr<AnalyticsClient> Current();
    // Installs a client (nullptr: back to the desktop's); returns the previously installed one.
    // Any thread; a call already running on the previous client finishes on it.
    static std::shared_ptr<AnalyticsClient> Install(std::shared_ptr<AnalyticsClient> client);
};

// One call the recording client received.
struct AnalyticsCall {
    enum class Kind {
        SetCrashReportingEnabled,
        SetLogEnabled,
        SetLogLevel,
        SetReportLocation,
        Start,
        LogEvent,
        LogError,
        SetUserId,
    };

    Kind kind = Kind::LogEvent;
    // The event name (LogEvent), the error id (LogError), the user id (SetUserId), the API key
    // (Start; kept in memory only); "" otherwise.
    std::string name;
    std::string message;      // LogError
    std::string errorClass;   // LogError
    AnalyticsParameters parameters;  // LogEvent, LogError
    bool enabled = false;     // the four Set... switches
    AnalyticsLogLevel level = AnalyticsLogLevel::Warning;  // SetLogLevel

    bool operator==(const AnalyticsCall&) const = default;
};

const char* AnalyticsCallKindName(AnalyticsCall::Kind kind);

// The desktop's analytics client: there is no service to send to, so every call is kept in
// memory in the order it arrived (from whichever thread), and, when a record file is named,
// appended to it as a JSON line:
//   {"client":"analytics","call":"event","name":"PLAY_GAME","parameters":{"level":"beginner"}}
// The record file is named by the environment variable KORVO_ANALYTICS_FILE or the setting
// "analytics.record_file" (see JsonLinesFile); by default there is none. The line of Start
// leaves the key out.
//
// With its own logging on, the client writes one Info line to the engine's log per event and
// error report, when the level it was given lets Info lines through (the game sets Warning, so
// in the game it writes none). It never writes the API key.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    static constexpr const char* kFileVariable = "KORVO_ANALYTICS_FILE";
    static constexpr const char* kFileSetting = "analytics.record_file";

    // Records to the file named by the environment or the settings.
    RecordingAnalyticsClient();
    explicit RecordingAnalyticsClient(JsonLinesFile file);

    void SetCrashReportingEnabled(bool enabled) override;
    void SetLogEnabled(bool enabled) override;
    void SetLogLevel(AnalyticsLogLevel level) override;
    void SetReportLocation(bool enabled) override;
    void Start(std::string_view apiKey) override;
    void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) override;
    void LogError(std::string_view errorId, std::string_view message, std::string_view errorClass,
                  const AnalyticsParameters& parameters) override;
    void SetUserId(std::string_view userId) override;

    // Every call so far, oldest first (a copy).
    std::vector<AnalyticsCall> Calls() const;
    // Only the calls of one kind, oldest first.
    std::vector<AnalyticsCall> Calls(AnalyticsCall::Kind kind) const;
    bool IsStarted() const;
    void Clear();

private:
    void Record(AnalyticsCall call);
    // Records one of the on/off configuration calls.
    void RecordSwitch(AnalyticsCall::Kind kind, bool enabled);
    static std::string JsonLine(const AnalyticsCall& call);

    mutable std::mutex mutex_;
    std::vector<AnalyticsCall> calls_;
    bool started_ = false;
    bool logEnabled_ = false;
    AnalyticsLogLevel logLevel_ = AnalyticsLogLevel::Warning;
    JsonLinesFile file_;
};

}  // namespace platform
