#include "storage/cloud_control.h"

#include <cmath>

#include "foundation/log_wrapper.h"
#include "platform/engine/log.h"
#include "platform/runtime/number_text.h"
#include "platform/services/settings.h"

const std::function<void(bool)>& CloudControl::NoAction() {
    static const std::function<void(bool)> nothing = [](bool) {};
    return nothing;
}

double CloudControl::TimeoutSeconds() {
    const std::string text = platform::Settings::Get(SETTING_TIMEOUT, "");
    if (text.empty()) return DEFAULT_TIMEOUT_SECONDS;
    double seconds = 0;
    if (platform::TryParseDouble(text, seconds) && std::isfinite(seconds) && seconds > 0) return seconds;
    platform::Log::Warning(std::string("[CloudControl] TimeoutSeconds:: the setting ") + SETTING_TIMEOUT +
                           " is not a positive number; the default is used");
    return DEFAULT_TIMEOUT_SECONDS;
}

std::shared_ptr<platform::CloudKeyValueStore> CloudControl::Store() const {
    return store_ ? store_ : platform::CloudKeyValueStore::Current();
}

void CloudControl::OnEnable() {
    store_ = platform::CloudKeyValueStore::Current();
    handlerIds_.push_back(store_->AddInitialiseFinishedHandler([this](bool ok) { OnInit(ok); }));
    handlerIds_.push_back(store_->AddSynchroniseFinishedHandler([this](bool ok) { OnSynchronise(ok); }));
    handlerIds_.push_back(store_->AddChangedHandler(
        [this](platform::CloudChangeReason reason, const std::vector<std::string>& keys) {
            OnChangedOrConflicted(reason, keys);
        }));
    // Routines stop while the node is inactive: a request still waiting gets a fresh time-out.
    if (initAwaiting_ && !initTimeout_.IsRunning()) StartTimeout(true);
    if (syncAwaiting_ && !syncTimeout_.IsRunning()) StartTimeout(false);
}

void CloudControl::OnDisable() {
    if (store_)
        for (auto id : handlerIds_) store_->RemoveHandler(id);
    handlerIds_.clear();
    store_.reset();
}

void CloudControl::Init(std::function<void(bool)> onEnd) {
    LogWrapper::Log("[CloudControl] Init");
    onInitEnd = onEnd ? std::move(onEnd) : NoAction();
    initAwaiting_ = true;
    initTimedOut_ = false;
    StartTimeout(true);
    Store()->Initialise();
}

bool CloudControl::IsInitialised() { return Store()->IsInitialised(); }

bool CloudControl::GetBool(std::string_view key) { return Store()->GetBool(key); }
void CloudControl::SetBool(std::string_view key, bool value) { Store()->SetBool(key, value); }
std::int64_t CloudControl::GetLong(std::string_view key) { return Store()->GetLong(key); }
void CloudControl::SetLong(std::string_view key, std::int64_t value) { Store()->SetLong(key, value); }
double CloudControl::GetDouble(std::string_view key) { return Store()->GetDouble(key); }
void CloudControl::SetDouble(std::string_view key, double value) { Store()->SetDouble(key, value); }
std::optional<std::string> CloudControl::GetString(std::string_view key) { return Store()->GetString(key); }
void CloudControl::SetString(std::string_view key, std::string value) { Store()->SetString(key, std::move(value)); }
std::optional<platform::CloudList> CloudControl::GetList(std::string_view key) { return Store()->GetList(key); }
void CloudControl::SetList(std::string_view key, platform::CloudList value) { Store()->SetList(key, std::move(value)); }
std::optional<platform::CloudDictionary> CloudControl::GetDictionary(std::string_view key) {
    return Store()->GetDictionary(key);
}
void CloudControl::SetDictionary(std::string_view key, platform::CloudDictionary value) {
    Store()->SetDictionary(key, std::move(value));
}
void CloudControl::Remove(std::string_view key) { Store()->Remove(key); }
std::optional<platform::CloudValue> CloudControl::GetValue(std::string_view key) { return Store()->Get(key); }

void CloudControl::Synchronise(std::function<void(bool)> onEnd) {
    onSynchroniseEnd = std::move(onEnd);
    syncAwaiting_ = true;
    syncTimedOut_ = false;
    StartTimeout(false);
    Store()->Synchronise();
}

void CloudControl::OnInit(bool success) {
    if (initTimedOut_) return;  // its caller already heard false
    initAwaiting_ = false;
    initTimeout_.Stop();
    auto callback = onInitEnd;  // kept: it may be replaced while it runs
    callback(success);
}

void CloudControl::OnSynchronise(bool success) {
    if (syncTimedOut_) return;
    syncAwaiting_ = false;
    syncTimeout_.Stop();
    if (!onSynchroniseEnd) return;
    auto callback = std::move(onSynchroniseEnd);
    onSynchroniseEnd = nullptr;
    callback(success);
}

void CloudControl::OnChangedOrConflicted(platform::CloudChangeReason, const std::vector<std::string>&) {
    // Outside changes and conflicts are ignored: a copy is always whole and one-way.
}

void CloudControl::StartTimeout(bool forInit) {
    platform::RoutineHandle& handle = forInit ? initTimeout_ : syncTimeout_;
    handle.Stop();
    handle = platform::RoutineHandle();
    if (!node() || !node()->ActiveInHierarchy()) return;  // restarted when enabled again
    handle = StartRoutine(Timeout(forInit, static_cast<float>(TimeoutSeconds())),
                          forInit ? "CloudInitTimeout" : "CloudSynchroniseTimeout");
}

platform::Routine CloudControl::Timeout(bool forInit, float seconds) {
    co_await platform::WaitForRealSeconds(seconds);
    OnTimeout(forInit);
}

void CloudControl::OnTimeout(bool forInit) {
    if (forInit) {
        if (!initAwaiting_) return;
        initAwaiting_ = false;
        initTimedOut_ = true;
        platform::Log::Warning("[CloudControl] Init:: the cloud store did not answer in time");
        auto callback = onInitEnd;
        callback(false);
    } else {
        if (!syncAwaiting_) return;
        syncAwaiting_ = false;
        syncTimedOut_ = true;
        platform::Log::Warning("[CloudControl] Synchronise:: the cloud store did not answer in time");
        if (!onSynchroniseEnd) return;
        auto callback = std::move(onSynchroniseEnd);
        onSynchroniseEnd = nullptr;
        callback(false);
    }
}
