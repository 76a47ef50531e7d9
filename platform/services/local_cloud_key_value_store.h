#pragma once
// The desktop's cloud key-value store. The "cloud" is the file "cloud_store.dat" in the user's
// data folder: Initialise reads it into the device's copy, the typed sets change that copy, and
// Synchronise takes what was written to the file meanwhile by someone else, writes the copy
// back atomically and announces the outside changes. A key written here since the last
// synchronisation wins over an outside change of the same key (a conflict).
//
// File: the line "korvo-cloud 1", then the values as one dictionary in a tagged form:
//   n            nothing             t / f          true / false
//   l<digits>;   a long              d<16 hex>;     a double, by its IEEE-754 bits
//   s<len>:<bytes>  a text           L<count>:<values>   a list
//   D<count>:(<len>:<key bytes><value>)*  a dictionary, keys in order
// A file that cannot be read fails Initialise and Synchronise and is never overwritten.
//
// Each step can be scripted (tests, and trying the game's paths on the desktop): succeed,
// fail, or never end; and the delay before the event.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/services/cloud_key_value_store.h"

namespace platform {

enum class CloudStepOutcome { Succeed = 0, Fail = 1, Never = 2 };

class LocalCloudKeyValueStore final : public CloudKeyValueStore,
                                      public std::enable_shared_from_this<LocalCloudKeyValueStore> {
public:
    static constexpr const char* kFileName = "cloud_store.dat";
    static constexpr double kDefaultDelay = 0.2;

    LocalCloudKeyValueStore() = default;

    void Initialise() override;
    bool IsInitialised() override { return initialised_; }
    void Synchronise() override;

    std::optional<CloudValue> Get(std::string_view key) override;
    void Set(std::string_view key, CloudValue value) override;
    void Remove(std::string_view key) override;

    // Behaviour of the steps asked for from now on.
    void SetInitialiseOutcome(CloudStepOutcome outcome) { initialiseOutcome_ = outcome; }
    void SetSynchroniseOutcome(CloudStepOutcome outcome) { synchroniseOutcome_ = outcome; }
    void SetDelay(double seconds) { delay_ = seconds; }

    static std::filesystem::path FilePath();

    // The file's form (exposed for tests). Decode raises CorruptDataException on any damage.
    static std::string Encode(const CloudDictionary& values);
    static CloudDictionary Decode(std::string_view text);

private:
    // Reads the cloud file: an empty dictionary when there is none, none when it is damaged.
    static std::optional<CloudDictionary> ReadCloud();
    void FinishInitialise();
    void FinishSynchronise();

    CloudStepOutcome initialiseOutcome_ = CloudStepOutcome::Succeed;
    CloudStepOutcome synchroniseOutcome_ = CloudStepOutcome::Succeed;
    double delay_ = kDefaultDelay;

    bool initialised_ = false;
    CloudDictionary values_;     // the device's copy
    CloudDictionary lastCloud_;  // the cloud as read or written last
    std::set<std::string, std::less<>> written_;  // keys set or removed since then
};

}  // namespace platform
