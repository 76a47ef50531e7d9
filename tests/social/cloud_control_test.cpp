// The cloud store control: initialise and synchronise with their callbacks, failures, the
// time-out of a missing answer, the order rules of the store's events, and pass-through of the
// typed values.
#include <vector>

#include "social_fixture.h"
#include "storage/cloud_control.h"

using platform::CloudChangeReason;
using platform::CloudDictionary;
using platform::CloudList;
using platform::CloudStepOutcome;
using platform::CloudValue;
using platform::LocalCloudKeyValueStore;

namespace {

// A store whose events the test raises by hand.
class ManualStore final : public platform::CloudKeyValueStore {
public:
    int initialiseCalls = 0;
    int synchroniseCalls = 0;
    bool initialised = false;
    CloudDictionary values;

    void Initialise() override { ++initialiseCalls; }
    bool IsInitialised() override { return initialised; }
    void Synchronise() override { ++synchroniseCalls; }
    std::optional<CloudValue> Get(std::string_view key) override {
        const CloudValue* v = values.Find(key);
        return v ? std::optional<CloudValue>(*v) : std::nullopt;
    }
    void Set(std::string_view key, CloudValue value) override { values.Set(std::string(key), std::move(value)); }
    void Remove(std::string_view key) override { values.Remove(key); }

    void FireInit(bool ok) { RaiseInitialiseFinished(ok); }
    void FireSync(bool ok) { RaiseSynchroniseFinished(ok); }
    void FireChanged() { RaiseChanged(CloudChangeReason::Changed, {"coin"}); }
};

class CloudControlTest : public socialtest::ServicesTest {
protected:
    // A control subscribed to a hand-driven store.
    CloudControl* WithManualStore() {
        manual = std::make_shared<ManualStore>();
        platform::CloudKeyValueStore::Install(manual);
        return CloudControl::instance();
    }
    std::shared_ptr<ManualStore> manual;
    platform::ScopedSettingOverride timeout{CloudControl::SETTING_TIMEOUT, std::string("5")};
};

TEST_F(CloudControlTest, InitAndSynchroniseAnswerLaterThroughTheirCallbacks) {
    CloudControl* control = CloudControl::instance();
    std::vector<std::string> journal;
    control->Init([&](bool ok) { journal.push_back(ok ? "init:true" : "init:false"); });
    EXPECT_TRUE(journal.empty()) << "answered inside Init";
    EXPECT_FALSE(control->IsInitialised());
    Wait(1);
    EXPECT_EQ(journal, std::vector<std::string>{"init:true"});
    EXPECT_TRUE(control->IsInitialised());

    control->SetBool("atten", true);
    control->SetLong("User.Hint", -3);
    control->SetDouble("ratio", 2.5);
    control->SetString("nsrd", "01-02-2024");
    control->SetList("User.MyPlayers", CloudList{1, 7, 12});
    control->SetDictionary("meta", CloudDictionary{{"v", 2}});
    control->Synchronise([&](bool ok) { journal.push_back(ok ? "sync:true" : "sync:false"); });
    EXPECT_EQ(journal.size(), 1u) << "answered inside Synchronise";
    Wait(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"init:true", "sync:true"}));
    EXPECT_FALSE(control->onSynchroniseEnd) << "a one-shot callback";
    Wait(60);
    EXPECT_EQ(journal.size(), 2u) << "no time-out after an answer";

    // The values are in the cloud: a fresh store reads them back.
    auto fresh = std::make_shared<LocalCloudKeyValueStore>();
    fresh->Initialise();
    Wait(1);
    EXPECT_TRUE(fresh->GetBool("atten"));
    EXPECT_EQ(fresh->GetLong("User.Hint"), -3);
    EXPECT_EQ(fresh->GetDouble("ratio"), 2.5);
    EXPECT_EQ(fresh->GetString("nsrd"), std::optional<std::string>("01-02-2024"));
    EXPECT_EQ(fresh->GetList("User.MyPlayers"), (CloudList{1, 7, 12}));
    EXPECT_EQ(fresh->GetDictionary("meta"), (CloudDictionary{{"v", 2}}));

    EXPECT_EQ(control->GetLong("User.Hint"), -3);
    EXPECT_EQ(control->GetString("absent"), std::nullopt);
    control->Remove("User.Hint");
    EXPECT_EQ(control->GetLong("User.Hint"), 0);
    EXPECT_EQ(control->GetList("User.MyPlayers"), (CloudList{1, 7, 12}));
    EXPECT_EQ(control->GetDictionary("meta"), (CloudDictionary{{"v", 2}}));
    EXPECT_TRUE(control->GetBool("atten"));
    EXPECT_EQ(control->GetDouble("ratio"), 2.5);
}

TEST_F(CloudControlTest, FailuresReachTheCallerAsFalse) {
    CloudControl* control = CloudControl::instance();
    std::vector<std::string> journal;
    cloud->SetInitialiseOutcome(CloudStepOutcome::Fail);
    control->Init([&](bool ok) { journal.push_back(ok ? "init:true" : "init:false"); });
    Wait(1);
    cloud->SetInitialiseOutcome(CloudStepOutcome::Succeed);
    control->Init([&](bool ok) { journal.push_back(ok ? "init2:true" : "init2:false"); });
    Wait(1);
    cloud->SetSynchroniseOutcome(CloudStepOutcome::Fail);
    control->Synchronise([&](bool ok) { journal.push_back(ok ? "sync:true" : "sync:false"); });
    Wait(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"init:false", "init2:true", "sync:false"}));
    Wait(60);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(CloudControlTest, AMissingAnswerIsAFailureAfterTheTimeOut) {
    CloudControl* control = CloudControl::instance();
    cloud->SetInitialiseOutcome(CloudStepOutcome::Never);
    std::vector<bool> inits, syncs;
    control->Init([&](bool ok) { inits.push_back(ok); });
    Wait(4.9);
    EXPECT_TRUE(inits.empty());
    Wait(0.2);
    EXPECT_EQ(inits, std::vector<bool>{false});
    Wait(60);
    EXPECT_EQ(inits, std::vector<bool>{false}) << "answered once";

    cloud->SetInitialiseOutcome(CloudStepOutcome::Succeed);
    control->Init([&](bool ok) { inits.push_back(ok); });
    Wait(1);
    EXPECT_EQ(inits, (std::vector<bool>{false, true})) << "a new request starts afresh";

    cloud->SetSynchroniseOutcome(CloudStepOutcome::Never);
    control->Synchronise([&](bool ok) { syncs.push_back(ok); });
    Wait(4.9);
    EXPECT_TRUE(syncs.empty());
    Wait(0.2);
    EXPECT_EQ(syncs, std::vector<bool>{false});
    EXPECT_FALSE(control->onSynchroniseEnd);
}

TEST_F(CloudControlTest, TheTimeOutCountsFromTheLatestRequestInRealTime) {
    CloudControl* control = WithManualStore();
    std::vector<bool> got;
    platform::Time::SetTimeScale(0);  // a paused game does not hold the time-out
    control->Init([&](bool ok) { got.push_back(ok); });
    Wait(3);
    control->Init([&](bool ok) { got.push_back(!ok); });  // replaces the callback, restarts the wait
    Wait(3);
    EXPECT_TRUE(got.empty());
    Wait(2.1);
    EXPECT_EQ(got, std::vector<bool>{true}) << "the second caller hears false once";
    EXPECT_EQ(manual->initialiseCalls, 2);
}

TEST_F(CloudControlTest, ALateAnswerAfterTheTimeOutIsDropped) {
    CloudControl* control = WithManualStore();
    std::vector<bool> inits, syncs;
    control->Init([&](bool ok) { inits.push_back(ok); });
    control->Synchronise([&](bool ok) { syncs.push_back(ok); });
    Wait(6);
    EXPECT_EQ(inits, std::vector<bool>{false});
    EXPECT_EQ(syncs, std::vector<bool>{false});

    manual->FireInit(true);
    manual->FireSync(true);
    EXPECT_EQ(inits, std::vector<bool>{false}) << "no second, contradicting answer";
    EXPECT_EQ(syncs, std::vector<bool>{false});

    control->Init([&](bool ok) { inits.push_back(ok); });
    manual->FireInit(true);
    EXPECT_EQ(inits, (std::vector<bool>{false, true}));
}

TEST_F(CloudControlTest, TheStoreEventsFollowTheKeptAndOneShotCallbacks) {
    CloudControl* control = WithManualStore();
    manual->FireInit(true);  // before any Init: the do-nothing start value
    manual->FireSync(true);  // no synchronise callback held

    std::vector<std::string> journal;
    control->Init([&](bool ok) { journal.push_back(std::string("first:") + (ok ? "1" : "0")); });
    control->Init([&](bool ok) { journal.push_back(std::string("second:") + (ok ? "1" : "0")); });
    manual->FireInit(true);
    manual->FireInit(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"second:1", "second:0"}));
    manual->FireInit(true);  // the kept callback hears every later event
    EXPECT_EQ(journal.back(), "second:1");

    journal.clear();
    control->Synchronise([&](bool ok) { journal.push_back(std::string("sync:") + (ok ? "1" : "0")); });
    manual->FireSync(true);
    manual->FireSync(false);
    EXPECT_EQ(journal, std::vector<std::string>{"sync:1"}) << "the second event finds no callback";

    manual->values.Set("coin", 5);
    manual->FireChanged();  // outside changes are ignored
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(manual->values.Count(), 1u);
    Wait(60);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(manual->initialiseCalls, 2);
    EXPECT_EQ(manual->synchroniseCalls, 1);
}

TEST_F(CloudControlTest, AnEmptyInitCallbackBecomesTheDoNothingAction) {
    CloudControl* control = WithManualStore();
    control->Init({});
    ASSERT_TRUE(static_cast<bool>(control->onInitEnd));
    manual->FireInit(true);
    Wait(6);  // and the time-out has nothing to answer
}

TEST_F(CloudControlTest, ADisabledControlHearsNothingAndItsRequestTimesOut) {
    CloudControl* control = WithManualStore();
    control->SetEnabled(false);
    std::vector<bool> got;
    control->Init([&](bool ok) { got.push_back(ok); });
    manual->FireInit(true);
    EXPECT_TRUE(got.empty());
    Wait(5.1);
    EXPECT_EQ(got, std::vector<bool>{false});

    control->SetEnabled(true);
    control->Init([&](bool ok) { got.push_back(ok); });
    manual->FireInit(true);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
}

TEST_F(CloudControlTest, TheTimeOutSettingFallsBackToItsDefault) {
    struct Case {
        std::optional<std::string> value;
        double expect;
    } cases[] = {
        {std::nullopt, CloudControl::DEFAULT_TIMEOUT_SECONDS},
        {"12.5", 12.5},
        {" 8 ", 8},
        {"0", CloudControl::DEFAULT_TIMEOUT_SECONDS},
        {"-3", CloudControl::DEFAULT_TIMEOUT_SECONDS},
        {"soon", CloudControl::DEFAULT_TIMEOUT_SECONDS},
        {"NaN", CloudControl::DEFAULT_TIMEOUT_SECONDS},
        {"Infinity", CloudControl::DEFAULT_TIMEOUT_SECONDS},
    };
    for (const Case& c : cases) {
        platform::ScopedSettingOverride setting(CloudControl::SETTING_TIMEOUT, c.value);
        EXPECT_EQ(CloudControl::TimeoutSeconds(), c.expect) << c.value.value_or("(unset)");
    }
}

TEST_F(CloudControlTest, WithoutTheSettingAMissingAnswerWaitsTheDefault) {
    platform::ScopedSettingOverride unset(CloudControl::SETTING_TIMEOUT, std::nullopt);
    CloudControl* control = WithManualStore();
    std::vector<bool> got;
    control->Synchronise([&](bool ok) { got.push_back(ok); });
    Wait(CloudControl::DEFAULT_TIMEOUT_SECONDS - 0.1);
    EXPECT_TRUE(got.empty());
    Wait(0.2);
    EXPECT_EQ(got, std::vector<bool>{false});
}

}  // namespace
