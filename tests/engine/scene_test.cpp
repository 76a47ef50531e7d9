#include <stdexcept>

#include "engine_fixture.h"

using namespace enginetest;
using platform::Component;
using platform::Handle;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;
using platform::SceneManager;
using platform::Vector3;

namespace {

// Looks for its partner in OnCreate: only works when the whole scene exists first.
class Partner : public Component {
public:
    std::string partnerName;
    bool foundPartner = false;

protected:
    void OnCreate() override { foundPartner = platform::FindNode(partnerName) != nullptr; }
};

// Asks for a scene load from its update.
class Loader : public Component {
public:
    std::string scene;

protected:
    void OnUpdate() override {
        if (!scene.empty()) SceneManager::Load(std::exchange(scene, {}));
    }
};

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        SceneManager::Register("Title", [] {
            Node::Create("TitleRoot")->AddComponent<Recorder>("title");
            auto* a = Node::Create("A")->AddComponent<Partner>();
            a->partnerName = "B";
            Node::Create("B");
        });
        SceneManager::Register("Game", [] { Node::Create("GameRoot")->AddComponent<Recorder>("game"); });
    }
    ~SceneTest() override { SceneManager::ClearRegistrations(); }
};

TEST_F(SceneTest, LoadingBuildsTheWholeSceneBeforeItRuns) {
    SceneManager::Load("Title");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Title");
    EXPECT_TRUE(platform::FindComponent<Partner>()->foundPartner);
    EXPECT_EQ(Take(), (Strings{"title.create", "title.enable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"title.start", "title.update", "title.late"}));
    EXPECT_THROW(SceneManager::Load("Nowhere"), platform::ArgumentException);
}

TEST_F(SceneTest, LoadingKeepsKeptNodesAndDestroysTheRest) {
    SceneManager::Load("Title");
    Node* kept = Node::Create("Kept");
    kept->SetKeptAcrossLoads();
    kept->AddComponent<Recorder>("kept");
    Node* keptChild = Node::Create("KeptChild", kept);  // rides along with its root
    Node* doomedParent = Node::Create("DoomedParent");
    doomedParent->SetLocalPosition({10, 0, 0});
    Node* rescued = Node::Create("Rescued", doomedParent);
    rescued->SetLocalPosition({1, 2, 3});
    rescued->SetKeptAcrossLoads();
    Handle<Node> title = platform::FindNode("TitleRoot"), hd = doomedParent;
    Take();

    SceneManager::Load("Game");
    EXPECT_EQ(Take(), (Strings{"title.disable", "title.destroy", "game.create", "game.enable"}));
    EXPECT_FALSE(title.Alive());
    EXPECT_FALSE(hd.Alive());
    EXPECT_EQ(keptChild->Parent(), kept);
    EXPECT_EQ(rescued->Parent(), nullptr);
    EXPECT_TRUE(Vector3::Approximately(rescued->Position(), {11, 2, 3}));
    std::vector<std::string> names;
    for (Node* r : Node::Roots()) names.push_back(r->Name());
    EXPECT_EQ(names, (Strings{"Kept", "Rescued", "GameRoot"}));
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    SceneManager::Load("Title");
    auto* loader = Node::Create("Loader")->AddComponent<Loader>();
    loader->node()->SetKeptAcrossLoads();
    loader->scene = "Game";
    Take();
    engine.Step();
    Strings seen = Take();
    // The whole frame ran in the old scene, then the switch.
    EXPECT_EQ(seen, (Strings{"title.start", "title.update", "title.late", "title.disable", "title.destroy",
                             "game.create", "game.enable"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    EXPECT_FALSE(SceneManager::LoadPending());
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"game.start", "game.update", "game.late"}));
}

TEST_F(SceneTest, AFailingBuilderDuringAFrameIsLogged) {
    LogCapture log;
    SceneManager::Register("Broken", [] {
        Node::Create("half")->AddComponent<Recorder>("half");
        throw std::runtime_error("builder broke");
    });
    EXPECT_THROW(SceneManager::Load("Broken"), std::runtime_error);  // between frames: to the caller
    EXPECT_EQ(Take(), (Strings{"half.create", "half.enable"}));     // what was built still runs

    auto* loader = Node::Create("Loader")->AddComponent<Loader>();
    loader->scene = "Broken";
    engine.Step();
    EXPECT_TRUE(log.Contains("builder broke", LogLevel::Error));
    engine.Step();  // the engine goes on
}

}  // namespace
