#include "platform/services/cloud_key_value_store.h"

#include <algorithm>

#include "platform/runtime/number_text.h"
#include "platform/services/local_cloud_key_value_store.h"

namespace platform {

// ---- CloudDictionary ------------------------------------------------------------------------

namespace {
template <class Entries>
auto LowerBound(Entries& entries, std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const auto& entry, std::string_view k) { return entry.first < k; });
}
}  // namespace

CloudDictionary::CloudDictionary(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

std::size_t CloudDictionary::Count() const { return entries_.size(); }
bool CloudDictionary::Empty() const { return entries_.empty(); }
bool CloudDictionary::ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
void CloudDictionary::Clear() { entries_.clear(); }
CloudDictionary::const_iterator CloudDictionary::begin() const { return entries_.begin(); }
CloudDictionary::const_iterator CloudDictionary::end() const { return entries_.end(); }

const CloudValue* CloudDictionary::Find(std::string_view key) const {
    auto it = LowerBound(entries_, key);
    return (it != entries_.end() && it->first == key) ? &it->second : nullptr;
}

void CloudDictionary::Set(std::string key, CloudValue value) {
    auto it = LowerBound(entries_, key);
    if (it != entries_.end() && it->first == key)
        it->second = std::move(value);
    else
        entries_.insert(it, Entry{std::move(key), std::move(value)});
}

bool CloudDictionary::Remove(std::string_view key) {
    auto it = LowerBound(entries_, key);
    if (it == entries_.end() || it->first != key) return false;
    entries_.erase(it);
    return true;
}

bool CloudDictionary::operator==(const CloudDictionary& other) const { return entries_ == other.entries_; }

// ---- CloudValue -----------------------------------------------------------------------------

std::string CloudValue::ToText() const {
    switch (kind()) {
        case Kind::Bool: return *AsBool() ? "True" : "False";
        case Kind::Long: return platform::ToText(*AsLong());
        case Kind::Double: return platform::ToText(*AsDouble());
        case Kind::String: return *AsString();
        default: return {};
    }
}

bool CloudValue::operator==(const CloudValue& other) const {
    // Doubles compare by value, except that NaN equals NaN, so that a stored NaN reads back equal.
    if (kind() == Kind::Double && other.kind() == Kind::Double) {
        const double a = *AsDouble(), b = *other.AsDouble();
        return a == b || (a != a && b != b);
    }
    return data_ == other.data_;
}

// ---- CloudKeyValueStore ---------------------------------------------------------------------

bool CloudKeyValueStore::GetBool(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    return v && v->AsBool() ? *v->AsBool() : false;
}

std::int64_t CloudKeyValueStore::GetLong(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    return v && v->AsLong() ? *v->AsLong() : 0;
}

double CloudKeyValueStore::GetDouble(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    return v && v->AsDouble() ? *v->AsDouble() : 0.0;
}

std::optional<std::string> CloudKeyValueStore::GetString(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    if (v && v->AsString()) return *v->AsString();
    return std::nullopt;
}

std::optional<CloudList> CloudKeyValueStore::GetList(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    if (v && v->AsList()) return *v->AsList();
    return std::nullopt;
}

std::optional<CloudDictionary> CloudKeyValueStore::GetDictionary(std::string_view key) {
    std::optional<CloudValue> v = Get(key);
    if (v && v->AsDictionary()) return *v->AsDictionary();
    return std::nullopt;
}

CloudKeyValueStore::HandlerId CloudKeyValueStore::AddInitialiseFinishedHandler(ResultHandler handler) {
    if (!handler) throw ArgumentNullException("CloudKeyValueStore: the handler is empty");
    auto r = std::make_shared<Registration>();
    r->id = nextId_++;
    r->event = Event::Initialise;
    r->result = std::move(handler);
    handlers_.push_back(r);
    return r->id;
}

CloudKeyValueStore::HandlerId CloudKeyValueStore::AddSynchroniseFinishedHandler(ResultHandler handler) {
    if (!handler) throw ArgumentNullException("CloudKeyValueStore: the handler is empty");
    auto r = std::make_shared<Registration>();
    r->id = nextId_++;
    r->event = Event::Synchronise;
    r->result = std::move(handler);
    handlers_.push_back(r);
    return r->id;
}

CloudKeyValueStore::HandlerId CloudKeyValueStore::AddChangedHandler(ChangedHandler handler) {
    if (!handler) throw ArgumentNullException("CloudKeyValueStore: the handler is empty");
    auto r = std::make_shared<Registration>();
    r->id = nextId_++;
    r->event = Event::Changed;
    r->changed = std::move(handler);
    handlers_.push_back(r);
    return r->id;
}

void CloudKeyValueStore::RemoveHandler(HandlerId id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->id = 0;  // a delivery under way skips it
            handlers_.erase(it);
            return;
        }
    }
}

std::vector<std::shared_ptr<CloudKeyValueStore::Registration>> CloudKeyValueStore::SnapshotOf(Event event) const {
    std::vector<std::shared_ptr<Registration>> out;
    for (const auto& r : handlers_)
        if (r->event == event) out.push_back(r);
    return out;
}

void CloudKeyValueStore::RaiseInitialiseFinished(bool success) {
    for (const auto& r : SnapshotOf(Event::Initialise))
        if (r->id != 0) r->result(success);
}

void CloudKeyValueStore::RaiseSynchroniseFinished(bool success) {
    for (const auto& r : SnapshotOf(Event::Synchronise))
        if (r->id != 0) r->result(success);
}

void CloudKeyValueStore::RaiseChanged(CloudChangeReason reason, const std::vector<std::string>& keys) {
    for (const auto& r : SnapshotOf(Event::Changed))
        if (r->id != 0) r->changed(reason, keys);
}

namespace {
std::shared_ptr<CloudKeyValueStore>& InstalledStore() {
    static std::shared_ptr<CloudKeyValueStore> installed;
    return installed;
}
}  // namespace

std::shared_ptr<CloudKeyValueStore> CloudKeyValueStore::Current() {
    if (InstalledStore()) return InstalledStore();
    static const std::shared_ptr<CloudKeyValueStore> desktop = std::make_shared<LocalCloudKeyValueStore>();
    return desktop;
}

std::shared_ptr<CloudKeyValueStore> CloudKeyValueStore::Install(std::shared_ptr<CloudKeyValueStore> store) {
    std::shared_ptr<CloudKeyValueStore> previous = std::move(InstalledStore());
    InstalledStore() = std::move(store);
    return previous;
}

}  // namespace platform
