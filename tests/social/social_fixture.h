#pragma once
// Shared set-up of the game-service and cloud tests: a headless engine on a fake clock, a fresh
// data folder (preference store, game-services file, cloud file), fresh desktop clients, and the
// per-frame run of the platform's answer queue that the application performs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/platform_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/services/advertising_id.h"
#include "platform/services/cloud_key_value_store.h"
#include "platform/services/game_services.h"
#include "platform/services/local_cloud_key_value_store.h"
#include "platform/services/local_game_services.h"
#include "platform/services/service_callbacks.h"
#include "platform/services/settings.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"
#include "support/temp_folder.h"

namespace socialtest {

using TempFolder = testing_support::TempFolder;

// Points the user's data folder at a temporary folder for its lifetime.
class DataFolder {
public:
    DataFolder() {
        if (const char* old = std::getenv("KORVO_DATA_DIR")) old_ = old;
        ::setenv("KORVO_DATA_DIR", folder_.path().c_str(), 1);
    }
    ~DataFolder() {
        if (old_)
            ::setenv("KORVO_DATA_DIR", old_->c_str(), 1);
        else
            ::unsetenv("KORVO_DATA_DIR");
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::optional<std::string> old_;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(data.path() / "prefs");
        EncryptedPlayerPrefs::ResetForTesting();
        Korvo::PlatformUtil::ResetForTesting();
        platform::AdvertisingId::ResetBackend();
        platform::ServiceCallbacks::Clear();
        platform::GameServicesScreens::ResetForTesting();
        games = std::make_shared<platform::LocalGameServices>();
        previousGames_ = platform::GameServicesClient::Install(games);
        cloud = std::make_shared<platform::LocalCloudKeyValueStore>();
        previousCloud_ = platform::CloudKeyValueStore::Install(cloud);
    }

    void TearDown() override {
        platform::Engine::Reset();  // components die (and unhook) while the clients are still installed
        platform::GameServicesClient::Install(std::move(previousGames_));
        platform::CloudKeyValueStore::Install(std::move(previousCloud_));
        PlayerStoreGameServices::Install(nullptr);
        platform::GameServicesScreens::ResetForTesting();
        platform::ServiceCallbacks::Clear();
        Korvo::PlatformUtil::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    // Frames of 1/60 s, or one frame of `seconds`.
    void Frames(int n = 1) { engine.Steps(n); }
    void Wait(double seconds) { engine.Step(seconds); }

    DataFolder data;
    platform::TestEngine engine;
    platform::ScopedHook answers{platform::FrameHook::PollInput, [] { platform::ServiceCallbacks::RunPending(); },
                                 "ServiceCallbacks"};
    std::shared_ptr<platform::LocalGameServices> games;
    std::shared_ptr<platform::LocalCloudKeyValueStore> cloud;

private:
    std::shared_ptr<platform::GameServicesClient> previousGames_;
    std::shared_ptr<platform::CloudKeyValueStore> previousCloud_;
};

}  // namespace socialtest
