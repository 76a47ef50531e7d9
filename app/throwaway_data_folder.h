#pragma once
// A data folder of its own for a run that must leave the player's saved game alone (the
// pictures of --offscreen --stage and --screen): the copied puzzles and the stored values go to
// a temporary folder, removed again when the object goes. Only one at a time.
#include <filesystem>

namespace korvo_app {

class ThrowawayDataFolder {
public:
    // Points the persistent-data folder and the preference store at a fresh temporary folder.
    explicit ThrowawayDataFolder(const char* purpose);
    // Closes the preference store and removes the folder.
    ~ThrowawayDataFolder();
    ThrowawayDataFolder(const ThrowawayDataFolder&) = delete;
    ThrowawayDataFolder& operator=(const ThrowawayDataFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace korvo_app
