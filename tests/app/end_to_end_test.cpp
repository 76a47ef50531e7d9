// The game played from a fresh installation the way a player plays it: the consent question,
// the title, level and stage selection, the first beginner stages solved by finger drags, the
// clear popup, the tutorials, pause, retry, a hint and the first stage with a reward; then the
// program thrown away and started again on the same data folder, where every record, star,
// hint and coin is found as it was left. A second run from its own fresh folder plays the
// rewards: coins picked off the boards, the star wheel, a character bought and chosen, a theme
// unlocked and played, the stars achievement at the game service, all kept across a restart.
#include "end_to_end_fixture.h"

#include <algorithm>

#include "platform/engine/sprite_renderer.h"

#include "platform/ui/label.h"
#include "shared/enum_names.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "foundation/enum_util.h"
#include "rewards/ingame_coin_control.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_star_reward.h"
#include "rewards/player_select_button.h"
#include "rewards/player_select_seams.h"
#include "screens/stage_scroll_view.h"
#include "services/social_control.h"
#include "shared/constants.h"
#include "shared/random_fakes.h"

namespace app_test {
namespace {

using Korvo::GameClearResult;
using Korvo::ModeType;

constexpr std::int32_t kSeedHints = 5;
constexpr std::int32_t kSeedCoins = 150;

class PlayerRunTest : public EndToEndTest {
protected:
    Node* SplashRoot() {
        for (Node* root : Node::Roots())
            if (auto* s = root->GetComponentInChildren<SceneSplash>(true)) return s->node();
        return nullptr;
    }

    // The button of stage `id` in the stage list, brought into view by the list itself.
    Node* StageButtonNode(std::int32_t id) {
        Node* screen = Lobby().Screen(SceneType::SelectStage)->uiRoot.Get();
        for (StageButton* b : screen->GetComponentsInChildren<StageButton>(false))
            if (b->id == id && b->btnSelect.Get()) return b->btnSelect->node();
        return nullptr;
    }

    // Solves the board on screen with the shortest solution, one finger drag a move.
    void SolveByDrags() {
        const Board start(std::vector<Block>(State().GameBoard.Blocks()));
        const auto solution = Puzzle::FindSolutionBFS(start);
        ASSERT_TRUE(solution);
        for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
            ASSERT_FALSE(Game().levelClear) << "cleared before move " << k;
            const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
            Drag(i, cells);
            ASSERT_EQ(Game().TotalMove(), k) << "move " << k << " did not count";
        }
        ASSERT_TRUE(Game().levelClear);
    }

    // After a clear: taps through whatever the game shows before and over the clear popup (a
    // reward, the star wheel, the coin bank, ...) until the clear popup is the top one, settled.
    void ReachClearPopup() {
        for (int guard = 0; guard < 12; ++guard) {
            ASSERT_TRUE(StepUntil([&] { return !Popups().IsBlocked() && Popups().IsPopupOpening() &&
                                               TopPopup() != PopupType::transition; }))
                << "no popup after the clear";
            StepFor(0.5);
            const PopupType top = TopPopup();
            if (top == PopupType::clear && !Popups().IsBlocked()) {
                // The opening act ends; then the star wheel or the bank may open above it.
                StepFor(3.0);
                if (TopPopup() == PopupType::clear) return;
                continue;
            }
            SCOPED_TRACE(Korvo::EnumToString(top));
            shownOnTheWay.push_back(top);
            if (top == PopupType::starReward) {
                // The star wheel: stop it once its stop button shows; its prize comes through the
                // reward popup; then close it.
                Node* wheel = Popups().GetPopup(top)->node();
                auto shown = [&](std::string_view path) {
                    Node* n = Find(wheel, path);
                    return n && n->ActiveInHierarchy();
                };
                ASSERT_TRUE(StepUntil([&] {
                    return TopPopup() != PopupType::starReward || shown("Frame/WidBtnClose") ||
                           shown("Frame/WheelFree/WidStopSpin");
                })) << "the star wheel neither stops nor closes";
                if (TopPopup() != PopupType::starReward) continue;
                TapPopup(top, shown("Frame/WidBtnClose") ? "Frame/WidBtnClose/BtnClose" : "Frame/WheelFree/WidStopSpin/BtnStop");
            } else if (top == PopupType::hintStageReward) {
                if (IsOpen(PopupType::starReward)) {
                    auto* prize = dynamic_cast<PanelHintStageReward*>(Popups().GetPopup(top));
                    (prize->rewardType == Korvo::PuzzleRewardType::Hint ? wheelHints : wheelCoins) += prize->rewardNum;
                    ++wheelPrizes;
                }
                // It closes by itself once its icons have landed.
                ASSERT_TRUE(StepUntil([&] { return !Popups().IsOpen(PopupType::hintStageReward); }))
                    << "the reward popup never closed";
            } else if (top == PopupType::bank && !Shown(top, "Frame/BtnClose")) {
                // A full bank: its gauge fills, then the claim (its reward popup comes next).
                StepFor(2.0);
                TapPopup(top, "Frame/BtnReward");
            } else {
                TapPopup(top, "Frame/BtnClose");
            }
            if (testing::Test::HasFatalFailure()) return;
        }
        FAIL() << "the clear popup never came to the top";
    }

    bool Shown(PopupType t, std::string_view path) {
        Node* n = Find(Popups().GetPopup(t)->node(), path);
        return n && n->ActiveInHierarchy();
    }

    // Plays the stage on screen to its clear popup.
    void PlayToClearPopup(std::int32_t stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game) && GlobalData::CurStageID() == stage; }))
            << "stage " << stage << " did not show";
        StepFor(0.3);
        ASSERT_NO_FATAL_FAILURE(SolveByDrags());
        ASSERT_NO_FATAL_FAILURE(ReachClearPopup());
    }

    // The coin tutorial of beginner stage 3 covers the board once its coins are placed.
    void CloseTutorialIfShown(const char* overlay) {
        Node* n = Find(Lobby().Screen(SceneType::Game)->uiRoot.Get(), overlay);
        if (n && n->ActiveInHierarchy()) {
            Tap(n, "Card/BtnClose");
            StepFor(0.3);
        }
    }

    // The consent question answered on the first start, then the title.
    void AnswerConsentToTitle() {
        ASSERT_TRUE(StepUntil([&] {
            Node* s = SplashRoot();
            Node* panel = s ? Find(s, "Agreement") : nullptr;
            return panel && panel->ActiveInHierarchy();
        }, 10.0)) << "the consent question never showed";
        StepFor(0.5);
        Tap(SplashRoot(), "Agreement/Card/XX/BtnYes");
        ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::title); })) << "the title never showed";
    }

    static IngameCoinControl* Coins() {
        for (Node* root : Node::Roots())
            if (auto* c = root->GetComponentInChildren<IngameCoinControl>(true)) return c;
        return nullptr;
    }
    // The cells (row by row from the top-left) no block of the board covers.
    static std::vector<std::int32_t> FreeCells(const Board& board) {
        std::vector<std::int32_t> cells;
        for (std::int32_t cell = 0; cell < 36; ++cell) {
            bool covered = false;
            for (const Block& b : board.Blocks())
                for (std::int32_t k = 0; k < b.Length(); ++k)
                    covered = covered || (b.Row() + (b.IsHorizontal() ? 0 : k) == cell / 6 &&
                                          b.Column() + (b.IsHorizontal() ? k : 0) == cell % 6);
            if (!covered) cells.push_back(cell);
        }
        return cells;
    }
    // The board cell a coin lies on.
    static std::int32_t CellOf(const IngameCoinControl& control, const IngameCoin& coin) {
        const Vector3 p = coin.node()->Position();
        for (std::size_t k = 0; k < control.coinPosList.size(); ++k)
            if (std::abs(control.coinPosList[k].x - p.x) < 1e-3f && std::abs(control.coinPosList[k].y - p.y) < 1e-3f)
                return static_cast<std::int32_t>(k);
        return -1;
    }
    // A finger taps every coin lying on a free cell of the board, through the world camera (one
    // under a block would take the block); returns how many it collected.
    std::int32_t CollectCoins() {
        IngameCoinControl* control = Coins();
        if (!control) return 0;
        const std::vector<std::int32_t> free = FreeCells(State().GameBoard);
        std::int32_t collected = 0;
        for (auto& h : control->coins) {
            IngameCoin* coin = h.Get();
            if (!coin || !coin->node()->ActiveInHierarchy() || !coin->Touchable()) continue;
            if (std::find(free.begin(), free.end(), CellOf(*control, *coin)) == free.end()) continue;
            const Vector2 at = ScreenOf(coin->node()->Position());
            platform::Input::InjectPointerDown(at);
            Step();
            platform::Input::InjectPointerUp(at);
            Step();
            if (coin->State() == IngameCoin::StateType::Touch) ++collected;
        }
        StepFor(0.3);
        return collected;
    }

    // The tutorial overlays of the beginner stages, closed by their buttons when they show.
    void CloseTutorials() {
        CloseTutorialIfShown("TutorialHint");
        CloseTutorialIfShown("TutorialCoin");
    }

    // The grid cell of character `id` in the open selection popup, when the list shows it.
    PlayerSelectButton* GridCell(std::int32_t id) {
        Node* popup = Popups().GetPopup(PopupType::playerSelect)->node();
        for (PlayerSelectButton* b : popup->GetComponentsInChildren<PlayerSelectButton>(false))
            if (b->GetPlayerID() == id) return b;
        return nullptr;
    }
    // Whether a tap on the button's centre lands on it.
    static bool Reachable(Node* button) {
        if (!button || !button->ActiveInHierarchy()) return false;
        auto* w = button->GetComponent<platform::ui::Widget>();
        if (!w) return false;
        const platform::ui::Rect r = w->WorldRect();
        const platform::ui::UiHit hit = platform::ui::UiInput::HitTestUi({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        return hit && hit.node->IsChildOf(button);
    }
    static std::string DescribeHit(Node* button) {
        if (!button) return " no button";
        auto* w = button->GetComponent<platform::ui::Widget>();
        if (!w) return " no widget";
        const platform::ui::Rect r = w->WorldRect();
        const platform::ui::UiHit hit = platform::ui::UiInput::HitTestUi({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        return " at " + std::to_string(r.y) + ".." + std::to_string(r.y + r.height) + " hit " + (hit ? PathOf(hit.node) : std::string("nothing"));
    }
    // Finger drags up the character list until the cell of `id` can be tapped.
    void ScrollGridTo(std::int32_t id, bool locked) {
        Node* list = Find(Popups().GetPopup(PopupType::playerSelect)->node(), "Frame/PlayerList/Scroll");
        ASSERT_NE(list, nullptr);
        auto* w = list->GetComponent<platform::ui::Widget>();
        ASSERT_NE(w, nullptr);
        const platform::ui::Rect r = w->WorldRect();
        auto target = [&]() -> Node* {
            PlayerSelectButton* cell = GridCell(id);
            if (!cell) return nullptr;
            auto& b = locked ? cell->btnLock : cell->btnUnlock;
            return b.Get() ? b->node() : nullptr;
        };
        for (int drag = 0; drag < 120; ++drag) {
            Node* button = target();
            if (Reachable(button)) return;
            // Up towards later rows until the cell is drawn; back down when a fling took the
            // list past it.
            bool passed = false;
            if (button)
                if (auto* bw = button->GetComponent<platform::ui::Widget>())
                    passed = bw->WorldRect().y > r.y + r.height * 0.5f;
            const Vector2 from{r.x + r.width * 0.5f, r.y + r.height * (passed ? 0.65f : 0.35f)};
            const Vector2 to{from.x, r.y + r.height * (passed ? 0.35f : 0.65f)};
            engine->PressUi(from);
            Step();
            for (int k = 1; k <= 8; ++k) {
                engine->MoveUi({from.x, from.y + (to.y - from.y) * static_cast<float>(k) / 8.0f});
                Step();
            }
            for (int k = 0; k < 3; ++k) engine->Step(kFrame);
            engine->ReleaseUi(to);
            StepFor(0.6);
            ASSERT_EQ(TopPopup(), PopupType::playerSelect) << "a drag on the list opened a popup";
        }
        PlayerSelectButton* cell = GridCell(id);
        FAIL() << "character " << id << " never came into view" << (cell ? " (cell found)" : "")
               << (cell && cell->btnLock.Get() && cell->btnLock->node()->ActiveInHierarchy() ? " locked" : "")
               << (cell && cell->btnUnlock.Get() && cell->btnUnlock->node()->ActiveInHierarchy() ? " unlocked" : "")
               << DescribeHit(target()) << " list " << r.y << ".." << r.y + r.height;
    }

    // The sprites the player block on the board draws (the pool's one object tagged "Player").
    std::vector<std::string> PlayerBlockSprites() {
        std::vector<std::string> names;
        for (auto& h : State().gameObjs)
            if (Node* n = h.Get(); n && n->CompareTag("Player"))
                for (auto* r : n->GetComponentsInChildren<platform::SpriteRenderer>(true)) names.push_back(r->Sprite().name);
        return names;
    }
    // The coins lying on the board, not collected yet.
    static std::int32_t CoinsLying() {
        std::int32_t n = 0;
        if (IngameCoinControl* control = Coins())
            for (auto& h : control->coins)
                if (IngameCoin* c = h.Get(); c && c->node()->ActiveInHierarchy() && c->State() == IngameCoin::StateType::Normal) ++n;
        return n;
    }

    std::vector<PopupType> shownOnTheWay;
    // What the star wheel paid on the way, in all.
    std::int32_t wheelHints = 0, wheelCoins = 0;
    int wheelPrizes = 0;

    // Shown stars of the open clear popup.
    int ShownStars() {
        auto* clear = dynamic_cast<PanelClear*>(Popups().GetPopup(PopupType::clear));
        int n = 0;
        for (auto& s : clear->stars) n += s.Get() && s->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(PlayerRunTest, AFreshInstallationPlaysThroughTheFirstStagesAndKeepsEverythingAcrossARestart) {
    Launch();
    UserStorage::SetHint(kSeedHints);
    UserStorage::SetCoin(kSeedCoins);
    Start();

    // Start-up: the logo card, then the consent question, asked until it is answered.
    ASSERT_TRUE(StepUntil([&] {
        Node* s = SplashRoot();
        Node* panel = s ? Find(s, "Agreement") : nullptr;
        return panel && panel->ActiveInHierarchy();
    }, 10.0)) << "the consent question never showed";
    StepFor(0.5);
    Tap(SplashRoot(), "Agreement/Card/XX/BtnYes");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::title); })) << "the title never showed";

    // Title, level selection, beginner's stage list.
    TapScreen(SceneType::title, "PlayButton/BtnPlay");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectLevel); }));
    TapScreen(SceneType::SelectLevel, "Pages/PageLevel/Mode0/Btn");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectStage); }));
    EXPECT_EQ(GlobalData::CurStageType(), ModeType::beginner);
    StepFor(0.5);

    // Stage 1: its tutorial entry act plays and closes itself, then the board is the player's.
    TapNode(StageButtonNode(1));
    ASSERT_TRUE(StepUntil([&] { return CurScreen() == SceneType::Game && IsOpen(PopupType::tutorialStageEnter); }))
        << "stage 1 opened without its tutorial entry";
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game); })) << "the tutorial entry never closed";
    EXPECT_EQ(GlobalData::CurStageID(), 1);
    StepFor(0.3);
    SolveByDrags();
    ASSERT_NO_FATAL_FAILURE(ReachClearPopup());
    {
        SCOPED_TRACE("the clear popup of stage 1");
        auto* clear = dynamic_cast<PanelClear*>(Popups().GetPopup(PopupType::clear));
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->result, GameClearResult::perfect);
        EXPECT_TRUE(clear->perfectMark->ActiveSelf());
        EXPECT_EQ(ShownStars(), 3);
        EXPECT_NE(clear->lblMove->Text().find(std::to_string(Game().TotalMove())), std::string::npos)
            << clear->lblMove->Text();
        EXPECT_TRUE(TableStage::instance()->IsCleared(ModeType::beginner, 1));
        EXPECT_EQ(TableStage::instance()->GetStarNum(ModeType::beginner, 1), 3);
    }
    // The first stage shows its opening hint without charging for it.
    const std::int32_t hintsAfterStage1 = UserStorage::Hint();
    EXPECT_EQ(hintsAfterStage1, kSeedHints);

    // Next: stage 2 with its hint tutorial over the board, closed by its button.
    TapPopup(PopupType::clear, "Frame/Buttons/BtnNext");
    ASSERT_TRUE(StepUntil([&] { return CurScreen() == SceneType::Game && GlobalData::CurStageID() == 2 &&
                                       !Popups().IsPopupOpening(); }));
    StepFor(0.5);
    Node* gameScreen = Lobby().Screen(SceneType::Game)->uiRoot.Get();
    Node* hintTutorial = Find(gameScreen, "TutorialHint");
    ASSERT_NE(hintTutorial, nullptr);
    ASSERT_TRUE(hintTutorial->ActiveInHierarchy()) << "stage 2 opened without its hint tutorial";
    Tap(hintTutorial, "Card/BtnClose");
    EXPECT_FALSE(hintTutorial->ActiveInHierarchy());
    StepFor(0.3);

    // One move, then a retry: the confirmation, and the board back at its start.
    const Board stage2(std::vector<Block>(State().GameBoard.Blocks()));
    {
        const auto solution = Puzzle::FindSolutionBFS(stage2);
        ASSERT_TRUE(solution);
        const auto [i, cells] = MoveOf(solution->Moves()[0], solution->Moves()[1]);
        Drag(i, cells);
        ASSERT_EQ(Game().TotalMove(), 1);
    }
    TapScreen(SceneType::Game, "Bottom/BtnRetry");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::retryConfirm); })) << "no retry confirmation";
    TapPopup(PopupType::retryConfirm, "Frame/BtnOK");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game) && Game().TotalMove() == 0; }));
    EXPECT_TRUE(State().GameBoard.Equals(stage2)) << "the retry did not put the board back";

    // A hint taken through the hint popup: one hint spent.
    StepFor(0.3);
    TapScreen(SceneType::Game, "Bottom/BtnHint/Face");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::hint); })) << "no hint popup";
    TapPopup(PopupType::hint, "Frame/ModeNormal/BtnOK");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game); }));
    EXPECT_EQ(UserStorage::Hint(), hintsAfterStage1 - 1);

    // Pause, and out to the stage list.
    StepFor(0.5);
    TapScreen(SceneType::Game, "Top/BtnPause");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::pause); })) << "no pause popup";
    TapPopup(PopupType::pause, "Frame/BtnExit");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectStage); })) << "the pause exit did not lead to the stages";
    EXPECT_FALSE(TableStage::instance()->IsCleared(ModeType::beginner, 2));
    StepFor(0.5);

    // From stage 2 on to the first stage with a reward, each reached by Next.
    const TablePuzzle& puzzles = *TablePuzzle::instance();
    std::int32_t rewardStage = 0;
    for (std::int32_t id = 1; id <= puzzles.GetPuzzelCount(ModeType::beginner) && rewardStage == 0; ++id)
        if (puzzles.GetRewardNum(ModeType::beginner, id) != 0) rewardStage = id;
    ASSERT_GT(rewardStage, 2);
    const std::int32_t reward = puzzles.GetRewardNum(ModeType::beginner, rewardStage);
    TapNode(StageButtonNode(2));
    for (std::int32_t stage = 2; stage < rewardStage; ++stage) {
        ASSERT_NO_FATAL_FAILURE(PlayToClearPopup(stage));
        EXPECT_TRUE(TableStage::instance()->IsCleared(ModeType::beginner, stage));
        TapPopup(PopupType::clear, "Frame/Buttons/BtnNext");
        if (stage + 1 == 3) {
            ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game) && GlobalData::CurStageID() == 3; }));
            StepFor(1.0);
            CloseTutorialIfShown("TutorialCoin");
        }
    }

    // The reward stage: its entry act, then after the clear the reward popup credits it.
    ASSERT_TRUE(StepUntil([&] { return IsOpen(PopupType::rewardStageEnter); })) << "no reward entry";
    const std::int32_t hintsBefore = UserStorage::Hint();
    const std::int32_t coinsBefore = UserStorage::Coin();
    shownOnTheWay.clear();
    const std::int32_t wheelHintsBefore = wheelHints, wheelCoinsBefore = wheelCoins;
    ASSERT_NO_FATAL_FAILURE(PlayToClearPopup(rewardStage));
    EXPECT_NE(std::find(shownOnTheWay.begin(), shownOnTheWay.end(), PopupType::hintStageReward), shownOnTheWay.end())
        << "no reward popup";
    if (reward > 0) {
        EXPECT_EQ(UserStorage::Hint(), hintsBefore + reward + wheelHints - wheelHintsBefore);
    } else {
        EXPECT_EQ(UserStorage::Coin(), coinsBefore - reward + wheelCoins - wheelCoinsBefore);
    }

    // What the program leaves behind.
    struct Record {
        bool cleared;
        std::int32_t stars, best;
    };
    std::vector<Record> records;
    for (std::int32_t id = 1; id <= rewardStage + 1; ++id)
        records.push_back({TableStage::instance()->IsCleared(ModeType::beginner, id),
                           TableStage::instance()->GetStarNum(ModeType::beginner, id),
                           TableStage::instance()->GetBestMoves(ModeType::beginner, id)});
    const std::int32_t hints = UserStorage::Hint();
    const std::int32_t coins = UserStorage::Coin();
    const std::int32_t totalStars = UserStorage::TotalStar();
    EXPECT_EQ(totalStars, 3 * rewardStage);
    EXPECT_EQ(hints, kSeedHints - 1 + (reward > 0 ? reward : 0) + wheelHints);
    EXPECT_GE(coins, kSeedCoins);

    // The program thrown away and started again on the same folder.
    Quit();
    Launch();
    Start();
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::title); }))
        << "the second launch did not reach the title without asking again";
    for (std::int32_t id = 1; id <= rewardStage + 1; ++id) {
        SCOPED_TRACE("stage " + std::to_string(id));
        const Record& r = records[static_cast<std::size_t>(id - 1)];
        EXPECT_EQ(TableStage::instance()->IsCleared(ModeType::beginner, id), r.cleared);
        EXPECT_EQ(TableStage::instance()->GetStarNum(ModeType::beginner, id), r.stars);
        EXPECT_EQ(TableStage::instance()->GetBestMoves(ModeType::beginner, id), r.best);
        EXPECT_EQ(r.cleared, id <= rewardStage);
    }
    EXPECT_EQ(UserStorage::Hint(), hints);
    EXPECT_EQ(UserStorage::Coin(), coins);
    EXPECT_EQ(UserStorage::TotalStar(), totalStars);
}

// Answers every draw with its lowest value, except the coin put of a new board: the weighted
// roll gives three coins and each cell draw picks the next cell that no block covers.
class CoinPutScript : public korvo_test::ScriptedEngineGenerator {
public:
    std::int32_t Range(std::int32_t min, std::int32_t max) override {
        ranges.emplace_back(min, max);
        if (min == 0 && max == 100) return 99;  // the weights 50/20/20/10 sum to 100
        if (min == 0 && max <= 36 && max >= 34 && freeCells.size() > picked) {
            // The cells left after earlier picks stay in order, so the offset of the k-th free
            // cell is the cell minus the picks before it.
            const std::int32_t cell = freeCells[picked];
            return cell - static_cast<std::int32_t>(picked++);
        }
        return min;
    }
    std::vector<std::int32_t> freeCells;
    std::size_t picked = 0;
};

constexpr std::int32_t kDrawSeed = 20261227;
constexpr std::int32_t kRewardSeedCoins = 500;
constexpr std::int32_t kCoinCharacterPrice = 150;
constexpr std::int32_t kThemePrice = 300;
constexpr const char* kStarsAchievement = "ACHIEVEMENT_STARS_20";

TEST_F(PlayerRunTest, TheRewardsArePlayedThroughAndKeptAcrossARestart) {
    // One fixed sequence of draws: every run deals the same coins and wheel prizes.
    platform::ScopedEngineRandom seeded(std::make_shared<platform::XorShiftRandomGenerator>(kDrawSeed));
    Launch();
    // Coins a player gathers over earlier sessions, enough for a character and a theme.
    UserStorage::SetCoin(kRewardSeedCoins);
    UserStorage::SetHint(kSeedHints);
    Start();
    ASSERT_NO_FATAL_FAILURE(AnswerConsentToTitle());
    TapScreen(SceneType::title, "PlayButton/BtnPlay");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectLevel); }));
    TapScreen(SceneType::SelectLevel, "Pages/PageLevel/Mode0/Btn");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectStage); }));
    StepFor(0.5);
    TapNode(StageButtonNode(1));

    // Beginner stages by Next until the stars for the wheel are in: coins on the boards are
    // collected; the board after stage 3 is given three coins on free cells.
    const TablePuzzle& puzzles = *TablePuzzle::instance();
    auto shownCoins = [&] { return Coins() ? Coins()->ShownCount() : 0; };
    std::int32_t boardCoins = 0, rewardCoins = 0;
    std::shared_ptr<CoinPutScript> coinScript;
    std::optional<platform::ScopedEngineRandom> scripted;
    std::vector<std::string> firstSprites;
    std::int32_t stage = 1;
    for (;; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game) && GlobalData::CurStageID() == stage; }))
            << "stage " << stage << " did not show";
        scripted.reset();
        StepFor(1.0);
        CloseTutorials();
        if (stage == 4) {
            ASSERT_EQ(coinScript->picked, 3u) << "the board was not given its coins";
            EXPECT_EQ(shownCoins(), 3);
        }
        const std::int32_t coinsBefore = UserStorage::Coin();
        const std::int32_t collected = CollectCoins();
        EXPECT_EQ(UserStorage::Coin(), coinsBefore + collected * IngameCoinControl::COIN_PLUS_COUNT);
        if (stage == 4) {
            EXPECT_EQ(CoinsLying(), 0) << "a coin was left on the board";
            EXPECT_EQ(collected, 3);
        }
        if (stage == 1) firstSprites = PlayerBlockSprites();
        boardCoins += collected;

        const std::int32_t starsBefore = UserStorage::StarForReward();
        const std::int32_t coinsBeforeClear = UserStorage::Coin(), hintsBeforeClear = UserStorage::Hint();
        const std::int32_t reward = puzzles.GetRewardNum(ModeType::beginner, stage);
        const int prizesBefore = wheelPrizes;
        const std::int32_t wheelCoinsBefore = wheelCoins, wheelHintsBefore = wheelHints;
        shownOnTheWay.clear();
        ASSERT_NO_FATAL_FAILURE(SolveByDrags());
        ASSERT_NO_FATAL_FAILURE(ReachClearPopup());
        if (reward < 0) rewardCoins -= reward;
        if (starsBefore + 3 >= Korvo::Constants::STAR_FOR_COIN_REWARD) {
            SCOPED_TRACE("the star wheel");
            ASSERT_NE(std::find(shownOnTheWay.begin(), shownOnTheWay.end(), PopupType::starReward), shownOnTheWay.end())
                << "no star wheel at " << starsBefore + 3 << " stars";
            EXPECT_EQ(wheelPrizes, prizesBefore + 1) << "the free wheel pays once";
            EXPECT_EQ(UserStorage::StarForReward(), starsBefore + 3 - Korvo::Constants::STAR_FOR_COIN_REWARD);
            EXPECT_EQ(UserStorage::Coin(), coinsBeforeClear + (reward < 0 ? -reward : 0) + wheelCoins - wheelCoinsBefore);
            EXPECT_EQ(UserStorage::Hint(), hintsBeforeClear + (reward > 0 ? reward : 0) + wheelHints - wheelHintsBefore);
            EXPECT_GT(wheelCoins - wheelCoinsBefore + wheelHints - wheelHintsBefore, 0) << "the prize paid nothing";
            break;
        }
        EXPECT_EQ(wheelPrizes, prizesBefore) << "a wheel before its stars";
        if (stage == 3) {
            coinScript = std::make_shared<CoinPutScript>();
            // The next board's free cells, known before it is built: stage 4 as stored.
            coinScript->freeCells = FreeCells(puzzles.GetPuzzle(ModeType::beginner, 4));
            coinScript->freeCells.resize(3);
            scripted.emplace(coinScript);
        }
        TapPopup(PopupType::clear, "Frame/Buttons/BtnNext");
    }
    EXPECT_GE(boardCoins, 3);
    EXPECT_EQ(UserStorage::TotalStar(), 3 * stage);
    {
        SCOPED_TRACE("the stars achievement");
        ASSERT_TRUE(StepUntil([&] { return gameServices->AchievementPercent(kStarsAchievement) >= 100.0; }, 5.0))
            << "the game service never learnt of the stars";
        EXPECT_TRUE(SocialControl::instance()->IsAchievementCompleted(kStarsAchievement));
    }
    const std::int32_t coinsBeforeShopping = UserStorage::Coin();
    EXPECT_EQ(coinsBeforeShopping, kRewardSeedCoins + boardCoins + rewardCoins + wheelCoins);

    // Out to level selection; the character list, scrolled to the character sold for coins.
    TapPopup(PopupType::clear, "Frame/Buttons/BtnStages");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectStage); }));
    StepFor(0.5);
    TapScreen(SceneType::SelectStage, "Top/BtnPrev");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectLevel); }));
    StepFor(0.5);

    std::int32_t character = -1;
    for (std::int32_t id : PlayerSelectServices::Current()->GetPlayerIdListForSelectOrder())
        if (id >= 0 && PlayerSelectServices::Current()->GetPlayerGetType(id) == Korvo::PlayerGetType::onlyCoin &&
            PlayerSelectServices::Current()->GetPlayerGetValue(id) == kCoinCharacterPrice)
            character = id;
    ASSERT_GE(character, 0) << "no character sold for " << kCoinCharacterPrice << " coins";
    ASSERT_FALSE(UserStorage::HasPlayer(character));
    TapScreen(SceneType::SelectLevel, "Top/BtnPlayerSelect");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::playerSelect); })) << "no character list";
    ASSERT_NO_FATAL_FAILURE(ScrollGridTo(character, true));
    TapNode(GridCell(character)->btnLock->node());
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::lockPlayerInfo); })) << "no lock info";
    TapPopup(PopupType::lockPlayerInfo, "Frame/ModeCoin/BtnBuy");
    EXPECT_TRUE(UserStorage::HasPlayer(character));
    EXPECT_EQ(UserStorage::Coin(), coinsBeforeShopping - kCoinCharacterPrice);
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::playerReward); })) << "no announcement";
    TapPopup(PopupType::playerReward, "Frame/BtnClose");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::playerSelect); }));
    ASSERT_NO_FATAL_FAILURE(ScrollGridTo(character, false));
    TapNode(GridCell(character)->btnUnlock->node());
    EXPECT_TRUE(GridCell(character)->IsSelectMarkShown());
    TapPopup(PopupType::playerSelect, "Frame/BtnClose");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectLevel); }));
    EXPECT_EQ(UserStorage::CurPlayer(), character);

    // A theme unlocked with coins, then its first stage played with the new character.
    TapScreen(SceneType::SelectLevel, "Tabs/TabTheme/Btn");
    StepFor(0.5);
    const ModeType theme = Korvo::EnumUtil::GetAllThemeType().front();
    ASSERT_FALSE(UserStorage::HasStage(theme));
    TapScreen(SceneType::SelectLevel, "Pages/PageTheme/Mode0/Btn");
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::themePurchase); })) << "no theme unlock";
    TapPopup(PopupType::themePurchase, "Frame/BtnBuy");
    EXPECT_TRUE(UserStorage::HasStage(theme));
    EXPECT_EQ(UserStorage::Coin(), coinsBeforeShopping - kCoinCharacterPrice - kThemePrice);
    ASSERT_TRUE(StepUntil([&] { return Settled(PopupType::modePurchaseConfirm); })) << "no unlock confirmation";
    TapPopup(PopupType::modePurchaseConfirm, "Frame/BtnClose");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectLevel); }));
    TapScreen(SceneType::SelectLevel, "Pages/PageTheme/Mode0/Btn");
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::SelectStage); })) << "the unlocked theme did not open";
    EXPECT_EQ(GlobalData::CurStageType(), theme);
    StepFor(0.5);
    TapNode(StageButtonNode(1));
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::Game) && GlobalData::CurStageID() == 1; }))
        << "the theme's first stage did not show";
    StepFor(0.5);
    {
        SCOPED_TRACE("the player block");
        const std::vector<std::string> sprites = PlayerBlockSprites();
        const std::string sprite = PlayerSelectServices::Current()->GetPlayerTexture(character);
        EXPECT_NE(std::find(sprites.begin(), sprites.end(), sprite), sprites.end())
            << "the board does not draw the chosen character";
        EXPECT_EQ(std::find(firstSprites.begin(), firstSprites.end(), sprite), firstSprites.end());
        EXPECT_FALSE(firstSprites.empty());
    }
    const std::int32_t themeCoins = UserStorage::Coin();
    boardCoins = CollectCoins();
    ASSERT_NO_FATAL_FAILURE(SolveByDrags());
    ASSERT_NO_FATAL_FAILURE(ReachClearPopup());
    EXPECT_TRUE(TableStage::instance()->IsCleared(theme, 1));
    const std::int32_t coins = UserStorage::Coin();
    EXPECT_GE(coins, themeCoins + boardCoins);
    const std::int32_t hints = UserStorage::Hint();
    const std::int32_t totalStars = UserStorage::TotalStar();
    const std::int32_t wheelStars = UserStorage::StarForReward();

    // The program thrown away and started again on the same folder.
    Quit();
    Launch();
    Start();
    ASSERT_TRUE(StepUntil([&] { return Showing(SceneType::title); })) << "the second launch did not reach the title";
    EXPECT_EQ(UserStorage::Coin(), coins);
    EXPECT_EQ(UserStorage::Hint(), hints);
    EXPECT_TRUE(UserStorage::HasPlayer(character));
    EXPECT_EQ(UserStorage::CurPlayer(), character);
    EXPECT_TRUE(UserStorage::HasStage(theme));
    EXPECT_TRUE(TableStage::instance()->IsCleared(theme, 1));
    EXPECT_EQ(UserStorage::TotalStar(), totalStars);
    EXPECT_EQ(UserStorage::StarForReward(), wheelStars);
    EXPECT_GE(gameServices->AchievementPercent(kStarsAchievement), 100.0);
    ASSERT_TRUE(StepUntil([&] { return SocialControl::instance()->IsAchievementCompleted(kStarsAchievement); }, 5.0))
        << "the game service's record of the achievement did not come back";
}

}  // namespace
}  // namespace app_test
