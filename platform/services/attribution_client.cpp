#include "platform/services/attribution_client.h"

#include <utility>

#include "platform/engine/log.h"

namespace platform {

namespace {

struct Installation {
    std::mutex mutex;
    std::shared_ptr<AttributionClient> installed;
};

Installation& TheInstallation() {
    static Installation* installation = new Installation();  // never destroyed
    return *installation;
}

}  // namespace

std::shared_ptr<AttributionClient> AttributionClient::Current() {
    {
        Installation& s = TheInstallation();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.installed) return s.installed;
    }
    static const std::shared_ptr<AttributionClient>* desktop =
        new std::shared_ptr<AttributionClient>(std::make_shared<RecordingAttributionClient>());
    return *desktop;
}

std::shared_ptr<AttributionClient> AttributionClient::Install(std::shared_ptr<AttributionClient> client) {
    Installation& s = TheInstallation();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::shared_ptr<AttributionClient> previous = std::move(s.installed);
    s.installed = std::move(client);
    return previous;
}

RecordingAttributionClient::RecordingAttributionClient()
    : RecordingAttributionClient(JsonLinesFile::FromSetting(kFileVariable, kFileSetting)) {}

RecordingAttributionClient::RecordingAttributionClient(JsonLinesFile file) : file_(std::move(file)) {}

void RecordingAttributionClient::InitSDK(std::string_view devKey, std::string_view appId) {
    Record(AttributionCall{AttributionCall::Kind::InitSDK, std::string(devKey), std::string(appId)});
}

void RecordingAttributionClient::StartSDK() { Record(AttributionCall{AttributionCall::Kind::StartSDK, {}, {}}); }

void RecordingAttributionClient::Record(AttributionCall call) {
    std::string warning;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string line = R"({"client":"attribution","call":)";
        if (call.kind == AttributionCall::Kind::InitSDK) {
            initialised_ = true;
            line += R"("init","app_id":)" + JsonLinesFile::Quote(call.appId) + "}";  // the key stays out
        } else {
            if (initialised_) started_ = true;
            line += R"("start"})";
        }
        if (file_.IsOn()) warning = file_.Append(line);
        calls_.push_back(std::move(call));
    }
    if (!warning.empty()) Log::Warning(warning);
}

std::vector<AttributionCall> RecordingAttributionClient::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

bool RecordingAttributionClient::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void RecordingAttributionClient::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace platform
