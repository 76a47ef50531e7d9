// The cloud save and load as the player drives them from the cloud popup: the network and
// sign-in check, the start of the cloud store, the confirmations with both sides' numbers, the
// in-progress popups and the notices, a refused copy, and the store's time-out.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "game_manager_fixture.h"
#include "platform/services/game_services.h"
#include "platform/services/local_cloud_key_value_store.h"
#include "platform/services/local_game_services.h"
#include "platform/services/settings.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "screens/cloud_save_popups.h"
#include "screens/panel_notices.h"
#include "services/game_service_mgr.h"
#include "shared/constants.h"
#include "storage/cloud_control.h"

namespace app_test {
namespace {

using C = Korvo::Constants;

// Runs the save and load flows from the choice popup against local versions of the cloud store and
// the game services, which the fixture installs for its lifetime. StartSignedIn builds the scene,
// signs in and leaves the choice popup open; tests then invoke button handlers, advance the engine
// and compare notices, confirmation numbers and UserStorage. The store's start and synchronisation
// can be told to succeed, fail or never answer, and the parameterised fixture further down uses
// the last of these to reach the time-out.
class CloudSaveTest : public GameManagerTest {
protected:
    // Member initialisers run before this body, so cloud and games already exist although they are
    // declared further down. Installing here puts them in place before any test builds its scene.
    CloudSaveTest() {
        previousCloud_ = platform::CloudKeyValueStore::Install(cloud);
        previousGames_ = platform::GameServicesClient::Install(games);
    }
    // Runs after the test body and TearDown, so the local services stay installed throughout. The
    // stored pointers have kept the previous ones alive until they are put back.
    ~CloudSaveTest() override {
        platform::CloudKeyValueStore::Install(previousCloud_);
        platform::GameServicesClient::Install(previousGames_);
    }

    // The main scene started, the player signed in to the game service.
    void StartSignedIn() {
        BuildScene();
        // The component is added before Init so that it is already there when the game manager
        // initialises.
        gm->node()->AddComponent<GameServiceMgr>();
        gm->Init();
        bool signedIn = false;
        // The callback writes to a local variable by reference, so its answer has to arrive during
        // the run below, before this function returns.
        games->Authenticate([&](bool ok) { signedIn = ok; });
        RunFor(1.0);
        ASSERT_TRUE(signedIn);
        ASSERT_TRUE(gm->IsSocialLoggedIn());
        choice = dynamic_cast<PanelSelectSaveLoad*>(gm->OpenPopup(PopupType::selectSaveLoad));
        ASSERT_NE(choice, nullptr);
        RunFor(0.5);
    }

    // The placeholder makes a missing notice fail as a readable text difference instead of a null
    // access.
    std::string NoticeText() {
        auto* notice = dynamic_cast<PanelNotice*>(gm->GetOpeningPopup(PopupType::notice));
        return notice ? notice->lblMsg->Text() : "(no notice)";
    }
    static std::string Text(const char* key) { return platform::ui::Localization::Get(key); }
    void CloseNotice() { gm->ClosePopupWithoutTween(PopupType::notice); }

    // Null when no popup of that type is open or when it has another class; callers assert before
    // touching its buttons.
    template <class P>
    P* Confirm(PopupType type) {
        return dynamic_cast<P*>(gm->GetOpeningPopup(type));
    }
    // Gives old,new pairs in the order hints, stars, coins, such as "0,4 0,9 0,-12". Old is the
    // side about to be overwritten: the cloud for a save, this device for a load.
    static std::string Numbers(const PanelWarningData& p) {
        return p.lblOldHint->Text() + "," + p.lblNewHint->Text() + " " + p.lblOldStars->Text() + "," +
               p.lblNewStars->Text() + " " + p.lblOldCoins->Text() + "," + p.lblNewCoins->Text();
    }

    // Save through the popup up to its notice.
    void SaveThroughThePopup() {
        // Needs the choice popup open. The first wait covers the start of the store, the second
        // the delay and the writing, and the notice is closed so that the next one read is a new
        // one.
        choice->btnSave->onClick.Invoke();
        RunFor(1.0);
        auto* confirm = Confirm<PanelWarningDataSave>(PopupType::warningDataSave);
        ASSERT_NE(confirm, nullptr);
        confirm->btnOk->onClick.Invoke();
        RunFor(1.0);
        ASSERT_EQ(NoticeText(), Text("VK_UI_0075"));
        CloseNotice();
    }

    std::shared_ptr<platform::LocalCloudKeyValueStore> cloud = std::make_shared<platform::LocalCloudKeyValueStore>();
    std::shared_ptr<platform::LocalGameServices> games = std::make_shared<platform::LocalGameServices>();
    // Not owned: the game manager opens the popup, and this stays null until StartSignedIn or the
    // test itself sets it.
    PanelSelectSaveLoad* choice = nullptr;

private:
    std::shared_ptr<platform::CloudKeyValueStore> previousCloud_;
    std::shared_ptr<platform::GameServicesClient> previousGames_;
};

TEST_F(CloudSaveTest, ASaveAndALoadGoThroughTheirConfirmationsAndBringTheProgressBack) {
    StartSignedIn();
    UserStorage::SetHint(4);
    UserStorage::SetCoin(-12);  // keeps its sign
    UserStorage::SetTotalStar(9);
    UserStorage::SetMyPlayers({0, 3});
    TableStage::instance()->SetStageClear(ModeType::beginner, 1, 3, 7, GameClearResult::perfect);
    // The raw records of stages 1 and 2 are kept so that the load can be checked for an exact
    // restoration.
    const std::string record = UserStorage::GetString("0_1"), next = UserStorage::GetString("0_2");
    ASSERT_FALSE(next.empty()) << "the clear unlocked stage 2";

    choice->btnSave->onClick.Invoke();
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::loadingSave));
    auto* save = Confirm<PanelWarningDataSave>(PopupType::warningDataSave);
    ASSERT_NE(save, nullptr);
    // The star total is read back instead of expecting the 9 set above, because the stage clear
    // came after it and may have changed the total.
    EXPECT_EQ(Numbers(*save), "0,4 0," + std::to_string(UserStorage::TotalStar()) + " 0,-12") << "an empty cloud, then this device";
    save->btnOk->onClick.Invoke();
    EXPECT_FALSE(IsOpen(PopupType::warningDataSave)) << "closed before its answer runs";
    EXPECT_TRUE(IsOpen(PopupType::loadingSave));
    engine.Step(2.0);  // a long stalled frame passes the delay at once
    RunFor(0.5);
    EXPECT_FALSE(IsOpen(PopupType::loadingSave));
    EXPECT_EQ(NoticeText(), Text("VK_UI_0075"));
    EXPECT_TRUE(IsOpen(PopupType::selectSaveLoad)) << "the choice stays under the flow";
    CloseNotice();
    // Taken before the next clear, so it is the total that the cloud's copy holds.
    const std::int32_t stars = UserStorage::TotalStar();

    // The progress moves on, then the cloud's copy is loaded back.
    UserStorage::SetHint(40);
    UserStorage::SetCoin(500);
    UserStorage::SetMyPlayers({0, 3, 5});
    // Clearing stage 2 replaces the record that had only been unlocked, which gives the load
    // something to undo.
    TableStage::instance()->SetStageClear(ModeType::beginner, 2, 1, 30, GameClearResult::good);
    choice->btnLoad->onClick.Invoke();
    auto* load = Confirm<PanelWarningDataLoad>(PopupType::warningDataLoad);
    ASSERT_NE(load, nullptr) << "the store is started: no wait";
    // The sides are swapped compared with the save: the device's 40 hints and 500 coins come
    // first, then the 4 and -12 stored in the cloud.
    EXPECT_EQ(Numbers(*load), "40,4 " + std::to_string(UserStorage::TotalStar()) + "," + std::to_string(stars) + " 500,-12");
    load->btnOk->onClick.Invoke();
    EXPECT_TRUE(IsOpen(PopupType::loadingLoad));
    EXPECT_EQ(UserStorage::Coin(), 500) << "nothing before the delay";
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::loadingLoad));
    EXPECT_EQ(NoticeText(), Text("VK_UI_0072"));
    EXPECT_EQ(UserStorage::Hint(), 4);
    EXPECT_EQ(UserStorage::Coin(), -12);
    // Character 5, gained after the save, is gone: a load replaces the list and does not merge the
    // two.
    EXPECT_EQ(UserStorage::MyPlayers(), (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(UserStorage::GetString("0_1"), record);
    EXPECT_EQ(UserStorage::GetString("0_2"), next) << "the later clear is undone";
    // Restoring the stored strings is not enough, because the stage table answers from its own
    // state and has to agree with them.
    EXPECT_FALSE(TableStage::instance()->IsCleared(ModeType::beginner, 2)) << "the stage table is rebuilt";
    EXPECT_TRUE(TableStage::instance()->IsCleared(ModeType::beginner, 1));
}

TEST_F(CloudSaveTest, OfflineOrSignedOutEndsInTheNoticeAndNothingElse) {
    BuildScene();
    gm->Init();
    choice = dynamic_cast<PanelSelectSaveLoad*>(gm->OpenPopup(PopupType::selectSaveLoad));
    ASSERT_NE(choice, nullptr);
    struct Case {
        platform::NetworkReachability network;
        const char* key;
    };
    // The player is signed out in both cases, so getting a different notice when offline shows
    // that the network is checked before the sign-in.
    for (bool save : {true, false})
        for (const Case& c : {Case{platform::NetworkReachability::NotReachable, "VK_UI_0087"},
                              Case{platform::NetworkReachability::ViaLocalAreaNetwork, "VK_UI_0086"}}) {
            SCOPED_TRACE(std::string(save ? "save " : "load ") + c.key);
            platform::Reachability::SetOverride(c.network);
            (save ? choice->btnSave : choice->btnLoad)->onClick.Invoke();
            RunFor(1.0);
            EXPECT_EQ(NoticeText(), Text(c.key));
            for (PopupType t : {PopupType::loadingSave, PopupType::loadingLoad, PopupType::warningDataSave,
                                PopupType::warningDataLoad})
                EXPECT_FALSE(IsOpen(t)) << Korvo::EnumToString(t);
            CloseNotice();
        }
    EXPECT_FALSE(cloud->IsInitialised()) << "the store is not even started";
}

TEST_F(CloudSaveTest, CancelChangesNothingAndALaterStartOfTheStoreDoesNotReopenTheFlow) {
    // Signing in already starts the store, so the failure is set beforehand. Switching to success
    // afterwards leaves the save button to start the store again, which is the path under test.
    cloud->SetInitialiseOutcome(platform::CloudStepOutcome::Fail);  // the start after the sign-in fails
    StartSignedIn();
    ASSERT_FALSE(cloud->IsInitialised());
    cloud->SetInitialiseOutcome(platform::CloudStepOutcome::Succeed);
    UserStorage::SetCoin(77);
    choice->btnSave->onClick.Invoke();
    EXPECT_TRUE(IsOpen(PopupType::loadingSave)) << "the cloud store starts first";
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::loadingSave));
    auto* save = Confirm<PanelWarningDataSave>(PopupType::warningDataSave);
    ASSERT_NE(save, nullptr);
    save->btnCancel->onClick.Invoke();
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::warningDataSave));
    EXPECT_FALSE(IsOpen(PopupType::notice));
    EXPECT_FALSE(IsOpen(PopupType::loadingSave));
    EXPECT_FALSE(CloudControl::instance()->GetValue(C::KEY_COIN)) << "nothing written";

    // The store announces another start (the game service signs in again).
    CloudControl::instance()->OnInit(true);
    // The save flow waited for a start of the store once. If that wait were still registered, this
    // second announcement would bring the confirmation back.
    RunFor(0.5);
    EXPECT_FALSE(IsOpen(PopupType::warningDataSave));
}

TEST_F(CloudSaveTest, ALoadWithoutACopyOrWithADamagedOneChangesNothing) {
    StartSignedIn();
    UserStorage::SetCoin(33);
    choice->btnLoad->onClick.Invoke();
    RunFor(1.0);
    EXPECT_EQ(NoticeText(), Text("VK_UI_0078"));
    EXPECT_FALSE(IsOpen(PopupType::warningDataLoad));
    CloseNotice();

    // A complete copy is stored first, so that the damaged stage data is the only reason for
    // refusing it.
    SaveThroughThePopup();
    // A copy with a player value smuggled in as a stage record.
    CloudControl* control = CloudControl::instance();
    control->SetString(C::KEY_STAGE_DATAS, R"({"items":[{"key":"coin","data":"1|0|3|7|1"}]})");
    // Acts as a marker for a partial load: 999 hints on the device would mean that values were
    // applied before the copy was refused.
    control->SetLong(C::KEY_HINT, 999);
    // Differs from the 33 coins in the copy, so applying the copy's coins would show as well.
    UserStorage::SetCoin(34);
    choice->btnLoad->onClick.Invoke();
    RunFor(1.0);
    EXPECT_EQ(NoticeText(), Text("@UI_CLOUD_LOAD_DAMAGED"));
    // Both sides of the comparison above use the same lookup, so a missing text could match
    // itself; this rules that out.
    EXPECT_NE(Text("@UI_CLOUD_LOAD_DAMAGED"), "@UI_CLOUD_LOAD_DAMAGED") << "the text is shipped";
    EXPECT_FALSE(IsOpen(PopupType::warningDataLoad));
    EXPECT_EQ(UserStorage::Coin(), 34);
    EXPECT_NE(UserStorage::Hint(), 999);
}

// One way for the store to hang: which button is pressed, which step never ends, and the progress
// popup and notice expected for it.
struct Stuck {
    const char* name;
    bool save;
    bool initialiseNever;  // else the synchronisation never ends
    PopupType loading;
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const Stuck& c, std::ostream* os) { *os << c.name; }

class CloudTimeoutTest : public CloudSaveTest, public ::testing::WithParamInterface<Stuck> {};

TEST_P(CloudTimeoutTest, AStoreThatNeverAnswersEndsInTheFailureNotice) {
    const Stuck& c = GetParam();
    // Shortens the time-out to 3 seconds before the sign-in starts the store. The loading popup is
    // checked 1.5 seconds after the button, within the limit, and again at 4.5 seconds, beyond it.
    platform::ScopedSettingOverride timeout{CloudControl::SETTING_TIMEOUT, std::string("3")};
    if (c.initialiseNever) cloud->SetInitialiseOutcome(platform::CloudStepOutcome::Never);
    StartSignedIn();
    if (!c.initialiseNever) {
        // Four seconds outlast the 3-second time-out, so nothing from the store's start is still
        // pending when synchronisation is made to hang.
        RunFor(4.0);  // the start of the sign-in is over
        cloud->SetSynchroniseOutcome(platform::CloudStepOutcome::Never);
        UserStorage::SetMyPlayers({0});
    }
    (c.save ? choice->btnSave : choice->btnLoad)->onClick.Invoke();
    RunFor(0.5);
    // A store that never starts does not get as far as the confirmation. The cast names the save
    // popup because the one case that gets here is a save; a load case would need its own class.
    if (!c.initialiseNever) Confirm<PanelWarningDataSave>(PopupType::warningDataSave)->btnOk->onClick.Invoke();
    RunFor(1.0);
    EXPECT_TRUE(IsOpen(c.loading)) << "waiting for the store";
    RunFor(3.0);
    EXPECT_FALSE(IsOpen(c.loading));
    EXPECT_EQ(NoticeText(), Text(c.key));
}

// The name field becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CloudTimeoutTest,
                         ::testing::Values(Stuck{"SaveStart", true, true, PopupType::loadingSave, "VK_UI_0080"},
                                           Stuck{"LoadStart", false, true, PopupType::loadingLoad, "VK_UI_0079"},
                                           Stuck{"SaveSynchronise", true, false, PopupType::loadingSave, "VK_UI_0080"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudSaveTest, TheConfirmationShowsPlainNumbersAndAnswersOnlyWhenAsked) {
    BuildScene();
    gm->Init();
    auto* confirm = dynamic_cast<PanelWarningDataLoad*>(gm->OpenPopup(PopupType::warningDataLoad));
    ASSERT_NE(confirm, nullptr);
    confirm->btnOk->onClick.Invoke();  // before any Set: nothing to answer
    EXPECT_FALSE(IsOpen(PopupType::warningDataLoad));

    confirm = dynamic_cast<PanelWarningDataLoad*>(gm->OpenPopup(PopupType::warningDataLoad));
    ASSERT_NE(confirm, nullptr);
    int answers = 0;
    // The values go in as old and new hints, stars and coins. The large and negative numbers show
    // that the labels add no separators and keep the sign.
    confirm->Set({1234567, -5, 0, 3, 10, 20}, [&](bool) { ++answers; });
    EXPECT_EQ(Numbers(*confirm), "1234567,-5 0,3 10,20");
    gm->ClosePopup(PopupType::warningDataLoad);  // as the back key does
    RunFor(1.0);
    EXPECT_EQ(answers, 0);

    confirm = dynamic_cast<PanelWarningDataLoad*>(gm->OpenPopup(PopupType::warningDataLoad));
    ASSERT_NE(confirm, nullptr);
    std::vector<std::string> heard;
    // Notes whether the popup is still open when the answer arrives, so answering before closing
    // would give "cancel while open". Collecting answers in a list also exposes a second one.
    confirm->Set({}, [&](bool ok) {
        heard.push_back(std::string(ok ? "ok" : "cancel") + (IsOpen(PopupType::warningDataLoad) ? " while open" : ""));
    });
    confirm->btnCancel->onClick.Invoke();
    EXPECT_EQ(heard, std::vector<std::string>{"cancel"}) << "closed first, then answered";
}

}  // namespace
}  // namespace app_test
