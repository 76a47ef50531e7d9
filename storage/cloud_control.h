#pragma once
// The game's one adapter over the platform's cloud key-value store: starts it, reads and writes
// typed values by key, asks for synchronisation, and turns the store's completion events into
// callbacks.
//
//   CloudControl::instance()->Init([](bool ok) { ... });         // kept: gets every later
//                                                                // initialise event until replaced
//   CloudControl::instance()->Synchronise([](bool ok) { ... });  // one-shot
//
// A request whose event does not come within the time-out (setting "cloud.timeout_seconds",
// default 30 s of real time, counted from the latest request) is answered with false; an event
// that then arrives late for it is dropped, so no caller hears two different answers. A new
// request starts afresh. Outside changes of cloud values are ignored (nothing is merged).
//
// The store's events are received while the component is enabled. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton_mb.h"
#include "platform/engine/routine.h"
#include "platform/services/cloud_key_value_store.h"

class CloudControl : public SingletonMB<CloudControl> {
public:
    static constexpr const char* SETTING_TIMEOUT = "cloud.timeout_seconds";
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30.0;

    // The initialise callback; starts as (and an empty one becomes) a shared do-nothing action.
    std::function<void(bool)> onInitEnd = NoAction();
    // The synchronise callback; empty when none is held, cleared after its one call.
    std::function<void(bool)> onSynchroniseEnd;

    CloudControl() = default;

    void Init(std::function<void(bool)> onEnd);
    bool IsInitialised();

    bool GetBool(std::string_view key);
    void SetBool(std::string_view key, bool value);
    std::int64_t GetLong(std::string_view key);
    void SetLong(std::string_view key, std::int64_t value);
    double GetDouble(std::string_view key);
    void SetDouble(std::string_view key, double value);
    // Nothing for a key that holds no text.
    std::optional<std::string> GetString(std::string_view key);
    void SetString(std::string_view key, std::string value);
    std::optional<platform::CloudList> GetList(std::string_view key);
    void SetList(std::string_view key, platform::CloudList value);
    std::optional<platform::CloudDictionary> GetDictionary(std::string_view key);
    void SetDictionary(std::string_view key, platform::CloudDictionary value);
    void Remove(std::string_view key);
    // The value under the key whatever its type (nothing when none), so that a reader can tell
    // a value of the wrong type from an absent one.
    std::optional<platform::CloudValue> GetValue(std::string_view key);

    void Synchronise(std::function<void(bool)> onEnd);

    // Handlers of the store's events.
    void OnInit(bool success);
    void OnSynchronise(bool success);
    void OnChangedOrConflicted(platform::CloudChangeReason reason, const std::vector<std::string>& keys);

    // The time-out in seconds: the setting when it holds a positive number, else the default.
    static double TimeoutSeconds();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static const std::function<void(bool)>& NoAction();
    std::shared_ptr<platform::CloudKeyValueStore> Store() const;
    void StartTimeout(bool forInit);
    platform::Routine Timeout(bool forInit, float seconds);
    void OnTimeout(bool forInit);

    std::shared_ptr<platform::CloudKeyValueStore> store_;  // the store subscribed to while enabled
    std::vector<platform::CloudKeyValueStore::HandlerId> handlerIds_;

    bool initAwaiting_ = false;    // an Init waits for its event
    bool initTimedOut_ = false;    // it was answered by the time-out; late events are dropped
    bool syncAwaiting_ = false;
    bool syncTimedOut_ = false;
    platform::RoutineHandle initTimeout_;
    platform::RoutineHandle syncTimeout_;
};
