#pragma once
// The player store on a temporary preference file, a fixed game clock, a fixed device locale
// and fakes of everything it reaches through storage/store_seams.h. Every event the store
// posts and every call into a fake lands, in order, in one log:
//   "ChangeHintCount", "GetStars(50)", "ChangeStageType(newYork)",
//   "OnChangePlayer", "SetScore(total_stars,50)", "Volume(BGM,0)", "SetLanguage(ko)".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/platform_util.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/number_text.h"
#include "platform/services/device_locale.h"
#include "platform/services/settings.h"
#include "support/temp_folder.h"
#include "shared/korvo_enums.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"

namespace user_storage_test {

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

// Stands in for the game manager, the stage table, the game services, the audio and the
// localization, writing every call into the shared log.
class FakeGame final : public PlayerStoreGameManager,
                       public PlayerStoreStageTable,
                       public PlayerStoreGameServices,
                       public PlayerStoreAudio,
                       public PlayerStoreLocalization {
public:
    explicit FakeGame(std::vector<std::string>& log) : log_(log) {}

    void OnChangePlayer() override { log_.push_back("OnChangePlayer"); }
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() override { return subscriptionIds; }

    std::int32_t GetTotalMyStarNum(ModeType mode) override {
        askedModes.push_back(mode);
        const auto found = stars.find(mode);
        return found == stars.end() ? 0 : found->second;
    }
    std::int32_t GetTotalMyPerfectCount() override { return perfectCount; }

    void SetScore(std::string_view leaderboardId, std::int64_t score) override {
        log_.push_back("SetScore(" + std::string(leaderboardId) + "," + std::to_string(score) + ")");
    }
    void SetCategoryVolume(std::string_view category, float volume) override {
        log_.push_back("Volume(" + std::string(category) + "," + platform::ToText(volume) + ")");
    }
    std::vector<std::string> KnownLanguages() override { return languages; }
    void SetCurrentLanguage(const std::string& code) override { log_.push_back("SetLanguage(" + code + ")"); }

    std::vector<std::int32_t> subscriptionIds;
    std::map<ModeType, std::int32_t> stars;
    std::int32_t perfectCount = 0;
    std::vector<ModeType> askedModes;
    std::vector<std::string> languages{"en", "de", "ko", "zh_Hant"};

private:
    std::vector<std::string>& log_;
};

// Hears every post of the game events: the name, and the parameter in brackets when there is one.
class BusRecorder {
public:
    explicit BusRecorder(std::vector<std::string>& log) : log_(log) {}
    void OnEvent(GameEventType e) {
        log_.push_back(std::string(Korvo::EnumName(e)));
        if (spy) spy(e);
    }
    void OnEventWithParam(GameEventType, const EventParam& param) { log_.back() += "(" + param.ToString() + ")"; }

    std::function<void(GameEventType)> spy;  // runs inside the dispatch

private:
    std::vector<std::string>& log_;
};

class UserStorageTest : public ::testing::Test {
protected:
    static constexpr const char* kUdi = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", kUdi);
        EncryptedPlayerPrefs::ResetForTesting();
        UserStorage::ResetForTesting();
        platform::DeviceLocale::SetSourceForTesting([] { return platform::DeviceLocaleInfo{"de", "DE"}; },
                                                    [] { return std::string("Europe/Berlin"); });
        Korvo::PlatformUtil::ResetForTesting();
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(&recorder, &BusRecorder::OnEvent));
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(&recorder, &BusRecorder::OnEventWithParam));
    }

    void TearDown() override {
        EventBus::Clear();
        UserStorage::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        platform::DeviceLocale::ResetSource();
        Korvo::PlatformUtil::ResetForTesting();
    }

    // Closes and reopens the preference file, forgetting everything read so far.
    void ReopenStore() {
        platform::PlayerPrefs::UseFolder(folder.path());
        EncryptedPlayerPrefs::ResetForTesting();
    }

    // Empties the store and the log.
    void Fresh() {
        UserStorage::Clear();
        log.clear();
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    platform::TestEngine engine;
    testing_support::TempFolder folder;
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "Tk4Hq8Wz1Lp6Rn3Vc9Xb2Md7"};
    // The game clock: 2026-03-05 15:04:05 local, a zone at UTC.
    std::shared_ptr<platform::FakeDeviceClock> clock = std::make_shared<platform::FakeDeviceClock>(
        platform::DateTime(2026, 3, 5, 15, 4, 5, platform::DateTimeKind::Utc));
    platform::ScopedDeviceClock clockGuard{clock};

    std::vector<std::string> log;
    BusRecorder recorder{log};
    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>(log);
    ScopedStoreSeam<PlayerStoreGameManager> managerSeam{game};
    ScopedStoreSeam<PlayerStoreStageTable> tableSeam{game};
    ScopedStoreSeam<PlayerStoreGameServices> servicesSeam{game};
    ScopedStoreSeam<PlayerStoreAudio> audioSeam{game};
    ScopedStoreSeam<PlayerStoreLocalization> localizationSeam{game};
};

using Log = std::vector<std::string>;

}  // namespace user_storage_test
