#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end;
// optionally made the persistent-data folder for the test's lifetime.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include "support/temp_folder.h"

namespace crypto_test {

class EnvOverride {
public:
    EnvOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

using TempFolder = testing_support::TempFolder;

// The temporary folder as the persistent-data folder.
class TempDataFolder : public TempFolder {
public:
    TempDataFolder() : env_("KORVO_DATA_DIR", path().string()) {}

private:
    EnvOverride env_;
};

}  // namespace crypto_test
