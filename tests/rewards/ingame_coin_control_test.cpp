// Coins on the board, on a real stage with the touch router: how many coins a put rolls and on
// which cells, the one put per stage clear, the tutorial coin at cell 31 under the coin
// tutorial, collecting by touch (credited at once, once), the "+1" labels of the pool, hiding
// every coin, and a tap that arrives in one long stalled frame.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/ui/label.h"
#include "platform/services/haptics.h"
#include "play/touch_fixture.h"
#include "puzzle/puzzle.h"
#include "rewards/ingame_coin_control.h"
#include "screens/tutorials.h"

namespace {

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;

class CoinsTest : public play_test::TouchPlayTest {
protected:
    CoinsTest() {
        // Stages played only to look at the board put no coins.
        GlobalData::SetCanPutCoin(false);
        control = platform::Node::Create("Managers")->AddComponent<IngameCoinControl>();
        const std::filesystem::path layouts = AssetsFolder() / "layouts";
        std::filesystem::create_directories(layouts);
        std::filesystem::copy_file(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts" / "coin_plus.json",
                                   layouts / "coin_plus.json");
        control->coinPlusList = BuildCoinPlusPool(platform::Node::Create("Ui"), 3);
        control->randomRange = [this](std::int32_t min, std::int32_t max) {
            ranges.emplace_back(min, max);
            EXPECT_FALSE(draws.empty()) << "an unscripted draw over [" << min << ", " << max << ")";
            if (draws.empty()) return min;
            const std::int32_t d = draws.front();
            draws.pop_front();
            return d;
        };
        control->Init();
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &CoinsTest::OnEvent));
    }
    ~CoinsTest() override {
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &CoinsTest::OnEvent));
    }
    void OnEvent(GameEventType e) {
        if (e == GameEventType::FinishPuttingCoinStep) ++finished;
    }

    std::vector<std::int32_t> ShownCells() const {
        std::vector<std::int32_t> cells;
        for (const auto& h : control->coins) {
            const IngameCoin* c = h.Get();
            if (!c || !c->node()->ActiveInHierarchy()) continue;
            const platform::Vector3 p = c->node()->Position();
            for (std::size_t k = 0; k < control->coinPosList.size(); ++k)
                if (platform::Vector2::Distance({p.x, p.y}, control->coinPosList[k]) < 1e-5f)
                    cells.push_back(static_cast<std::int32_t>(k));
        }
        return cells;
    }
    IngameCoin* Coin(std::size_t i) const { return control->coins.at(i).Get(); }
    IngameCoinPlus* Label(std::size_t i) const { return control->coinPlusList.at(i).Get(); }
    // Where a label of the interface lies on the screen.
    static platform::Vector2 ScreenOfUi(const platform::Node* n) {
        const platform::Vector3 s = platform::UiCamera::WorldToScreenPoint(n->Position());
        return {s.x, s.y};
    }
    platform::Vector3 CellCentre(std::int32_t cell) const {
        const platform::Vector2 p = control->coinPosList.at(static_cast<std::size_t>(cell));
        return {p.x, p.y, 0.0f};
    }
    // Whether a block covers the cell (a block's collider is what a touch there picks).
    bool BlockAt(std::int32_t cell) const {
        const platform::Vector3 c = CellCentre(cell);
        const platform::Node* n = platform::BoxCollider2D::PickTopmost({c.x, c.y});
        return n && (n->CompareTag("Player") || n->CompareTag("Game"));
    }
    // The cells no block covers, ascending.
    std::vector<std::int32_t> FreeCells() const {
        std::vector<std::int32_t> cells;
        for (std::int32_t k = 0; k < 36; ++k)
            if (!BlockAt(k)) cells.push_back(k);
        return cells;
    }
    // A finger taps the world point: down, a frame, up, a frame.
    void Tap(const platform::Vector3& at, double frame) {
        platform::Input::InjectPointerDown(Screen(at));
        engine_.Step(frame);
        platform::Input::InjectPointerUp(Screen(at));
        engine_.Step(frame);
    }
    // A stage with the allowance given back, as a clear gives it.
    void PlayAfterClear(ModeType mode, std::int32_t stage) {
        GlobalData::SetCanPutCoin(true);
        Play(mode, stage);
    }

    IngameCoinControl* control = nullptr;
    std::deque<std::int32_t> draws;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    int finished = 0;
};

TEST_F(CoinsTest, TheCellCentresRunRowByRowFromTheTopLeftCell) {
    ASSERT_EQ(control->coinPosList.size(), 36u);
    const float s = State().CellSize();
    const platform::Vector2 lt = State().LeftTopPositon;
    for (std::int32_t k : {0, 5, 6, 31, 35}) {
        SCOPED_TRACE(k);
        const platform::Vector2 want{lt.x + s * (0.5f + k % 6), lt.y - s * (0.5f + k / 6)};
        EXPECT_LT(platform::Vector2::Distance(control->coinPosList[static_cast<std::size_t>(k)], want), 1e-5f);
        EXPECT_EQ(control->coinPosIndexList[static_cast<std::size_t>(k)], k);
    }
    ASSERT_EQ(control->coins.size(), 3u);
    for (const auto& c : control->coins) EXPECT_TRUE(c.Get()->node()->CompareTag("Coin"));
}

TEST_F(CoinsTest, ThePutCoinCountFollowsTheWeightsAndTheCellsDiffer) {
    struct Case {
        std::int32_t countDraw;
        std::vector<std::int32_t> cellDraws;
        std::vector<std::int32_t> cells;  // where the coins lie, coin 0 first
    };
    const Case cases[] = {
        {0, {}, {}},           {49, {}, {}},          {50, {7}, {7}},         {69, {35}, {35}},
        {70, {0, 0}, {0, 1}},  {89, {34, 34}, {34, 35}}, {90, {0, 0, 0}, {0, 1, 2}}, {99, {10, 10, 33}, {10, 11, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count draw " + std::to_string(c.countDraw));
        draws = {c.countDraw};
        draws.insert(draws.end(), c.cellDraws.begin(), c.cellDraws.end());
        ranges.clear();
        PlayAfterClear(ModeType::beginner, 4);
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(ShownCells(), c.cells);
        // The count over the sum of the weights, then each cell among those still free.
        ASSERT_EQ(ranges.size(), 1 + c.cellDraws.size());
        EXPECT_EQ(ranges[0], std::make_pair(0, 100));
        for (std::size_t j = 0; j < c.cellDraws.size(); ++j)
            EXPECT_EQ(ranges[1 + j], std::make_pair(0, 36 - static_cast<std::int32_t>(j)));
    }
}

TEST_F(CoinsTest, OnePutPerClearAndTheStepEndsOnEveryPuzzle) {
    // Right after a clear: three coins.
    draws = {95, 0, 0, 0};
    PlayAfterClear(ModeType::beginner, 4);
    EXPECT_EQ(control->ShownCount(), 3);
    EXPECT_FALSE(GlobalData::CanPutCoin());
    EXPECT_EQ(finished, 1);
    // A retry builds the puzzle again without a clear: no draw, and the coins are gone.
    Play(ModeType::beginner, 4);
    EXPECT_EQ(control->ShownCount(), 0);
    EXPECT_EQ(finished, 2);
    // A tutorial stage after a clear: no draw, but the allowance is used up.
    for (std::int32_t stage : {1, 2}) {
        PlayAfterClear(ModeType::beginner, stage);
        EXPECT_EQ(control->ShownCount(), 0);
        EXPECT_FALSE(GlobalData::CanPutCoin());
    }
    // A roll of no coins uses it up too.
    draws = {10};
    PlayAfterClear(ModeType::advanced, 1);
    EXPECT_FALSE(GlobalData::CanPutCoin());
    EXPECT_EQ(control->ShownCount(), 0);
    EXPECT_EQ(finished, 5);
    EXPECT_TRUE(draws.empty());
}

TEST_F(CoinsTest, TheCoinTutorialGetsItsCoinAtCell31AndShowsOverIt) {
    const std::filesystem::path layouts = AssetsFolder() / "layouts";
    for (const char* name : {"tutorial_hint.json", "tutorial_coin.json"})
        std::filesystem::copy_file(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts" / name, layouts / name);
    platform::Node* gameScreen = platform::Node::Create("SceneGame");
    std::shared_ptr<StageTutorials> tutorials = BuildTutorials(gameScreen);
    tutorials->Init();
    auto* overlay = gameScreen->FindChild("TutorialCoin")->GetComponent<TutorialCoin>();
    ASSERT_FALSE(overlay->node()->ActiveSelf());

    PlayAfterClear(ModeType::beginner, 3);
    EXPECT_EQ(ShownCells(), (std::vector<std::int32_t>{31}));
    EXPECT_TRUE(overlay->node()->ActiveSelf());
    EXPECT_TRUE(UserStorage::CoinTutorial());
    EXPECT_TRUE(ranges.empty());

    // The request does not look at the allowance; the tutorial asks only once.
    GlobalData::SetCanPutCoin(false);
    EventBus::Dispatch(GameEventType::RequestPutCoin, Korvo::EventBusSystem::EventParam(std::int32_t{12}));
    EXPECT_EQ(ShownCells(), (std::vector<std::int32_t>{12}));
    Play(ModeType::beginner, 3);
    EXPECT_EQ(control->ShownCount(), 0);
}

TEST_F(CoinsTest, TouchingACoinCreditsItOnceAndTheBoardStillTakesTouches) {
    Play(ModeType::beginner, 4);
    const std::int32_t cell = FreeCells().at(0);
    UserStorage::SetCoin(5);
    platform::Haptics::Reset();
    draws = {55, cell};  // one coin, on a free cell
    PlayAfterClear(ModeType::beginner, 4);
    ASSERT_EQ(ShownCells(), (std::vector<std::int32_t>{cell}));

    platform::Input::InjectPointerDown(Screen(CellCentre(cell)));
    engine_.Step(1.0 / 60.0);
    // Credited at the touch, before the finger lifts.
    EXPECT_EQ(UserStorage::Coin(), 6);
    EXPECT_EQ(Coin(0)->State(), IngameCoin::StateType::Touch);
    platform::Input::InjectPointerUp(Screen(CellCentre(cell)));
    engine_.Step(1.0 / 60.0);
    EXPECT_EQ(router->TouchTarget(), nullptr);
    EXPECT_EQ(platform::Haptics::TotalCount(), 1u);

    // A second touch and a direct call credit nothing.
    Tap(CellCentre(cell), 1.0 / 60.0);
    Coin(0)->OnTouchStart();
    EXPECT_EQ(UserStorage::Coin(), 6);
    // The collected coin stays in its Touch look until the coins are hidden.
    EXPECT_TRUE(Coin(0)->node()->ActiveSelf());

    // The board still takes the finger: the solution's first move is played.
    const auto solution = Puzzle::FindSolutionBFS(Board(std::vector<Block>(State().GameBoard.Blocks())));
    ASSERT_TRUE(solution);
    const auto [i, cells] = MoveOf(solution->Moves()[0], solution->Moves()[1]);
    FingerDrag(i, static_cast<float>(cells), 1.0 / 60.0);
    EXPECT_TRUE(State().GameBoard.Equals(solution->Moves()[1]));
}

TEST_F(CoinsTest, ACollectedCoinFadesAndAPlusOneRisesFromItBackToThePool) {
    Play(ModeType::beginner, 4);
    const std::int32_t cell = FreeCells().at(0);
    draws = {55, cell};
    PlayAfterClear(ModeType::beginner, 4);
    platform::Input::InjectPointerDown(Screen(CellCentre(cell)));
    engine_.Step(1.0 / 60.0);
    IngameCoinPlus* plus = Label(0);
    ASSERT_TRUE(plus->node()->ActiveSelf());
    EXPECT_TRUE(plus->IsActing());
    EXPECT_FALSE(Label(1)->node()->ActiveSelf());
    EXPECT_EQ(plus->lblDesc->Text(), "+1");
    const platform::Vector2 start = ScreenOfUi(plus->node());
    EXPECT_LT(platform::Vector2::Distance(start, Screen(CellCentre(cell))), 1.0f) << "the label starts on the coin";
    platform::Input::InjectPointerUp(Screen(CellCentre(cell)));

    // A frame stalled for 0.75 s ends the rise and the fade: the label is free again, risen by
    // its distance, and the coin's touch look has faded out.
    engine_.Step(0.75);
    engine_.Step(1.0 / 60.0);
    EXPECT_FALSE(plus->IsActing());
    EXPECT_NEAR(ScreenOfUi(plus->node()).y - start.y, IngameCoinPlus::MOVE_DISTANCE * platform::UiCamera::Scale(), 1.0f);
    EXPECT_EQ(Coin(0)->State(), IngameCoin::StateType::Touch);
    EXPECT_FALSE(Coin(0)->states[1]->ActiveSelf());
    EXPECT_FALSE(Coin(0)->Touchable());
    // The next coin takes the same label.
    control->PutCoin(1, cell);
    Tap(CellCentre(cell), 1.0 / 60.0);
    EXPECT_TRUE(Label(0)->IsActing());
    EXPECT_FALSE(Label(1)->IsActing());
}

TEST_F(CoinsTest, WithEveryLabelBusyACoinIsCreditedWithoutOne) {
    UserStorage::SetCoin(0);
    for (int i = 0; i < 4; ++i) control->OnClickCoin(Coin(static_cast<std::size_t>(i % 3)));
    EXPECT_EQ(UserStorage::Coin(), 4);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_TRUE(Label(j)->IsActing()) << j;
}

TEST_F(CoinsTest, LeavingTheScreenMidRiseTakesTheLabelBack) {
    control->OnClickCoin(Coin(0));
    engine_.Step(1.0 / 60.0);
    ASSERT_TRUE(Label(0)->IsActing());
    control->Clear();
    EXPECT_FALSE(Label(0)->node()->ActiveSelf());
    EXPECT_FALSE(Label(0)->IsActing());
    // Three labels free again for the next board.
    for (int i = 0; i < 3; ++i) control->OnClickCoin(Coin(0));
    for (std::size_t j = 0; j < 3; ++j) EXPECT_TRUE(Label(j)->IsActing()) << j;
}

TEST_F(CoinsTest, ClearHidesEveryCoinAndNoneCanBeTouched) {
    Play(ModeType::beginner, 4);
    const std::vector<std::int32_t> free = FreeCells();
    ASSERT_GE(free.size(), 3u);
    draws = {99, free[0], free[1] - 1, free[2] - 2};
    PlayAfterClear(ModeType::beginner, 4);
    ASSERT_EQ(ShownCells(), (std::vector<std::int32_t>{free[0], free[1], free[2]}));
    control->Clear();
    EXPECT_EQ(control->ShownCount(), 0);
    UserStorage::SetCoin(0);
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_FALSE(Coin(j)->Touchable());
        EXPECT_EQ(platform::BoxCollider2D::PickTopmost({CellCentre(free[j]).x, CellCentre(free[j]).y}), nullptr);
        Tap(CellCentre(free[j]), 1.0 / 60.0);
    }
    EXPECT_EQ(UserStorage::Coin(), 0);
}

TEST_F(CoinsTest, ATapInOneLongStalledFrameCollectsTheCoinOnce) {
    Play(ModeType::beginner, 4);
    const std::vector<std::int32_t> free = FreeCells();
    ASSERT_GE(free.size(), 2u);
    UserStorage::SetCoin(0);
    draws = {75, free[0], free[1] - 1};  // two coins, on the first two free cells
    PlayAfterClear(ModeType::beginner, 4);
    ASSERT_EQ(ShownCells(), (std::vector<std::int32_t>{free[0], free[1]}));
    // Down and up both arrive before a frame that took two seconds.
    platform::Input::InjectPointerDown(Screen(CellCentre(free[1])));
    platform::Input::InjectPointerUp(Screen(CellCentre(free[1])));
    engine_.Step(2.0);
    EXPECT_EQ(UserStorage::Coin(), 1);
    EXPECT_EQ(router->TouchTarget(), nullptr);
    EXPECT_EQ(Coin(0)->State(), IngameCoin::StateType::Normal);
    EXPECT_EQ(Coin(1)->State(), IngameCoin::StateType::Touch);
    // The next stalled tap takes the other coin.
    Tap(CellCentre(free[0]), 2.0);
    EXPECT_EQ(UserStorage::Coin(), 2);
}

TEST_F(CoinsTest, ACoinUnderABlockLeavesTheTouchToTheBlock) {
    Play(ModeType::beginner, 4);
    // The player block's top or left cell.
    const Block& player = State().GameBoard.Blocks().at(0);
    const std::int32_t cell = player.Row() * 6 + player.Column();
    UserStorage::SetCoin(0);
    draws = {60, cell};
    PlayAfterClear(ModeType::beginner, 4);
    ASSERT_EQ(ShownCells(), (std::vector<std::int32_t>{cell}));
    platform::Input::InjectPointerDown(Screen(CellCentre(cell)));
    engine_.Step(1.0 / 60.0);
    EXPECT_EQ(router->TouchTarget(), Obj(0));
    platform::Input::InjectPointerUp(Screen(CellCentre(cell)));
    engine_.Step(1.0 / 60.0);
    EXPECT_EQ(UserStorage::Coin(), 0);
    EXPECT_EQ(Coin(0)->State(), IngameCoin::StateType::Normal);
}

}  // namespace
