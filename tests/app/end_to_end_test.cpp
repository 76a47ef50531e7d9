// The game played from a fresh installation the way a player plays it: the consent question,
// the title, level and stage selection, the first beginner stages solved by finger drags, the
// clear popup, the tutorials, pause, retry, a hint and the first stage with a reward; then the
// program thrown away and started again on the same data folder, where every record, star,
// hint and coin is found as it was left.
#include "end_to_end_fixture.h"

#include <algorithm>

#include "platform/ui/label.h"
#include "shared/enum_names.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/stage_scroll_view.h"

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

    std::vector<PopupType> shownOnTheWay;
    // What the star wheel paid on the way, in all.
    std::int32_t wheelHints = 0, wheelCoins = 0;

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

}  // namespace
}  // namespace app_test
