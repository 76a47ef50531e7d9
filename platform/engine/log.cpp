#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <thread>

namespace platform {
namespace {

struct LogState {
    std::mutex sinksMutex;
    std::map<Log::SinkId, Log::Sink> sinks;
    Log::SinkId nextId = 1;

    // Delivery is serialised; messages logged by a sink while delivering are queued.
    std::recursive_mutex deliverMutex;
    bool delivering = false;
    std::deque<LogMessage> pending;

    std::atomic<bool> consoleEnabled{true};
    std::atomic<int> consoleLevel{static_cast<int>(LogLevel::Warning)};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: other threads may log at exit
    return *state;
}

void Deliver(const LogMessage& message) {
    LogState& s = State();
    if (s.consoleEnabled.load() && static_cast<int>(message.level) >= s.consoleLevel.load()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(message.level), message.text.c_str());
    }
    std::vector<Log::Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.sinksMutex);
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) {
        try {
            sink(message);
        } catch (...) {
            // A failing sink must not take the logger down with it.
        }
    }
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "Debug";
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
        case LogLevel::Exception: return "Exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
    LogState& s = State();
    std::unique_lock<std::recursive_mutex> lock(s.deliverMutex);
    s.pending.push_back(LogMessage{level, std::string(text), std::string(stackTrace)});
    if (s.delivering) return;  // a sink logged: the outer loop delivers it next
    s.delivering = true;
    while (!s.pending.empty()) {
        LogMessage message = std::move(s.pending.front());
        s.pending.pop_front();
        Deliver(message);
    }
    s.delivering = false;
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text, std::string_view stackTrace) {
    Write(LogLevel::Exception, text, stackTrace);
}

Log::SinkId Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.sinksMutex);
    SinkId id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(SinkId id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.sinksMutex);
    s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel minimum) { State().consoleLevel.store(static_cast<int>(minimum)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled.store(enabled); }

void LogCurrentException(std::string_view where) {
    std::string text = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    Log::Error("Exception in " + std::string(where) + ": " + text);
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogMessage& m) {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(m);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogMessage> LogCapture::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& m : messages_)
        if (m.level == level && m.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& m : messages_)
        if (m.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (auto& m : messages_)
        if (m.level == level) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

}  // namespace platform
