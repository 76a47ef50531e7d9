#pragma once
// The engine's log: levelled messages from any thread, delivered to every registered sink.
// Sinks are how the console, tests (capturing sinks) and the error-log hook see messages.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Exception = 4 };

const char* LogLevelName(LogLevel level);

struct LogMessage {
    LogLevel level;
    std::string text;
    std::string stackTrace;  // empty unless the sender supplied one
};

class Log {
public:
    using Sink = std::function<void(const LogMessage&)>;
    using SinkId = std::uint64_t;

    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text, std::string_view stackTrace = {});
    static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});

    // Sinks are called on the thread that logged, one message at a time (serialised).
    // A sink may log again: the nested message is delivered after the current one, never recursively.
    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);

    // The console sink writes Warning and above to stderr; tests usually turn it off.
    static void SetConsoleLevel(LogLevel minimum);
    static void SetConsoleEnabled(bool enabled);
};

// Inside a catch block: logs the exception being handled as an error,
// "Exception in <where>: <its text>" ("unknown exception" when it is not a std::exception).
void LogCurrentException(std::string_view where);

// Captures every message while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogMessage> Messages() const;
    bool Contains(std::string_view fragment, LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogMessage> messages_;
    Log::SinkId id_;
};

}  // namespace platform
