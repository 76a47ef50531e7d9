#pragma once
// The attribution service's client: initialisation with the service's developer key and the
// application id registered with it, then start. Nothing is read back and nothing is called
// back; the game does not wait for it.
//
//   auto client = platform::AttributionClient::Current();
//   client->InitSDK(devKey, appId);
//   client->StartSDK();
//
// Threads: any thread; the client serialises the calls.
//
// Current() is the installed client, or else the desktop's RecordingAttributionClient (made on
// first use and kept), which records the calls in order and, when a record file is named,
// appends each as one JSON line. The developer key is never logged or written to that file.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/json_lines_file.h"

namespace platform {

class AttributionClient {
public:
    virtual ~AttributionClient() = default;

    virtual void InitSDK(std::string_view devKey, std::string_view appId) = 0;
    virtual void StartSDK() = 0;

    // The installed client, or the desktop's recording client. Any thread.
    static std::shared_ptr<AttributionClient> Current();
    // Installs a client (nullptr: back to the desktop's); returns the previously installed one.
    static std::shared_ptr<AttributionClient> Install(std::shared_ptr<AttributionClient> client);
};

// One call the recording client received.
struct AttributionCall {
    enum class Kind { InitSDK, StartSDK };

    Kind kind = Kind::InitSDK;
    std::string devKey;  // InitSDK; kept in memory only
    std::string appId;   // InitSDK

    bool operator==(const AttributionCall&) const = default;
};

// The desktop's attribution client: keeps every call in memory in order and, when a record file
// is named (environment variable KORVO_ATTRIBUTION_FILE or setting "attribution.record_file";
// none by default), appends it as a JSON line:
//   {"client":"attribution","call":"init","app_id":"com.korvo.slide"}
//   {"client":"attribution","call":"start"}
class RecordingAttributionClient final : public AttributionClient {
public:
    static constexpr const char* kFileVariable = "KORVO_ATTRIBUTION_FILE";
    static constexpr const char* kFileSetting = "attribution.record_file";

    RecordingAttributionClient();
    explicit RecordingAttributionClient(JsonLinesFile file);

    void InitSDK(std::string_view devKey, std::string_view appId) override;
    void StartSDK() override;

    // Every call so far, oldest first (a copy).
    std::vector<AttributionCall> Calls() const;
    // Initialised, then started (a start before any initialisation does not count).
    bool IsStarted() const;
    void Clear();

private:
    void Record(AttributionCall call);

    mutable std::mutex mutex_;
    std::vector<AttributionCall> calls_;
    bool initialised_ = false;
    bool started_ = false;
    JsonLinesFile file_;
};

}  // namespace platform
