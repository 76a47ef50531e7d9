/*
 * Redirects stored data to a temporary folder for the object's lifetime, through an environment
 * variable and the preference store.
 */
#include "app/throwaway_data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/engine/preference_store.h"

namespace korvo_app {

// The process id keeps parallel runs apart: stage-shot in process 4321 gives
// korvo-stage-shot-4321.
ThrowawayDataFolder::ThrowawayDataFolder(const char* purpose)
    : folder_(std::filesystem::temp_directory_path() /
              ("korvo-" + std::string(purpose) + "-" + std::to_string(::getpid()))) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);  // left over by an earlier run of the same id
    std::filesystem::create_directories(folder_ / "data");
    ::setenv("KORVO_DATA_DIR", (folder_ / "data").c_str(), 1);
    platform::PlayerPrefs::UseFolder(folder_ / "prefs");
}

ThrowawayDataFolder::~ThrowawayDataFolder() {
    // The store is closed before its files are deleted.
    platform::PlayerPrefs::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace korvo_app
