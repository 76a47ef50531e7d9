#pragma once
// The platform's cloud key-value store: typed values under text keys, kept on the device and
// carried to the cloud when the store synchronises.
//
//   auto store = platform::CloudKeyValueStore::Current();
//   auto id = store->AddInitialiseFinishedHandler([](bool ok) { ... });
//   store->Initialise();
//
// Initialise and Synchronise run asynchronously and end with their events, which arrive on the
// main thread, later, never inside the call that asked; so does the event of values changed
// from outside. Values can be read and written once the store is initialised; before that a
// read finds nothing and a write is dropped (with a warning). A read of a key that holds
// nothing, or holds a value of another type, gives false, 0, 0.0 or nothing.
//
// Current() is the installed store, or else the desktop's store, which stands the cloud in a
// file of the user's data folder (local_cloud_key_value_store.h).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/errors.h"

namespace platform {

class CloudValue;
using CloudList = std::vector<CloudValue>;

// Text keys to values, ordered by key.
class CloudDictionary {
public:
    using Entry = std::pair<std::string, CloudValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    CloudDictionary() = default;
    CloudDictionary(std::initializer_list<Entry> entries);

    std::size_t Count() const;
    bool Empty() const;
    bool ContainsKey(std::string_view key) const;
    const CloudValue* Find(std::string_view key) const;
    void Set(std::string key, CloudValue value);
    bool Remove(std::string_view key);
    void Clear();

    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const CloudDictionary& other) const;

private:
    std::vector<Entry> entries_;
};

// One value of the store: nothing, bool, long (64-bit signed), double, text, list or dictionary.
class CloudValue {
public:
    enum class Kind { Null = 0, Bool = 1, Long = 2, Double = 3, String = 4, List = 5, Dictionary = 6 };

    CloudValue() = default;
    CloudValue(std::nullptr_t) {}
    CloudValue(bool value) : data_(value) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    CloudValue(T value) : data_(ToLong(value)) {}
    CloudValue(double value) : data_(value) {}
    CloudValue(float value) : data_(static_cast<double>(value)) {}
    CloudValue(std::string value) : data_(std::move(value)) {}
    CloudValue(std::string_view value) : data_(std::string(value)) {}
    CloudValue(const char* value) : data_(std::string(value ? value : "")) {}
    CloudValue(CloudList value) : data_(std::move(value)) {}
    CloudValue(CloudDictionary value) : data_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // The value when it is of that type, else null.
    const bool* AsBool() const { return std::get_if<bool>(&data_); }
    const std::int64_t* AsLong() const { return std::get_if<std::int64_t>(&data_); }
    const double* AsDouble() const { return std::get_if<double>(&data_); }
    const std::string* AsString() const { return std::get_if<std::string>(&data_); }
    const CloudList* AsList() const { return std::get_if<CloudList>(&data_); }
    const CloudDictionary* AsDictionary() const { return std::get_if<CloudDictionary>(&data_); }

    // The value as text: longs in decimal, doubles in their shortest round-trip form, bools
    // "True"/"False", texts as they are; nothing, lists and dictionaries give "".
    std::string ToText() const;

    bool operator==(const CloudValue& other) const;

private:
    template <class T>
    static std::int64_t ToLong(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) throw OverflowException("CloudValue: the number does not fit a long");
        }
        return static_cast<std::int64_t>(value);
    }

    std::variant<std::monostate, bool, std::int64_t, double, std::string, CloudList, CloudDictionary> data_;
};

// Why values changed from outside.
enum class CloudChangeReason {
    Changed = 0,     // values written elsewhere were taken
    Conflicted = 1,  // values written elsewhere lost to values written here since the last synchronisation
};

class CloudKeyValueStore {
public:
    using ResultHandler = std::function<void(bool success)>;
    using ChangedHandler = std::function<void(CloudChangeReason reason, const std::vector<std::string>& keys)>;
    using HandlerId = std::uint64_t;

    virtual ~CloudKeyValueStore() = default;

    // Starts the store; ends with the initialise-finished event. After a successful one,
    // IsInitialised answers true.
    virtual void Initialise() = 0;
    virtual bool IsInitialised() = 0;
    // Carries the values to the cloud and takes those written elsewhere; ends with the
    // synchronise-finished event (after the changed event, when values changed).
    virtual void Synchronise() = 0;

    // The stored value, or none.
    virtual std::optional<CloudValue> Get(std::string_view key) = 0;
    // Stores the value; a null value removes the key.
    virtual void Set(std::string_view key, CloudValue value) = 0;
    virtual void Remove(std::string_view key) = 0;

    // Typed access over Get and Set.
    bool HasKey(std::string_view key) { return Get(key).has_value(); }
    bool GetBool(std::string_view key);
    std::int64_t GetLong(std::string_view key);
    double GetDouble(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);
    std::optional<CloudList> GetList(std::string_view key);
    std::optional<CloudDictionary> GetDictionary(std::string_view key);
    void SetBool(std::string_view key, bool value) { Set(key, CloudValue(value)); }
    void SetLong(std::string_view key, std::int64_t value) { Set(key, CloudValue(value)); }
    void SetDouble(std::string_view key, double value) { Set(key, CloudValue(value)); }
    void SetString(std::string_view key, std::string value) { Set(key, CloudValue(std::move(value))); }
    void SetList(std::string_view key, CloudList value) { Set(key, CloudValue(std::move(value))); }
    void SetDictionary(std::string_view key, CloudDictionary value) { Set(key, CloudValue(std::move(value))); }

    // Events. A handler removed while an event is delivered is not called again; one added
    // then waits for the next event.
    HandlerId AddInitialiseFinishedHandler(ResultHandler handler);
    HandlerId AddSynchroniseFinishedHandler(ResultHandler handler);
    HandlerId AddChangedHandler(ChangedHandler handler);
    void RemoveHandler(HandlerId id);

    // The installed store, or the desktop's store (made on first use and kept).
    static std::shared_ptr<CloudKeyValueStore> Current();
    // Installs a store (nullptr: back to the desktop's); returns the previous installed one.
    static std::shared_ptr<CloudKeyValueStore> Install(std::shared_ptr<CloudKeyValueStore> store);

protected:
    // Deliver an event to the handlers registered now. Implementations call these from a later
    // frame on the main thread.
    void RaiseInitialiseFinished(bool success);
    void RaiseSynchroniseFinished(bool success);
    void RaiseChanged(CloudChangeReason reason, const std::vector<std::string>& keys);

private:
    enum class Event { Initialise, Synchronise, Changed };
    struct Registration {
        HandlerId id = 0;
        Event event = Event::Initialise;
        ResultHandler result;
        ChangedHandler changed;
    };
    std::vector<std::shared_ptr<Registration>> SnapshotOf(Event event) const;

    HandlerId nextId_ = 1;
    std::vector<std::shared_ptr<Registration>> handlers_;
};

}  // namespace platform
