#include "engine_fixture.h"
#include "foundation/singleton_class.h"
#include "foundation/singleton_mb.h"
#include "foundation/singleton_so.h"

using namespace enginetest;
using platform::Handle;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;
using platform::SceneManager;

class GameManagerLike : public SingletonMB<GameManagerLike> {
public:
    int createCount = 0;

protected:
    void OnCreate() override { ++createCount; }
};

namespace Korvo::Inner {
class BusLike : public Korvo::SingletonMB<BusLike> {};
class SceneBound : public Korvo::SingletonMB2<SceneBound> {};
class SettingsAsset : public Korvo::SingletonSO<SettingsAsset> {
public:
    int value = 0;
};
class OtherAsset : public platform::DataAsset {};
class Hidden : public Korvo::SingletonClass<Hidden> {
    friend class Korvo::SingletonClass<Hidden>;
    Hidden() = default;
    ~Hidden() = default;

public:
    int calls = 0;
};
}  // namespace Korvo::Inner

namespace {

using Korvo::Inner::BusLike;
using Korvo::Inner::Hidden;
using Korvo::Inner::SceneBound;
using Korvo::Inner::SettingsAsset;

const char* kTwoSingletonsError =
    "[SingletonMB] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene might "
    "fix it.";

class SingletonTest : public EngineTest {
protected:
    SingletonTest() {
        Korvo::ResetAllSingletonsForTests();
        SceneManager::Register("Empty", [] {});
        SceneManager::Register("WithOne", [] { Node::Create("Manager")->AddComponent<GameManagerLike>(); });
        SceneManager::Register("WithTwo", [] {
            Node::Create("First")->AddComponent<GameManagerLike>();
            Node::Create("Second")->AddComponent<GameManagerLike>();
        });
    }
    ~SingletonTest() override {
        Korvo::ResetAllSingletonsForTests();
        platform::DataAssets::Clear();
    }
};

TEST_F(SingletonTest, WithoutASceneComponentCreatesAKeptNode) {
    EXPECT_FALSE(GameManagerLike::IsExistInstance());
    EXPECT_FALSE(GameManagerLike::IsExistInstance());  // asking never creates
    EXPECT_TRUE(Node::Roots().empty());

    GameManagerLike* m = GameManagerLike::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->node()->Name(), "_GameManagerLike");
    EXPECT_TRUE(m->node()->KeptAcrossLoads());
    EXPECT_EQ(m->createCount, 1);
    EXPECT_EQ(GameManagerLike::instance(), m);
    EXPECT_TRUE(GameManagerLike::IsExistInstance());

    SceneManager::Load("Empty");
    EXPECT_EQ(GameManagerLike::instance(), m);
    EXPECT_EQ(Node::Roots().size(), 1u);
}

TEST_F(SingletonTest, AdoptsTheSceneComponentAndRecreatesAfterItsSceneDies) {
    SceneManager::Load("WithOne");
    GameManagerLike* adopted = GameManagerLike::instance();
    EXPECT_EQ(adopted->node()->Name(), "Manager");
    EXPECT_FALSE(adopted->node()->KeptAcrossLoads());
    EXPECT_EQ(Node::Roots().size(), 1u);  // nothing created

    SceneManager::Load("Empty");
    EXPECT_FALSE(GameManagerLike::IsExistInstance());
    GameManagerLike* created = GameManagerLike::instance();
    EXPECT_EQ(created->node()->Name(), "_GameManagerLike");
    SceneManager::Load("Empty");
    EXPECT_EQ(GameManagerLike::instance(), created);
}

TEST_F(SingletonTest, TwoInTheSceneLogOnceAndKeepTheFirst) {
    LogCapture log;
    SceneManager::Load("WithTwo");
    GameManagerLike* first = GameManagerLike::instance();
    EXPECT_EQ(first->node()->Name(), "First");
    EXPECT_EQ(GameManagerLike::instance(), first);
    EXPECT_EQ(GameManagerLike::instance(), first);
    auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, LogLevel::Error);
    EXPECT_EQ(messages[0].text, kTwoSingletonsError);
    EXPECT_EQ(Node::Roots().size(), 2u);  // nothing created, the second one lives on
    EXPECT_NE(platform::FindNode("Second"), nullptr);
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsAbsent) {
    GameManagerLike* m = GameManagerLike::instance();
    Handle<Node> first = m->node();
    platform::Destroy(m->node());
    EXPECT_TRUE(GameManagerLike::IsExistInstance());  // until the end of the frame
    engine.Step();
    EXPECT_FALSE(GameManagerLike::IsExistInstance());
    EXPECT_FALSE(first.Alive());
    EXPECT_NE(GameManagerLike::instance(), nullptr);
}

TEST_F(SingletonTest, KorvoBasesNameTheNodeAfterTheLastScope) {
    LogCapture log;
    BusLike* bus = BusLike::instance();
    EXPECT_EQ(bus->node()->Name(), "_BusLike");
    EXPECT_TRUE(bus->node()->KeptAcrossLoads());

    SceneBound* bound = SceneBound::instance();
    EXPECT_EQ(bound->node()->Name(), "_SceneBound");
    EXPECT_FALSE(bound->node()->KeptAcrossLoads());
    SceneManager::Load("Empty");
    EXPECT_FALSE(SceneBound::IsExistInstance());
    EXPECT_EQ(BusLike::instance(), bus);
    EXPECT_NE(SceneBound::instance(), nullptr);  // a new one for the new scene

    // The MB2 error text has its own tag.
    SceneManager::Register("TwoBound", [] {
        Node::Create("x")->AddComponent<SceneBound>();
        Node::Create("y")->AddComponent<SceneBound>();
    });
    SceneManager::Load("TwoBound");
    SceneBound::instance();
    EXPECT_TRUE(log.Contains("[SingletonMB2] Something went really wrong  - there should never", LogLevel::Error));
}

TEST_F(SingletonTest, ResetForTestsForgetsTheHeldInstance) {
    GameManagerLike* m = GameManagerLike::instance();
    GameManagerLike::ResetInstanceForTests();
    EXPECT_FALSE(GameManagerLike::IsExistInstance());
    EXPECT_EQ(GameManagerLike::instance(), m);  // found again in the scene, not duplicated

    // An engine reset destroys the nodes, which empties every component singleton.
    platform::Engine::Reset();
    EXPECT_FALSE(GameManagerLike::IsExistInstance());
    EXPECT_FALSE(BusLike::IsExistInstance());
}

TEST_F(SingletonTest, AssetSingletonUsesTheRegisteredAssetOrAnEmptyOne) {
    EXPECT_FALSE(SettingsAsset::IsExistInstance());
    SettingsAsset* empty = SettingsAsset::instance();
    EXPECT_EQ(empty->value, 0);
    EXPECT_EQ(SettingsAsset::instance(), empty);
    Korvo::ResetAllSingletonsForTests();

    // An asset of another type under the name does not count.
    platform::DataAssets::Register("SettingsAsset", std::make_shared<Korvo::Inner::OtherAsset>());
    SettingsAsset* fresh = SettingsAsset::instance();
    EXPECT_EQ(fresh->value, 0);
    Korvo::ResetAllSingletonsForTests();

    auto stored = std::make_shared<SettingsAsset>();
    stored->value = 42;
    platform::DataAssets::Register("SettingsAsset", stored);
    EXPECT_EQ(SettingsAsset::instance(), stored.get());
    EXPECT_EQ(SettingsAsset::instance()->value, 42);
}

TEST_F(SingletonTest, PlainSingletonWithAHiddenConstructor) {
    Hidden* h = Hidden::instance();
    h->calls = 3;
    EXPECT_EQ(Hidden::instance(), h);
    EXPECT_EQ(Hidden::instance()->calls, 3);
    Korvo::ResetAllSingletonsForTests();
    EXPECT_EQ(Hidden::instance()->calls, 0);
}

}  // namespace
