// The desktop's cloud key-value store: initialise and synchronise with their events, typed
// values, what reaches the cloud file, outside changes and conflicts, damaged files, and the
// file's form.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/file_system.h"
#include "social_fixture.h"

using platform::CloudChangeReason;
using platform::CloudDictionary;
using platform::CloudList;
using platform::CloudStepOutcome;
using platform::CloudValue;
using platform::LocalCloudKeyValueStore;

namespace {

// Records the events of one store.
struct Events {
    std::vector<bool> initialised, synchronised;
    std::vector<std::pair<CloudChangeReason, std::vector<std::string>>> changed;

    explicit Events(platform::CloudKeyValueStore& store) {
        store.AddInitialiseFinishedHandler([this](bool ok) { initialised.push_back(ok); });
        store.AddSynchroniseFinishedHandler([this](bool ok) { synchronised.push_back(ok); });
        store.AddChangedHandler([this](CloudChangeReason r, const std::vector<std::string>& keys) {
            changed.emplace_back(r, keys);
        });
    }
};

class CloudStoreTest : public socialtest::ServicesTest {
protected:
    std::shared_ptr<LocalCloudKeyValueStore> Ready() {
        auto store = std::make_shared<LocalCloudKeyValueStore>();
        bool ok = false;
        auto id = store->AddInitialiseFinishedHandler([&](bool r) { ok = r; });
        store->Initialise();
        Wait(1);
        store->RemoveHandler(id);
        EXPECT_TRUE(ok);
        return store;
    }
    void Sync(LocalCloudKeyValueStore& store) {
        store.Synchronise();
        Wait(1);
    }
};

TEST_F(CloudStoreTest, InitialiseEndsWithItsScriptedOutcomeAfterTheDelay) {
    struct Case {
        CloudStepOutcome outcome;
        std::vector<bool> expect;
    } cases[] = {
        {CloudStepOutcome::Succeed, {true}},
        {CloudStepOutcome::Fail, {false}},
        {CloudStepOutcome::Never, {}},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<LocalCloudKeyValueStore>();
        Events events(*store);
        store->SetInitialiseOutcome(c.outcome);
        store->SetDelay(0.5);
        store->Initialise();
        EXPECT_TRUE(events.initialised.empty()) << "answered inside the call";
        Wait(0.4);
        EXPECT_TRUE(events.initialised.empty()) << "answered before the delay";
        Wait(0.2);
        EXPECT_EQ(events.initialised, c.expect);
        Wait(60);
        EXPECT_EQ(events.initialised, c.expect);
        EXPECT_EQ(store->IsInitialised(), c.outcome == CloudStepOutcome::Succeed);
    }
}

TEST_F(CloudStoreTest, TypedValuesReadBackAndAbsentOnesReadAsNothing) {
    auto store = std::make_shared<LocalCloudKeyValueStore>();
    platform::LogCapture log;
    store->SetLong("early", 5);
    EXPECT_TRUE(log.Contains("not initialised", platform::LogLevel::Warning));
    EXPECT_FALSE(store->HasKey("early"));
    store = Ready();
    EXPECT_FALSE(store->HasKey("early")) << "a write before initialise is dropped";

    store->SetBool("b", true);
    store->SetLong("l", std::numeric_limits<std::int64_t>::min());
    store->SetDouble("d", 0.1);
    store->SetString("s", "");
    store->SetList("list", CloudList{5, -1, std::numeric_limits<std::int64_t>::max(), 0});
    store->SetDictionary("dict", CloudDictionary{{"x", 1}, {"y", "z"}});

    EXPECT_TRUE(store->GetBool("b"));
    EXPECT_EQ(store->GetLong("l"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store->GetDouble("d"), 0.1);
    EXPECT_EQ(store->GetString("s"), std::optional<std::string>(""));
    EXPECT_EQ(store->GetDictionary("dict"), (CloudDictionary{{"y", "z"}, {"x", 1}}));

    std::vector<std::string> texts;
    const std::optional<CloudList> list = store->GetList("list");
    ASSERT_TRUE(list.has_value());
    for (const CloudValue& v : *list) texts.push_back(v.ToText());
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "-1", "9223372036854775807", "0"}));

    // Absent keys and keys holding another type read as nothing.
    EXPECT_FALSE(store->GetBool("none"));
    EXPECT_EQ(store->GetLong("none"), 0);
    EXPECT_EQ(store->GetDouble("none"), 0.0);
    EXPECT_EQ(store->GetString("none"), std::nullopt);
    EXPECT_EQ(store->GetList("none"), std::nullopt);
    EXPECT_EQ(store->GetDictionary("none"), std::nullopt);
    EXPECT_EQ(store->GetLong("b"), 0);
    EXPECT_EQ(store->GetString("l"), std::nullopt);
    EXPECT_FALSE(store->GetBool("s"));

    store->Remove("b");
    store->Set("s", CloudValue());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("s"));
}

TEST_F(CloudStoreTest, ValuesReachTheCloudOnlyBySynchronising) {
    auto first = Ready();
    Events events(*first);
    first->SetString("User.MyPlayers", "kept");
    first->SetLong("coin", 12);

    EXPECT_FALSE(Ready()->HasKey("coin")) << "not synchronised yet";
    first->Synchronise();
    EXPECT_TRUE(events.synchronised.empty()) << "answered inside the call";
    Wait(1);
    EXPECT_EQ(events.synchronised, std::vector<bool>{true});
    EXPECT_TRUE(events.changed.empty());

    auto second = Ready();
    EXPECT_EQ(second->GetString("User.MyPlayers"), std::optional<std::string>("kept"));
    EXPECT_EQ(second->GetLong("coin"), 12);

    first->Remove("coin");
    Sync(*first);
    EXPECT_FALSE(Ready()->HasKey("coin"));
}

TEST_F(CloudStoreTest, OutsideChangesAreTakenAndLocalWritesWinConflicts) {
    auto here = Ready();
    auto elsewhere = Ready();
    Events events(*here);
    elsewhere->SetLong("hint", 9);
    elsewhere->SetLong("coin", 100);
    Sync(*elsewhere);

    here->SetLong("coin", 5);
    here->SetBool("review", true);
    Sync(*here);
    ASSERT_EQ(events.changed.size(), 2u);
    EXPECT_EQ(events.changed[0].first, CloudChangeReason::Changed);
    EXPECT_EQ(events.changed[0].second, std::vector<std::string>{"hint"});
    EXPECT_EQ(events.changed[1].first, CloudChangeReason::Conflicted);
    EXPECT_EQ(events.changed[1].second, std::vector<std::string>{"coin"});
    EXPECT_EQ(events.synchronised, std::vector<bool>{true});
    EXPECT_EQ(here->GetLong("hint"), 9);
    EXPECT_EQ(here->GetLong("coin"), 5);

    auto later = Ready();
    EXPECT_EQ(later->GetLong("hint"), 9);
    EXPECT_EQ(later->GetLong("coin"), 5);
    EXPECT_TRUE(later->GetBool("review"));

    Sync(*here);  // nothing changed since
    EXPECT_EQ(events.changed.size(), 2u);
}

TEST_F(CloudStoreTest, FailuresChangeNothingInTheCloud) {
    auto store = std::make_shared<LocalCloudKeyValueStore>();
    Events events(*store);
    store->Synchronise();
    Wait(1);
    EXPECT_EQ(events.synchronised, std::vector<bool>{false}) << "not initialised";

    store->Initialise();
    Wait(1);
    store->SetLong("coin", 3);
    store->SetSynchroniseOutcome(CloudStepOutcome::Fail);
    store->Synchronise();
    Wait(1);
    EXPECT_EQ(events.synchronised, (std::vector<bool>{false, false}));
    EXPECT_FALSE(platform::FileSystem::FileExists(LocalCloudKeyValueStore::FilePath()));

    store->SetSynchroniseOutcome(CloudStepOutcome::Never);
    store->Synchronise();
    Wait(60);
    EXPECT_EQ(events.synchronised.size(), 2u);

    store->SetSynchroniseOutcome(CloudStepOutcome::Succeed);
    Sync(*store);
    EXPECT_EQ(events.synchronised.back(), true);
    EXPECT_EQ(Ready()->GetLong("coin"), 3) << "the values wait for a synchronise that works";
}

TEST_F(CloudStoreTest, ADamagedCloudFileFailsAndIsNeverOverwritten) {
    const std::string damaged = "korvo-cloud 1\nD2:4:coinl12;";
    platform::FileSystem::WriteAllText(LocalCloudKeyValueStore::FilePath(), damaged);
    platform::LogCapture log;
    auto store = std::make_shared<LocalCloudKeyValueStore>();
    Events events(*store);
    store->Initialise();
    Wait(1);
    EXPECT_EQ(events.initialised, std::vector<bool>{false});
    EXPECT_FALSE(store->IsInitialised());
    EXPECT_TRUE(log.Contains("damaged", platform::LogLevel::Error));

    // Initialised while the file was sound, then damaged: the synchronise fails.
    platform::FileSystem::Delete(LocalCloudKeyValueStore::FilePath());
    store->Initialise();
    Wait(1);
    store->SetLong("coin", 1);
    platform::FileSystem::WriteAllText(LocalCloudKeyValueStore::FilePath(), damaged);
    Sync(*store);
    EXPECT_EQ(events.synchronised, std::vector<bool>{false});
    EXPECT_EQ(platform::FileSystem::ReadAllText(LocalCloudKeyValueStore::FilePath()), damaged);
}

TEST_F(CloudStoreTest, TheFileFormKeepsEveryValueExactly) {
    CloudDictionary values{
        {"bool", false},
        {"long", -42},
        {"nan", std::nan("")},
        {"negzero", -0.0},
        {"tiny", 5e-324},
        {"text", std::string("a\0b:c;\n\xC3\xA9", 9)},
        {"list", CloudList{CloudValue(), true, 1.5, "x", CloudList{}, CloudDictionary{}}},
        {"dict", CloudDictionary{{"inner", CloudList{1, 2}}, {"", "empty key"}}},
    };
    const std::string text = LocalCloudKeyValueStore::Encode(values);
    const CloudDictionary back = LocalCloudKeyValueStore::Decode(text);
    EXPECT_EQ(back, values);
    EXPECT_TRUE(std::signbit(*back.Find("negzero")->AsDouble()));
    EXPECT_EQ(LocalCloudKeyValueStore::Encode(back), text);
}

TEST_F(CloudStoreTest, DamagedFileFormsAreRejected) {
    std::string deep = "korvo-cloud 1\nD1:1:k";
    for (int i = 0; i < 100; ++i) deep += "L1:";
    deep += "n";
    const std::string cases[] = {
        "",
        "korvo-cloud 2\nD0:",
        "korvo-cloud 1\n",
        "korvo-cloud 1\nL0:",
        "korvo-cloud 1\nD1:",
        "korvo-cloud 1\nD1:1:kl12",
        "korvo-cloud 1\nD1:1:kl1x;",
        "korvo-cloud 1\nD1:1:kd00;",
        "korvo-cloud 1\nD1:1:ks99:abc",
        "korvo-cloud 1\nD999999999999999999:",
        "korvo-cloud 1\nD1:1:kq",
        "korvo-cloud 1\nD2:1:bn1:an",
        "korvo-cloud 1\nD0:extra",
        "korvo-cloud 1\nD-1:",
        deep,
    };
    for (const std::string& text : cases)
        EXPECT_THROW(LocalCloudKeyValueStore::Decode(text), platform::CorruptDataException) << text;
}

}  // namespace
