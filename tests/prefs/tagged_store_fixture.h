#pragma once
// The tagged store over a folder of its own, with a known per-install id; Restart makes both
// stores forget what they read and open the file again, as a new start of the game does.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

class TaggedStoreFixture : public ::testing::Test {
protected:
    explicit TaggedStoreFixture(std::string udi) : udi_(std::move(udi)) {}

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", udi_);
        EncryptedPlayerPrefs::ResetForTesting();
    }
    void TearDown() override {
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }
    void Restart() {
        platform::PlayerPrefs::UseFolder(folder.path());
        EncryptedPlayerPrefs::ResetForTesting();
    }

    testing_support::TempFolder folder;

private:
    std::string udi_;
};
