#pragma once
// Recording analytics and attribution clients installed for one test, and a one-line text form
// of what the analytics client received, so that tests compare whole sequences:
//   "event PLAY_GAME {level=beginner, stage=6}"
//   "error ERROR_CLIENT CUSTOM_EXCEPTION | Error: boom {cid=CUSTOM_EXCEPTION, where=Error: boom}"
//   "start ABCDEFGHIJ0123456789", "crash_reporting on", "log_level Warning", "user_id u1"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/analytics_client.h"
#include "platform/services/attribution_client.h"
#include "services/analytic_control.h"

namespace analytics_test {

inline std::string Text(const platform::AnalyticsParameters& parameters) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ", ";
        first = false;
        out += key + "=" + value;
    }
    return out + "}";
}

inline std::string Text(const platform::AnalyticsCall& call) {
    using Kind = platform::AnalyticsCall::Kind;
    const std::string kind = platform::AnalyticsCallKindName(call.kind);
    switch (call.kind) {
        case Kind::SetCrashReportingEnabled:
        case Kind::SetLogEnabled:
        case Kind::SetReportLocation: return kind + (call.enabled ? " on" : " off");
        case Kind::SetLogLevel: return kind + " " + platform::AnalyticsLogLevelName(call.level);
        case Kind::Start:
        case Kind::SetUserId: return kind + " " + call.name;
        case Kind::LogEvent: return kind + " " + call.name + " " + Text(call.parameters);
        case Kind::LogError:
            return kind + " " + call.name + " " + call.message + " | " + call.errorClass + " " + Text(call.parameters);
    }
    return kind;
}

inline std::vector<std::string> Texts(const std::vector<platform::AnalyticsCall>& calls) {
    std::vector<std::string> out;
    for (const auto& call : calls) out.push_back(Text(call));
    return out;
}

// Installs fresh recording clients and forgets the facade's back end, before and after.
class AnalyticsClients {
public:
    AnalyticsClients() {
        platform::Log::SetConsoleEnabled(false);
        Korvo::AnalyticControl::ResetForTesting();
        previousAnalytics_ = platform::AnalyticsClient::Install(analytics);
        previousAttribution_ = platform::AttributionClient::Install(attribution);
    }
    ~AnalyticsClients() {
        Korvo::AnalyticControl::ResetForTesting();
        platform::AnalyticsClient::Install(previousAnalytics_);
        platform::AttributionClient::Install(previousAttribution_);
    }
    AnalyticsClients(const AnalyticsClients&) = delete;
    AnalyticsClients& operator=(const AnalyticsClients&) = delete;

    // What the analytics client received, oldest first.
    std::vector<std::string> Sent() const { return Texts(analytics->Calls()); }
    // The same, then forgotten.
    std::vector<std::string> TakeSent() {
        auto sent = Sent();
        analytics->Clear();
        return sent;
    }

    std::shared_ptr<platform::RecordingAnalyticsClient> analytics =
        std::make_shared<platform::RecordingAnalyticsClient>(platform::JsonLinesFile());
    std::shared_ptr<platform::RecordingAttributionClient> attribution =
        std::make_shared<platform::RecordingAttributionClient>(platform::JsonLinesFile());

private:
    std::shared_ptr<platform::AnalyticsClient> previousAnalytics_;
    std::shared_ptr<platform::AttributionClient> previousAttribution_;
};

using Lines = std::vector<std::string>;

}  // namespace analytics_test
