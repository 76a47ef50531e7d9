#pragma once
// A headless engine, a player store on a temporary preference file and a small puzzle database
// in a temporary data folder, loaded into the puzzle table: every stage mode has
// kStagesPerMode stages (ids 1..kStagesPerMode) whose minimum move count is
// MinMoveOf(stage id); the daily table holds one day.
//
// Every event posted on the bus lands in `events`: its name, with the parameter in brackets
// when there is one ("GetStars(5)", "ChangeBlockTheme(theme_001)").
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/services/settings.h"
#include "puzzle/table_puzzle.h"
#include "shared/korvo_enums.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/user_storage.h"
#include "support/small_puzzle_db.h"
#include "support/temp_folder.h"

namespace records_test {

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

using TempFolder = testing_support::TempFolder;

// Sets an environment variable for its lifetime, then puts the previous value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

class EventRecorder {
public:
    void OnEvent(GameEventType e) { events.push_back(std::string(Korvo::EnumName(e))); }
    void OnEventWithParam(GameEventType, const EventParam& param) { events.back() += "(" + param.ToString() + ")"; }
    // The recorded events whose text starts with the prefix.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
};

class RecordsTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kStagesPerMode = 4;
    static constexpr const char* kDbFile = "records_test.db";
    static std::int32_t MinMoveOf(std::int32_t stageId) { return 10 + stageId; }

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
        UserStorage::ResetForTesting();
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&recorder, &EventRecorder::OnEvent));
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(&recorder, &EventRecorder::OnEventWithParam));
        WriteDatabase(folder.path() / kDbFile);
        TablePuzzle::instance()->Init(kDbFile, false);
        recorder.events.clear();
    }

    void TearDown() override {
        EventBus::Clear();
        UserStorage::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    static void WriteDatabase(const std::filesystem::path& file) {
        testing_support::WriteSmallPuzzleDatabase(
            file, [](ModeType) { return kStagesPerMode; }, MinMoveOf);
    }

    platform::TestEngine engine;
    TempFolder folder;
    ScopedEnv dataDir{"KORVO_DATA_DIR", folder.path().string()};
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "Tk4Hq8Wz1Lp6Rn3Vc9Xb2Md7"};
    EventRecorder recorder;
};

}  // namespace records_test
