// The game-event tracker on the real event bus, and the attribution start-up.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_fixture.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/singleton_reset.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"
#include "play/global_data.h"
#include "support/temp_folder.h"
#include "services/analytic_control.h"
#include "services/apps_flyer_control.h"
#include "services/flurry_control.h"
#include "shared/korvo_enums.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/user_storage.h"

namespace analytics_test {
namespace {

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

class GameEventTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Korvo::ResetAllSingletonsForTests();
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
        UserStorage::ResetForTesting();
        GlobalData::ResetForTesting();
        Korvo::AnalyticControl::Init({{Korvo::FlurryImpl::OPTION_API_KEY, "ABCDEFGHIJ0123456789"}});
        clients.analytics->Clear();
        tracker = FlurryControl::instance();
        tracker->Init();
    }
    void TearDown() override {
        EventBus::Clear();
        GlobalData::ResetForTesting();
        UserStorage::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        Korvo::ResetAllSingletonsForTests();
    }

    // One stage start of the mode and stage.
    void Start(ModeType mode, int stage) {
        GlobalData::SetCurStageType(mode);
        GlobalData::SetCurStageID(stage);
        EventBus::Dispatch(GameEventType::CreatePuzzle);
    }

    platform::TestEngine engine;
    testing_support::TempFolder folder;
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "Tk4Hq8Wz1Lp6Rn3Vc9Xb2Md7"};
    AnalyticsClients clients;
    FlurryControl* tracker = nullptr;
};

TEST_F(GameEventTrackingTest, EachGameEventReachesTheClientWithItsNameAndParameters) {
    struct Case {
        const char* label;
        GameEventType event;
        EventParam param;
        Lines sent;
    };
    const std::vector<Case> cases = {
        {"shop", GameEventType::OpenShop, {}, {"event OPEN_SHOP {}"}},
        {"pause", GameEventType::OpenPause, {}, {"event CLICK_PAUSE {}"}},
        {"options screen", GameEventType::ChangeScene, SceneType::Option, {"event OPEN_SETTING {}"}},
        {"options screen by number", GameEventType::ChangeScene, 4, {"event OPEN_SETTING {}"}},
        {"in-play button", GameEventType::ClickIngameButton, "UnDo", {"event CLICK_BUTTONS {name=UnDo}"}},
        {"retry button", GameEventType::ClickIngameButton, "Retry", {"event CLICK_BUTTONS {name=Retry}"}},
        {"ad offer", GameEventType::CLICK_AD, "clear_Hint", {"event CLICK_AD {name=clear_Hint}"}},
        {"ad reward", GameEventType::AD_END, "StarReward", {"event AD_END {name=StarReward}"}},
        {"shop with a parameter", GameEventType::OpenShop, "ignored", {"event OPEN_SHOP {}"}},
        // Nothing for the other screens, the other events, or a text event without its text.
        {"title screen", GameEventType::ChangeScene, SceneType::title, {}},
        {"game screen", GameEventType::ChangeScene, SceneType::Game, {}},
        {"daily screen", GameEventType::ChangeScene, SceneType::DailyPuzzle, {}},
        {"scene without parameter", GameEventType::ChangeScene, {}, {}},
        {"button without parameter", GameEventType::ClickIngameButton, {}, {}},
        {"clear", GameEventType::ClearLevel, {}, {}},
        {"popup", GameEventType::OpenPanel, Korvo::PopupType::shop, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.param.HasValue())
            EventBus::Dispatch(c.event, c.param);
        else
            EventBus::Dispatch(c.event);
        EXPECT_EQ(clients.TakeSent(), c.sent);
    }
}

TEST_F(GameEventTrackingTest, AStageStartSendsPlayGameAndEveryFifthAlsoStartStage) {
    for (int i = 0; i < 5; ++i) Start(ModeType::beginner, 6);
    EXPECT_EQ(clients.TakeSent(), (Lines{
                                      "event PLAY_GAME {level=beginner, stage=6}",
                                      "event PLAY_GAME {level=beginner, stage=6}",
                                      "event PLAY_GAME {level=beginner, stage=6}",
                                      "event PLAY_GAME {level=beginner, stage=6}",
                                      "event PLAY_GAME {level=beginner, stage=6}",
                                      "event START_STAGE {level=beginner, stage=6}",
                                  }));
    EXPECT_EQ(tracker->playCount, 0);

    // Beginner stages 1 to 5 send it every time; three starts elsewhere do not carry over.
    Start(ModeType::beginner, 3);
    Start(ModeType::paris, 12);
    Start(ModeType::hard_001, 1);
    Start(ModeType::master, 5);
    EXPECT_EQ(tracker->playCount, 3);
    Start(ModeType::beginner, 2);
    EXPECT_EQ(tracker->playCount, 0);
    EXPECT_EQ(clients.TakeSent(), (Lines{
                                      "event PLAY_GAME {level=beginner, stage=3}",
                                      "event START_STAGE {level=beginner, stage=3}",
                                      "event PLAY_GAME {level=paris, stage=12}",
                                      "event PLAY_GAME {level=hard_001, stage=1}",
                                      "event PLAY_GAME {level=master, stage=5}",
                                      "event PLAY_GAME {level=beginner, stage=2}",
                                      "event START_STAGE {level=beginner, stage=2}",
                                  }));
}

TEST_F(GameEventTrackingTest, TheBasePlayCountIsOneOnlyForBeginnerStagesOneToFive) {
    struct Case {
        ModeType mode;
        int stage;
        int expected;
    };
    for (const Case c : {Case{ModeType::beginner, 0, 5}, Case{ModeType::beginner, 1, 1}, Case{ModeType::beginner, 5, 1},
                         Case{ModeType::beginner, 6, 5}, Case{ModeType::advanced, 1, 5}, Case{ModeType::daily, 1, 5}}) {
        SCOPED_TRACE(std::string(Korvo::EnumName(c.mode)) + " " + std::to_string(c.stage));
        GlobalData::SetCurStageType(c.mode);
        GlobalData::SetCurStageID(c.stage);
        EXPECT_EQ(tracker->GetBasePlayCount(), c.expected);
    }
}

TEST_F(GameEventTrackingTest, ADailyPuzzleStartReportsTheStoredDailyIndexAndDay) {
    UserStorage::SetCurDailyIndex(4);
    UserStorage::SetCurDailyDay(17);
    Start(ModeType::daily, 99);  // the stage id is not what is reported
    EXPECT_EQ(clients.TakeSent(), (Lines{"event PLAY_GAME {level=daily, stage=4, day=17}"}));
}

TEST_F(GameEventTrackingTest, InitAgainKeepsOneSubscriptionAndTheCountLivesInTheTracker) {
    tracker->Init();
    FlurryControl::instance()->Init();
    EventBus::Dispatch(GameEventType::OpenShop);
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam("title"));
    EXPECT_EQ(clients.TakeSent(), (Lines{"event OPEN_SHOP {}", "event CLICK_AD {name=title}"}));
    EXPECT_EQ(FlurryControl::instance(), tracker);
}

TEST_F(GameEventTrackingTest, AParameterOfTheWrongKindIsThePostersFault) {
    EXPECT_THROW(EventBus::Dispatch(GameEventType::ClickIngameButton, EventParam(3)), platform::InvalidCastException);
    EXPECT_THROW(EventBus::Dispatch(GameEventType::ChangeScene, EventParam("Option")), platform::InvalidCastException);
    EXPECT_TRUE(clients.Sent().empty());
}

TEST_F(GameEventTrackingTest, LogEventSendsThroughTheFacade) {
    tracker->LogEvent("A");
    tracker->LogEvent("B", {{"name", "x"}});
    EXPECT_EQ(clients.TakeSent(), (Lines{"event A {}", "event B {name=x}"}));
}

// ---- attribution -----------------------------------------------------------------------------

class AttributionTest : public ::testing::Test {
protected:
    AttributionTest() { Korvo::ResetAllSingletonsForTests(); }
    ~AttributionTest() override { Korvo::ResetAllSingletonsForTests(); }

    platform::TestEngine engine;
    AnalyticsClients clients;
};

TEST_F(AttributionTest, InitInitialisesWithTheKeysFromTheSettingsThenStarts) {
    platform::ScopedSettingOverride devKey{AppsFlyerControl::SETTING_DEV_KEY, "abcdefghij0123456789XY"};
    platform::ScopedSettingOverride appId{AppsFlyerControl::SETTING_APP_ID, "com.example.game"};
    platform::LogCapture log;
    AppsFlyerControl* control = AppsFlyerControl::instance();
    EXPECT_EQ(control->DEV_KEY, "abcdefghij0123456789XY");
    EXPECT_EQ(control->APP_ID, "com.example.game");
    control->Init();

    using Kind = platform::AttributionCall::Kind;
    EXPECT_EQ(clients.attribution->Calls(), (std::vector<platform::AttributionCall>{
                                                {Kind::InitSDK, "abcdefghij0123456789XY", "com.example.game"},
                                                {Kind::StartSDK, "", ""},
                                            }));
    EXPECT_TRUE(clients.attribution->IsStarted());
    EXPECT_FALSE(log.Contains("abcdefghij0123456789XY"));
}

TEST_F(AttributionTest, TheShippedSettingsHoldADeveloperKeyOfTwentyTwoLettersAndDigits) {
    AppsFlyerControl* control = AppsFlyerControl::instance();
    EXPECT_EQ(control->DEV_KEY.size(), 22u);
    EXPECT_EQ(control->DEV_KEY_TEST.size(), 22u);
    for (const std::string& key : {control->DEV_KEY, control->DEV_KEY_TEST})
        for (const char c : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << key;
    EXPECT_FALSE(control->APP_ID.empty());
    EXPECT_FALSE(control->APP_ID_TEST.empty());
}

TEST_F(AttributionTest, AMissingKeyLeavesTheClientAloneWithAWarning) {
    platform::ScopedSettingOverride devKey{AppsFlyerControl::SETTING_DEV_KEY, std::nullopt};
    platform::LogCapture log;
    AppsFlyerControl::instance()->Init();
    EXPECT_TRUE(clients.attribution->Calls().empty());
    EXPECT_TRUE(log.Contains("attribution not started", platform::LogLevel::Warning));
}

}  // namespace
}  // namespace analytics_test
