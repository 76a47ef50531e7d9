#include "platform/services/analytics_client.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace platform {

// ---- AnalyticsParameters ----

AnalyticsParameters::AnalyticsParameters(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

void AnalyticsParameters::Set(std::string key, std::string value) {
    for (Entry& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

const std::string* AnalyticsParameters::Find(std::string_view key) const {
    for (const Entry& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool AnalyticsParameters::Remove(std::string_view key) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (found == entries_.end()) return false;
    entries_.erase(found);
    return true;
}

// ---- names ----

const char* AnalyticsLogLevelName(AnalyticsLogLevel level) {
    switch (level) {
        case AnalyticsLogLevel::Verbose: return "Verbose";
        case AnalyticsLogLevel::Debug: return "Debug";
        case AnalyticsLogLevel::Info: return "Info";
        case AnalyticsLogLevel::Warning: return "Warning";
        case AnalyticsLogLevel::Error: return "Error";
        case AnalyticsLogLevel::Assert: return "Assert";
    }
    return "Unknown";
}

const char* AnalyticsCallKindName(AnalyticsCall::Kind kind) {
    using Kind = AnalyticsCall::Kind;
    switch (kind) {
        case Kind::SetCrashReportingEnabled: return "crash_reporting";
        case Kind::SetLogEnabled: return "log_enabled";
        case Kind::SetLogLevel: return "log_level";
        case Kind::SetReportLocation: return "report_location";
        case Kind::Start: return "start";
        case Kind::LogEvent: return "event";
        case Kind::LogError: return "error";
        case Kind::SetUserId: return "user_id";
    }
    return "unknown";
}

// ---- the current client ----

namespace {

struct Installation {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> installed;
};

Installation& TheInstallation() {
    static Installation* installation = new Installation();  // never destroyed: workers may report at exit
    return *installation;
}

std::string ParametersJson(const AnalyticsParameters& parameters) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ',';
        first = false;
        out += JsonLinesFile::Quote(key);
        out += ':';
        out += JsonLinesFile::Quote(value);
    }
    out += '}';
    return out;
}

std::string ParametersText(const AnalyticsParameters& parameters) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ", ";
        first = false;
        out += key + "=" + value;
    }
    out += '}';
    return out;
}

}  // namespace

std::shared_ptr<AnalyticsClient> AnalyticsClient::Current() {
    {
        Installation& s = TheInstallation();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.installed) return s.installed;
    }
    // Made outside the lock: reading the record file's setting may log.
    static const std::shared_ptr<AnalyticsClient>* desktop =
        new std::shared_ptr<AnalyticsClient>(std::make_shared<RecordingAnalyticsClient>());
    return *desktop;
}

std::shared_ptr<AnalyticsClient> AnalyticsClient::Install(std::shared_ptr<AnalyticsClient> client) {
    Installation& s = TheInstallation();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::shared_ptr<AnalyticsClient> previous = std::move(s.installed);
    s.installed = std::move(client);
    return previous;
}

// ---- RecordingAnalyticsClient ----

RecordingAnalyticsClient::RecordingAnalyticsClient()
    : RecordingAnalyticsClient(JsonLinesFile::FromSetting(kFileVariable, kFileSetting)) {}

RecordingAnalyticsClient::RecordingAnalyticsClient(JsonLinesFile file) : file_(std::move(file)) {}

void RecordingAnalyticsClient::RecordSwitch(AnalyticsCall::Kind kind, bool enabled) {
    AnalyticsCall call;
    call.kind = kind;
    call.enabled = enabled;
    Record(std::move(call));
}

void RecordingAnalyticsClient::SetCrashReportingEnabled(bool enabled) {
    RecordSwitch(AnalyticsCall::Kind::SetCrashReportingEnabled, enabled);
}

void RecordingAnalyticsClient::SetLogEnabled(bool enabled) {
    RecordSwitch(AnalyticsCall::Kind::SetLogEnabled, enabled);
}

void RecordingAnalyticsClient::SetLogLevel(AnalyticsLogLevel level) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::SetLogLevel;
    call.level = level;
    Record(std::move(call));
}

void RecordingAnalyticsClient::SetReportLocation(bool enabled) {
    RecordSwitch(AnalyticsCall::Kind::SetReportLocation, enabled);
}

void RecordingAnalyticsClient::Start(std::string_view apiKey) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::Start;
    call.name = std::string(apiKey);
    Record(std::move(call));
}

void RecordingAnalyticsClient::LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::LogEvent;
    call.name = std::string(eventName);
    call.parameters = parameters;
    Record(std::move(call));
}

void RecordingAnalyticsClient::LogError(std::string_view errorId, std::string_view message,
                                        std::string_view errorClass, const AnalyticsParameters& parameters) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::LogError;
    call.name = std::string(errorId);
    call.message = std::string(message);
    call.errorClass = std::string(errorClass);
    call.parameters = parameters;
    Record(std::move(call));
}

void RecordingAnalyticsClient::SetUserId(std::string_view userId) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::SetUserId;
    call.name = std::string(userId);
    Record(std::move(call));
}

std::string RecordingAnalyticsClient::JsonLine(const AnalyticsCall& call) {
    using Kind = AnalyticsCall::Kind;
    std::string line = R"({"client":"analytics","call":)";
    line += JsonLinesFile::Quote(AnalyticsCallKindName(call.kind));
    switch (call.kind) {
        case Kind::SetCrashReportingEnabled:
        case Kind::SetLogEnabled:
        case Kind::SetReportLocation:
            line += call.enabled ? R"(,"enabled":true)" : R"(,"enabled":false)";
            break;
        case Kind::SetLogLevel:
            line += R"(,"level":)" + JsonLinesFile::Quote(AnalyticsLogLevelName(call.level));
            break;
        case Kind::Start:
            break;  // the key stays out of the file
        case Kind::LogEvent:
            line += R"(,"name":)" + JsonLinesFile::Quote(call.name);
            line += R"(,"parameters":)" + ParametersJson(call.parameters);
            break;
        case Kind::LogError:
            line += R"(,"id":)" + JsonLinesFile::Quote(call.name);
            line += R"(,"message":)" + JsonLinesFile::Quote(call.message);
            line += R"(,"class":)" + JsonLinesFile::Quote(call.errorClass);
            line += R"(,"parameters":)" + ParametersJson(call.parameters);
            break;
        case Kind::SetUserId:
            line += R"(,"user_id":)" + JsonLinesFile::Quote(call.name);
            break;
    }
    line += '}';
    return line;
}

void RecordingAnalyticsClient::Record(AnalyticsCall call) {
    // What goes to the engine's log is written after the lock is released, so that a log sink
    // that reports to analytics again cannot block on this client.
    std::string logLine;
    std::string warning;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        switch (call.kind) {
            case AnalyticsCall::Kind::Start: started_ = true; break;
            case AnalyticsCall::Kind::SetLogEnabled: logEnabled_ = call.enabled; break;
            case AnalyticsCall::Kind::SetLogLevel: logLevel_ = call.level; break;
            default: break;
        }
        const bool logged = call.kind == AnalyticsCall::Kind::LogEvent || call.kind == AnalyticsCall::Kind::LogError;
        if (logged && logEnabled_ && logLevel_ <= AnalyticsLogLevel::Info) {
            logLine = "[Analytics] " + std::string(AnalyticsCallKindName(call.kind)) + " " + call.name;
            if (call.kind == AnalyticsCall::Kind::LogError) logLine += " (" + call.message + ", " + call.errorClass + ")";
            logLine += " " + ParametersText(call.parameters);
        }
        if (file_.IsOn()) warning = file_.Append(JsonLine(call));
        calls_.push_back(std::move(call));
    }
    if (!logLine.empty()) Log::Info(logLine);
    if (!warning.empty()) Log::Warning(warning);
}

std::vector<AnalyticsCall> RecordingAnalyticsClient::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<AnalyticsCall> RecordingAnalyticsClient::Calls(AnalyticsCall::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AnalyticsCall> out;
    for (const AnalyticsCall& call : calls_)
        if (call.kind == kind) out.push_back(call);
    return out;
}

bool RecordingAnalyticsClient::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void RecordingAnalyticsClient::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace platform
