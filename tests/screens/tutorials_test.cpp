// The tutorial overlays built under a game screen: which stages are tutorial stages, the hint
// overlay through the level controller (once per installation), the coin overlay after the board
// coins of beginner stage 3 (its request for the coin at cell 31 first, then itself over that
// coin), the flags set at the moment an overlay shows, board touch held off through the game
// screen while one shows, and the picture (written to KORVO_RENDER_OUT).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/layout/layout_library.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/stage_seams.h"
#include "screens/scene_play.h"
#include "screens/tutorials.h"
#include "screens_fixture.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::ModeType;

// The game screen's switch for board touch, as the touch router would see it.
class RecordingPlay : public ScreensPlay {
public:
    void SetBoardTouch(bool on) override { boardTouch.push_back(on); }
    void InitController(SceneType, Node*) override {}
    void EnterController(SceneType) override {}
    void ExitController(SceneType) override {}
    std::vector<bool> boardTouch;
};

class TutorialsTest : public ScreensTest {
protected:
    TutorialsTest() : playGuard(play) {
        GlobalData::ResetForTesting();
        Node* screens = Node::Create("Screens", root);
        Node* gameNode = Node::Create("SceneGame", screens);
        game = gameNode->AddComponent<SceneGame>();
        game->uiRoot = Node::Create("UiRoot", gameNode);
        game->Init();
        game->Show();
        game->Enter();
        tutorials = BuildTutorials(gameNode);
        hint = gameNode->FindChild("TutorialHint")->GetComponent<TutorialHint>();
        coin = gameNode->FindChild("TutorialCoin")->GetComponent<TutorialCoin>();
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>([this](GameEventType e, const EventParam& p) {
                if (e == GameEventType::RequestPutCoin) {
                    bus.push_back("RequestPutCoin(" + std::to_string(p.As<int>()) + ")");
                    if (onRequestPutCoin) onRequestPutCoin(p.As<int>());
                }
            }));
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>([this](GameEventType e) {
            if (e == GameEventType::Tutorial_Start || e == GameEventType::Tutorial_End)
                bus.push_back(std::string(Korvo::EnumName(e)));
        }));
    }
    ~TutorialsTest() override {
        game->Exit();
        GlobalData::ResetForTesting();
    }

    static void Play(ModeType mode, std::int32_t stage) {
        GlobalData::SetCurStageType(mode);
        GlobalData::SetCurStageID(stage);
    }
    static void CoinsPlaced() { EventBus::Dispatch(GameEventType::FinishPuttingCoinStep); }
    bool HintShown() const { return hint->node()->ActiveSelf(); }
    bool CoinShown() const { return coin->node()->ActiveSelf(); }

    // The level controller's set-up of a stage, with the tutorials installed.
    void SetUpStage(ModeType mode, std::int32_t stage) {
        Play(mode, stage);
        level->SetTutorial();
    }

    std::shared_ptr<RecordingPlay> play = std::make_shared<RecordingPlay>();
    Korvo::ScopedSeam<ScreensPlay> playGuard;
    SceneGame* game = nullptr;
    std::shared_ptr<StageTutorials> tutorials;
    TutorialHint* hint = nullptr;
    TutorialCoin* coin = nullptr;
    GameController* level = Node::Create("Level")->AddComponent<GameController>();
    std::vector<std::string> bus;
    std::function<void(int)> onRequestPutCoin;
};

TEST_F(TutorialsTest, TheFirstThreeBeginnerStagesAreTutorialStagesAndTheThirdIsTheCoinStage) {
    struct Case {
        ModeType mode;
        std::int32_t stage;
        bool tutorial, coinStage;
    };
    const Case cases[] = {{ModeType::beginner, 0, false, false}, {ModeType::beginner, 1, true, false},
                          {ModeType::beginner, 2, true, false},  {ModeType::beginner, 3, true, true},
                          {ModeType::beginner, 4, false, false}, {ModeType::advanced, 3, false, false},
                          {ModeType::daily, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Korvo::EnumName(c.mode)) + " " + std::to_string(c.stage));
        Play(c.mode, c.stage);
        EXPECT_EQ(TutorialBase::IsTutorialStage(), c.tutorial);
        EXPECT_EQ(TutorialCoin::IsCoinTutorialStage(), c.coinStage);
    }
}

TEST_F(TutorialsTest, BothOverlaysStartHiddenUnderTheGameScreen) {
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(CoinShown());
    EXPECT_TRUE(hint->node()->IsChildOf(game->node()));
    EXPECT_TRUE(coin->node()->IsChildOf(game->node()));
    // The level controller's Init runs the seam's Init again: still one handler each.
    StageTutorials::Install(tutorials);
    StageTutorials::Current()->Init();
    Play(ModeType::beginner, 3);
    CoinsPlaced();
    EXPECT_EQ(bus, (std::vector<std::string>{"RequestPutCoin(31)", "Tutorial_Start"}));
    StageTutorials::Install(nullptr);
}

TEST_F(TutorialsTest, TheHintOverlayShowsOnceAndItsFlagIsSetWhenItShows) {
    StageTutorials::Install(tutorials);
    SetUpStage(ModeType::beginner, 2);
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(UserStorage::HintTutorial());  // before any close
    EXPECT_EQ(bus, (std::vector<std::string>{"Tutorial_Start"}));
    // Leaving without closing, then replaying stage 2: nothing new.
    hint->Hide();
    bus.clear();
    SetUpStage(ModeType::beginner, 2);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(bus.empty());
    StageTutorials::Install(nullptr);
}

TEST_F(TutorialsTest, TheCoinOverlayAsksForItsCoinThenShowsOnlyOnStageThreeUntilSeen) {
    Play(ModeType::beginner, 3);
    // Left before the coins were placed: nothing shown, the flag still clear.
    Play(ModeType::beginner, 4);
    CoinsPlaced();
    EXPECT_FALSE(CoinShown());
    EXPECT_FALSE(UserStorage::CoinTutorial());
    EXPECT_TRUE(bus.empty());
    // Back on stage 3: it shows now.
    Play(ModeType::beginner, 3);
    CoinsPlaced();
    EXPECT_TRUE(CoinShown());
    EXPECT_TRUE(UserStorage::CoinTutorial());
    EXPECT_EQ(bus, (std::vector<std::string>{"RequestPutCoin(31)", "Tutorial_Start"}));
    coin->btnClose->Click();
    EXPECT_FALSE(CoinShown());
    // Replaying stage 3 after it was seen.
    bus.clear();
    CoinsPlaced();
    EXPECT_FALSE(CoinShown());
    EXPECT_TRUE(bus.empty());
    // Other events leave it alone.
    UserStorage::SetCoinTutorial(false);
    EventBus::Dispatch(GameEventType::CreatePuzzle);
    EXPECT_FALSE(CoinShown());
}

TEST_F(TutorialsTest, BoardTouchStaysOffWhileAnOverlayShows) {
    engine.Step();
    ASSERT_FALSE(play->boardTouch.empty());
    EXPECT_TRUE(play->boardTouch.back());
    tutorials->ShowHintTutorial();
    EXPECT_TRUE(game->tutorial);
    EXPECT_FALSE(play->boardTouch.back());
    // A long stalled frame and a few ordinary ones: still off.
    engine.Step(30.0);
    engine.Steps(5);
    EXPECT_FALSE(play->boardTouch.back());
    hint->btnClose->Click();
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(bus, (std::vector<std::string>{"Tutorial_Start", "Tutorial_End"}));
    EXPECT_FALSE(game->tutorial);
    engine.Step();
    EXPECT_TRUE(play->boardTouch.back());
}

TEST_F(TutorialsTest, TheCoinOverlaySitsOverTheCoinPutAtCellThirtyOne) {
    // The main camera one unit above the origin; 1280 / (2 x 5) = 128 pixels per world unit on
    // the 720 x 1280 screen, where one UI unit is one pixel.
    platform::Screen::SetSize(720, 1280);
    Node* camNode = Node::Create("Main Camera");
    camNode->SetPosition({0, 1, -10});
    auto* cam = camNode->AddComponent<platform::Camera>();
    cam->SetMain(true);
    // The board's cell centres: 0.77 units a cell from the top-left corner (-2.31, 2.31).
    const float cell = 0.77f;
    auto cellCentre = [&](int k) {
        return platform::Vector3{-2.31f + cell / 2 + cell * (k % 6), 2.31f - cell / 2 - cell * (k / 6), 0};
    };
    // Two coin objects, as the board-coin control keeps them: the first stays unused (inactive)
    // somewhere else; the request puts the second at its cell.
    Node* coins = Node::Create("Coins");
    Node* unused = Node::Create("Coin0", coins);
    unused->SetTag("Coin");
    unused->SetPosition(cellCentre(0));
    unused->SetActive(false);
    Node* put = Node::Create("Coin1", coins);
    put->SetTag("Coin");
    put->SetActive(false);
    Node* untagged = Node::Create("Block", coins);
    untagged->SetPosition(cellCentre(5));
    onRequestPutCoin = [&](int k) {
        put->SetPosition(cellCentre(k));
        put->SetActive(true);
    };

    Play(ModeType::beginner, 3);
    CoinsPlaced();
    ASSERT_TRUE(CoinShown());
    const platform::Vector3 world = cellCentre(31);
    const platform::Vector3 at = coin->node()->Position();
    EXPECT_NEAR(at.x, world.x * 128.0f, 0.01f);
    EXPECT_NEAR(at.y, (world.y - 1.0f) * 128.0f, 0.01f);
    EXPECT_EQ(at.z, 0.0f);
}

TEST_F(TutorialsTest, WithoutACoinTheOverlayStaysWhereItIs) {
    const platform::Vector3 before = coin->node()->Position();
    Play(ModeType::beginner, 3);
    CoinsPlaced();
    ASSERT_TRUE(CoinShown());
    EXPECT_EQ(coin->node()->Position(), before);
}

TEST_F(TutorialsTest, TheOverlaysDraw) {
    auto screen = platform::layout::LayoutLibrary::Packaged().Instantiate("screen_game", game->uiRoot.Get());
    platform::sdl::OffscreenRenderer out(720, 1280,
                                         platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    const char* dir = std::getenv("KORVO_RENDER_OUT");
    tutorials->ShowHintTutorial();
    engine.Steps(20);
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (dir && *dir) out.SavePng(std::filesystem::path(dir) / "tutorial_hint.png");
    hint->btnClose->Click();
    // Over where cell 31 of a board centred on the screen lies.
    Node* c = Node::Create("Coin");
    c->SetTag("Coin");
    c->SetPosition({-1.155f, -1.925f, 0});
    Play(ModeType::beginner, 3);
    CoinsPlaced();
    engine.Steps(20);
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (dir && *dir) out.SavePng(std::filesystem::path(dir) / "tutorial_coin.png");
}

}  // namespace
}  // namespace screens_test
