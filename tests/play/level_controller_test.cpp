// The level stage controller over the shipped puzzles and a real stage table: records, stars
// and best moves after clears, the stage buttons' enabled states at the ends of a mode, moves
// with and without the confirmation, crossing into the neighbouring level both ways (the
// stored mode and the mode's move labels follow), the stage rewards and the clear popups.
#include <map>
#include <optional>

#include "foundation/delegate.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "play_fixture.h"
#include "platform/engine/preference_store.h"
#include "support/kill_harness.h"
#include "shared/constants.h"

namespace play_test {
namespace {

using Korvo::GameClearResult;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventParam;

// The facade with a move-label pair per mode (the current mode's is handed out), the popups'
// close actions kept, and the after-clear chain and screen switches recorded.
class LevelManager : public RecordingGameManager {
public:
    struct Labels {
        platform::ui::Label* cur = nullptr;
        platform::ui::Label* best = nullptr;
    };
    std::map<ModeType, Labels> labels;
    std::map<PopupType, std::function<void()>> onClose;
    std::vector<GameClearResult> chains;
    std::vector<Korvo::SceneType> screens;

    Labels& For(ModeType mode) {
        Labels& l = labels[mode];
        if (l.cur == nullptr) {
            const std::string name = Korvo::EnumToString(mode);
            l.cur = platform::Node::Create("Cur_" + name)->AddComponent<platform::ui::Label>();
            l.best = platform::Node::Create("Best_" + name)->AddComponent<platform::ui::Label>();
        }
        return l;
    }
    platform::ui::Label* GetLabel_CurMove() override { return For(UserStorage::CurStageType()).cur; }
    platform::ui::Label* GetLabel_BestMove() override { return For(UserStorage::CurStageType()).best; }
    std::string GetModeName(ModeType mode) override { return "name:" + Korvo::EnumToString(mode); }
    bool OpenPopup(PopupType type, std::function<void()> close) override {
        opened.push_back(type);
        onClose[type] = std::move(close);
        return true;
    }
    void HandleClearStage(GameClearResult result) override { chains.push_back(result); }
    void ChangeTo(Korvo::SceneType scene) override { screens.push_back(scene); }
    bool Opened(PopupType type) const { return std::find(opened.begin(), opened.end(), type) != opened.end(); }
    // Runs and forgets a popup's close action.
    void Close(PopupType type) {
        auto f = std::move(onClose.at(type));
        onClose.erase(type);
        if (f) f();
    }
};

class RecordingConfirm : public StageMoveConfirmPanel {
public:
    std::function<void()> onOk;
    int sets = 0;
    void Set(std::function<void()> ok) override {
        ++sets;
        onOk = std::move(ok);
    }
};

class RecordingReward : public StageHintRewardPanel {
public:
    struct Call {
        Korvo::PuzzleRewardType type;
        std::int32_t amount;
        Mode mode;
    };
    std::vector<Call> calls;      // Set: to be credited by the popup
    std::vector<Call> shownCalls;  // ShowCredited: credited by the caller
    void Set(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override { calls.push_back({type, amount, mode}); }
    void ShowCredited(Korvo::PuzzleRewardType type, std::int32_t amount, Mode mode) override {
        shownCalls.push_back({type, amount, mode});
    }
};

class RecordingClear : public StageClearPanel {
public:
    std::optional<Info> info;
    void Set(const Info& i) override { info = i; }
};

class LevelTest : public PlayTest {
protected:
    LevelTest() {
        level = platform::Node::Create("Level")->AddComponent<GameController>();
        auto button = [](const char* name) { return platform::Node::Create(name)->AddComponent<platform::ui::Button>(); };
        level->btnStagePrev = button("Prev");
        level->btnStageNext = button("Next");
        level->btnPlayerChange = button("Player");
        level->lblLevel = platform::Node::Create("Level")->AddComponent<platform::ui::Label>();
        level->lblStage = platform::Node::Create("Stage")->AddComponent<platform::ui::Label>();
        for (int i = 0; i < 3; ++i) level->stars.push_back(platform::Node::Create("Star" + std::to_string(i)));
        level->perfectMark = platform::Node::Create("Perfect");
        level->layouts = &layouts_;
        level->Init();
        clicks_ = Korvo::Delegate<GameEventType, const EventParam&>([this](GameEventType e, const EventParam& p) {
            if (e == GameEventType::ClickIngameButton) clicks.push_back(p.As<std::string>());
        });
        Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(clicks_);
    }
    ~LevelTest() override {
        Korvo::EventBusSystem::EventBus::Unsubscribe<GameEventType>(clicks_);
        level->Exit();
    }

    // Enters the level screen on a stage: the mode stored and in the play state.
    void Enter(ModeType mode, std::int32_t stage) {
        GlobalData::SetCurStageType(mode);
        GlobalData::SetCurStageID(stage);
        UserStorage::SetCurStageType(mode);
        level->Exit();
        level->Enter();
    }
    // Clears the stage on screen with `moves` moves counted.
    void ClearWith(std::int32_t moves) {
        level->SetTotalMove(moves);
        level->LevelClear();
    }
    ModeType Mode() const { return GlobalData::CurStageType(); }
    std::int32_t Stage() const { return GlobalData::CurStageID(); }
    std::int32_t Start(ModeType m) const { return table->GetStartStageId(m); }
    std::int32_t End(ModeType m) const { return table->GetEndStageID(m); }
    bool NextOn() const { return level->btnStageNext->Interactable(); }
    bool PrevOn() const { return level->btnStagePrev->Interactable(); }
    int StarsShown() const {
        int n = 0;
        for (auto& s : level->stars) n += s->ActiveSelf() ? 1 : 0;
        return n;
    }
    std::string BestLabel() const { return level->lblBestMoves->Text(); }

    std::shared_ptr<LevelManager> lm = [this] {
        auto m = std::make_shared<LevelManager>();
        m->pool = pool;
        return m;
    }();
    Korvo::ScopedSeam<StageGameManager> lmSeam_{lm};
    std::shared_ptr<RecordingConfirm> confirm = std::make_shared<RecordingConfirm>();
    Korvo::ScopedSeam<StageMoveConfirmPanel> confirmSeam_{confirm};
    std::shared_ptr<RecordingReward> reward = std::make_shared<RecordingReward>();
    Korvo::ScopedSeam<StageHintRewardPanel> rewardSeam_{reward};
    std::shared_ptr<RecordingClear> clearPanel = std::make_shared<RecordingClear>();
    Korvo::ScopedSeam<StageClearPanel> clearSeam_{clearPanel};
    GameController* level = nullptr;
    std::vector<std::string> clicks;

private:
    Korvo::Delegate<GameEventType, const EventParam&> clicks_;
};

TEST_F(LevelTest, TheScreenShowsTheModeTheStageNumberAndTheRecord) {
    const ModeType mode = ModeType::advanced;
    const std::int32_t stage = Start(mode) + 4;
    Enter(mode, stage);
    EXPECT_EQ(level->lblLevel->Text(), "name:advanced");
    EXPECT_EQ(level->lblStage->Text(), "5");
    EXPECT_EQ(level->curStageID, stage);
    EXPECT_EQ(StarsShown(), 0);
    EXPECT_FALSE(level->perfectMark->ActiveSelf());
    EXPECT_EQ(BestLabel(), "-/" + std::to_string(table->GetMinMove(mode, stage)));
}

// Stars, best moves and the perfect mark after clears: the better result of each is kept.
TEST_F(LevelTest, ClearsRecordTheBestStarsAndMovesAndKeepThem) {
    const ModeType mode = ModeType::beginner;
    const std::int32_t stage = 5;
    const std::int32_t m = table->GetMinMove(mode, stage);
    const std::string min = "/" + std::to_string(m);
    struct Clear {
        std::int32_t moves;
        std::int32_t clearStars, keptStars;
        std::string label;
        bool perfect;
    };
    const std::vector<Clear> clears = {
        {m + 5, 2, 2, std::to_string(m + 5) + min, false},  // great
        {m + 9, 1, 2, std::to_string(m + 5) + min, false},  // good: the better record stays
        {m + 2, 3, 3, std::to_string(m + 2) + min, false},  // wonderful: 3 stars, not perfect
        {m, 3, 3, std::to_string(m) + min, true},           // perfect
        {m + 1, 3, 3, std::to_string(m) + min, true},       // perfect is kept
    };
    for (const Clear& c : clears) {
        SCOPED_TRACE(c.moves);
        Enter(mode, stage);
        ClearWith(c.moves);
        EXPECT_EQ(level->clearStarNum, c.clearStars);
        EXPECT_EQ(stages->GetStarNum(mode, stage), c.keptStars);
        EXPECT_EQ(lm->chains.back(), level->clearResult);
        // The after-clear chain refreshes the marks; the next visit shows the record.
        level->SetResultUI();
        EXPECT_EQ(StarsShown(), c.keptStars);
        EXPECT_EQ(level->perfectMark->ActiveSelf(), c.perfect);
        Enter(mode, stage);
        EXPECT_EQ(BestLabel(), c.label);
        EXPECT_EQ(StarsShown(), c.keptStars);
    }
}

// The added stars fill the star gauge; at 20 the star reward opens after the clear popup's
// opening act. The opener spends none of them: the wheel does, with its prize.
TEST_F(LevelTest, TheStarGaugeOpensTheStarRewardAtTwentyAndKeepsTheRest) {
    UserStorage::SetStarForReward(18);
    const ModeType mode = ModeType::beginner;
    Enter(mode, 3);
    ClearWith(table->GetMinMove(mode, 3));
    EXPECT_EQ(level->addedStarNum, 3);
    EXPECT_EQ(UserStorage::StarForReward(), 21);
    int ended = 0;
    level->OpenClearPopup([&] { ++ended; });
    ASSERT_TRUE(clearPanel->info.has_value());
    EXPECT_EQ(clearPanel->info->starNum, 3);
    EXPECT_EQ(clearPanel->info->addedStarNum, 3);
    EXPECT_FALSE(lm->Opened(PopupType::starReward));
    clearPanel->info->onOpeningActEnd();
    EXPECT_TRUE(lm->Opened(PopupType::starReward));
    EXPECT_EQ(ended, 0);
    lm->Close(PopupType::starReward);
    EXPECT_EQ(UserStorage::StarForReward(), 21) << "the wheel spends the stars with its prize, not the opener";
    EXPECT_EQ(ended, 1);
    // The stand-in wheel paid no prize; the real one spends the 20 stars with it.
    UserStorage::SetStarForReward(1);

    // A replayed stage adds no stars: the gauge stays below 20 and the chain goes on at once.
    Enter(mode, 3);
    ClearWith(table->GetMinMove(mode, 3));
    EXPECT_EQ(level->addedStarNum, 0);
    lm->opened.clear();
    level->OpenClearPopup([&] { ++ended; });
    clearPanel->info->onOpeningActEnd();
    EXPECT_FALSE(lm->Opened(PopupType::starReward));
    EXPECT_EQ(ended, 2);
}

struct ButtonCase {
    const char* what;
    ModeType mode;
    bool last;  // the mode's last stage, else its first
    std::function<void(TableStage&)> unlock;
    bool next, prev;
};

// The stage buttons at the ends of a mode.
TEST_F(LevelTest, StageButtonsAtTheEndsOfAMode) {
    auto open = [](ModeType m, std::int32_t id) { return [m, id](TableStage& t) { t.Unlock(m, id); }; };
    auto all = [](TableStage&) { UserStorage::SetAllStageOpen(true); };
    auto none = [](TableStage&) {};
    const std::vector<ButtonCase> cases = {
        {"ultimate's last, everything open", ModeType::ultimate, true, all, false, true},
        {"super's last, ultimate locked", ModeType::super, true, none, false, true},
        {"super's last, ultimate open", ModeType::super, true, open(ModeType::ultimate, Start(ModeType::ultimate)), true, true},
        {"master's last, ultimate open, super locked", ModeType::master, true, open(ModeType::ultimate, Start(ModeType::ultimate)), false, true},
        {"master's last, super open", ModeType::master, true, open(ModeType::super, Start(ModeType::super)), true, true},
        {"a theme's first, everything open", ModeType::paris, false, all, true, false},
        {"a hard pack's first, everything open", ModeType::hard_004, false, all, true, false},
        {"a hard pack's last, everything open", ModeType::hard_004, true, all, false, true},
        {"beginner's first, everything open", ModeType::beginner, false, all, true, false},
        {"advanced's first, beginner's last locked", ModeType::advanced, false, none, false, false},
        {"advanced's first, beginner's last open", ModeType::advanced, false, open(ModeType::beginner, End(ModeType::beginner)), false, true},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserStorage::SetAllStageOpen(false);
        stages->Set();
        c.unlock(*stages);
        Enter(c.mode, c.last ? End(c.mode) : Start(c.mode));
        EXPECT_EQ(NextOn(), c.next);
        EXPECT_EQ(PrevOn(), c.prev);
    }
    UserStorage::SetAllStageOpen(false);
}

// In the middle of a mode the next button follows the next stage's lock.
TEST_F(LevelTest, TheNextButtonFollowsTheNextStagesLock) {
    Enter(ModeType::beginner, 3);
    EXPECT_FALSE(NextOn());
    EXPECT_TRUE(PrevOn());
    ClearWith(9);
    level->SetNextStageButton();
    EXPECT_TRUE(NextOn());
}

TEST_F(LevelTest, NextWithoutMovesMovesAtOnceAndWithAMoveAsksFirst) {
    UserStorage::SetAllStageOpen(true);
    Enter(ModeType::master, 4);
    level->btnStageNext->Click();
    EXPECT_EQ(Stage(), 5);
    EXPECT_EQ(confirm->sets, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"NextStage"}));

    level->SetCurrMove();
    level->btnStageNext->Click();
    EXPECT_EQ(Stage(), 5);
    ASSERT_EQ(confirm->sets, 1);
    EXPECT_EQ(lm->opened.back(), PopupType::stageMoveConfirm);
    confirm->onOk();
    EXPECT_EQ(Stage(), 6);
    EXPECT_EQ(level->TotalMove(), 0);

    // The hint mode asks too, in both directions.
    State().HintMode = true;
    level->btnStagePrev->Click();
    EXPECT_EQ(confirm->sets, 2);
    EXPECT_EQ(Stage(), 6);
    confirm->onOk();
    EXPECT_EQ(Stage(), 5);
    EXPECT_EQ(clicks, (std::vector<std::string>{"NextStage", "NextStage", "PrevStage"}));
    UserStorage::SetAllStageOpen(false);
}

// Beginner stage 1 plays in the hint mode for free: next needs no confirmation there, previous
// has nowhere to go.
TEST_F(LevelTest, TheFirstStageInTheHintModeGoesOnWithoutConfirmation) {
    Enter(ModeType::beginner, 1);
    EXPECT_TRUE(lm->Opened(PopupType::tutorialStageEnter));
    ClearWith(table->GetMinMove(ModeType::beginner, 1));
    Enter(ModeType::beginner, 1);
    State().HintMode = true;
    EXPECT_FALSE(PrevOn());
    level->OnClick_StagePrev();
    EXPECT_EQ(confirm->sets, 0);
    EXPECT_EQ(Stage(), 1);
    level->btnStageNext->Click();
    EXPECT_EQ(confirm->sets, 0);
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"PrevStage", "NextStage"}));
}

// A confirmation accepted after the next stage got locked again moves nowhere.
TEST_F(LevelTest, TheNextMoveTestsTheLockAgainWhenItRuns) {
    UserStorage::SetAllStageOpen(true);
    Enter(ModeType::advanced, 2);
    level->SetCurrMove();
    level->btnStageNext->Click();
    UserStorage::SetAllStageOpen(false);
    confirm->onOk();
    EXPECT_EQ(Stage(), 2);
    EXPECT_EQ(level->TotalMove(), 1);
}

// Crossing into the next level and back: the play-state mode and the stored mode move
// together, the theme is set up again, and the move counter and best-moves label are the new
// mode's, counting that mode's moves (a real slide, at 60 frames a second and with a stall).
TEST_F(LevelTest, CrossingLevelsMovesTheStoredModeAndTheMoveLabelsWithIt) {
    for (double frame : {1.0 / 60.0, 0.75}) {
        SCOPED_TRACE(frame);
        stages->Set();
        const ModeType beginner = ModeType::beginner, advanced = ModeType::advanced;
        stages->Unlock(beginner, End(beginner));
        stages->UnlockLevel(advanced);
        Enter(beginner, End(beginner));
        std::vector<ModeType> announced;
        Korvo::Delegate<GameEventType, const EventParam&> watch([&](GameEventType e, const EventParam& p) {
            if (e == GameEventType::ChangeStageType) announced.push_back(p.As<ModeType>());
        });
        Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(watch);

        level->btnStageNext->Click();
        EXPECT_EQ(Mode(), advanced);
        EXPECT_EQ(UserStorage::CurStageType(), advanced);
        EXPECT_EQ(Stage(), Start(advanced));
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(), advanced);
        EXPECT_EQ(level->lblCurrentMoves.Get(), lm->For(advanced).cur);
        EXPECT_EQ(level->lblBestMoves.Get(), lm->For(advanced).best);
        EXPECT_EQ(lm->For(advanced).cur->Text(), "0");
        EXPECT_EQ(BestLabel(), "-/" + std::to_string(table->GetMinMove(advanced, Start(advanced))));
        EXPECT_EQ(level->lblLevel->Text(), "name:advanced");

        auto solution = Puzzle::FindSolutionBFS(State().GameBoard);
        ASSERT_TRUE(solution && solution->MoveCount() > 0);
        PlayMove(solution->Moves()[0], solution->Moves()[1], frame);
        EXPECT_EQ(level->TotalMove(), 1);
        EXPECT_EQ(lm->For(advanced).cur->Text(), "1");
        EXPECT_EQ(lm->For(beginner).cur->Text(), "0");

        // Back: confirmed (a move was made), into beginner's last stage.
        level->btnStagePrev->Click();
        ASSERT_TRUE(confirm->onOk);
        confirm->onOk();
        EXPECT_EQ(Mode(), beginner);
        EXPECT_EQ(UserStorage::CurStageType(), beginner);
        EXPECT_EQ(Stage(), End(beginner));
        EXPECT_EQ(announced.back(), beginner);
        EXPECT_EQ(level->lblCurrentMoves.Get(), lm->For(beginner).cur);
        EXPECT_EQ(lm->For(beginner).cur->Text(), "0");
        solution = Puzzle::FindSolutionBFS(State().GameBoard);
        ASSERT_TRUE(solution && solution->MoveCount() > 0);
        PlayMove(solution->Moves()[0], solution->Moves()[1], frame);
        EXPECT_EQ(lm->For(beginner).cur->Text(), "1");
        EXPECT_EQ(lm->For(advanced).cur->Text(), "1");  // the other mode's label is left alone

        Korvo::EventBusSystem::EventBus::Unsubscribe<GameEventType>(watch);
        confirm->onOk = nullptr;
    }
}

// The clear popup's next at a level's last stage enters the next level even while it is locked
// (the in-play next button stays off there), with the stored mode following.
TEST_F(LevelTest, NextAfterTheLastClearEntersTheLockedNextLevel) {
    const ModeType beginner = ModeType::beginner;
    Enter(beginner, End(beginner) - 1);
    ClearWith(20);
    Enter(beginner, End(beginner));
    EXPECT_TRUE(level->noClearedStage);
    ClearWith(table->GetMinMove(beginner, End(beginner)));
    level->SetNextStageButton();
    EXPECT_FALSE(NextOn());
    EXPECT_TRUE(stages->IsLocked(ModeType::advanced, Start(ModeType::advanced)));

    // First clear of the mode's last stage: the all-stages-cleared popup comes first.
    int ended = 0;
    level->OpenClearPopup([&] { ++ended; });
    EXPECT_TRUE(lm->Opened(PopupType::StageAllClear));
    EXPECT_FALSE(lm->Opened(PopupType::clear));
    lm->Close(PopupType::StageAllClear);
    ASSERT_TRUE(clearPanel->info.has_value());
    clearPanel->info->onClickNext();
    EXPECT_EQ(Mode(), ModeType::advanced);
    EXPECT_EQ(UserStorage::CurStageType(), ModeType::advanced);
    EXPECT_EQ(Stage(), Start(ModeType::advanced));
    EXPECT_EQ(level->lblCurrentMoves.Get(), lm->For(ModeType::advanced).cur);

    // A later clear of that stage opens the clear popup alone.
    Enter(beginner, End(beginner));
    EXPECT_FALSE(level->noClearedStage);
    ClearWith(30);
    lm->opened.clear();
    level->OpenClearPopup([] {});
    EXPECT_FALSE(lm->Opened(PopupType::StageAllClear));
    EXPECT_TRUE(lm->Opened(PopupType::clear));
}

// At the end of the line (ultimate's last stage, a theme's last) next after a clear replays.
TEST_F(LevelTest, NextAfterClearingTheVeryLastStageReplaysIt) {
    for (ModeType mode : {ModeType::ultimate, ModeType::rome}) {
        SCOPED_TRACE(Korvo::EnumToString(mode));
        Enter(mode, End(mode));
        ClearWith(40);
        level->GotoNextStage();
        EXPECT_EQ(Mode(), mode);
        EXPECT_EQ(Stage(), End(mode));
        EXPECT_EQ(level->TotalMove(), 0);
    }
}

// A stage's reward: coins for a negative number, hints for a positive one, nothing when the
// stage was cleared before it was entered.
TEST_F(LevelTest, StageRewardsByTheirSignAndOnlyOnTheFirstClear) {
    std::optional<std::pair<ModeType, std::int32_t>> coin, hint;
    for (ModeType mode : {ModeType::beginner, ModeType::advanced, ModeType::master, ModeType::super, ModeType::ultimate})
        for (std::int32_t id = Start(mode); id <= End(mode); ++id) {
            const std::int32_t r = table->GetRewardNum(mode, id);
            if (r < 0 && !coin) coin = {mode, id};
            if (r > 0 && !hint) hint = {mode, id};
        }
    ASSERT_TRUE(coin && hint) << "the shipped stages carry both kinds of reward";
    for (auto [mode, id] : {*coin, *hint}) {
        const std::int32_t r = table->GetRewardNum(mode, id);
        SCOPED_TRACE(r);
        lm->opened.clear();
        reward->shownCalls.clear();
        Enter(mode, id);
        EXPECT_TRUE(lm->Opened(PopupType::rewardStageEnter));
        const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();
        ClearWith(50);
        EXPECT_EQ(UserStorage::Hint() - hints, r > 0 ? r : 0) << "credited with the clear";
        EXPECT_EQ(UserStorage::Coin() - coins, r < 0 ? -r : 0) << "credited with the clear";
        int ended = 0;
        level->HandleRewardStageClearAct([&] { ++ended; });
        EXPECT_TRUE(reward->calls.empty()) << "the popup credits nothing more";
        ASSERT_EQ(reward->shownCalls.size(), 1u);
        EXPECT_EQ(reward->shownCalls[0].type, r < 0 ? Korvo::PuzzleRewardType::Coin : Korvo::PuzzleRewardType::Hint);
        EXPECT_EQ(reward->shownCalls[0].amount, r < 0 ? -r : r);
        EXPECT_EQ(reward->shownCalls[0].mode, StageHintRewardPanel::Mode::Bonus);
        EXPECT_EQ(ended, 0);
        lm->Close(PopupType::hintStageReward);
        EXPECT_EQ(ended, 1);

        // Entered again after the clear: no notice, no reward.
        lm->opened.clear();
        Enter(mode, id);
        EXPECT_FALSE(lm->Opened(PopupType::rewardStageEnter));
        ClearWith(50);
        level->HandleRewardStageClearAct([&] { ++ended; });
        EXPECT_EQ(ended, 2);
        EXPECT_EQ(reward->shownCalls.size(), 1u);
        EXPECT_EQ(UserStorage::Hint() - hints, r > 0 ? r : 0);
        EXPECT_EQ(UserStorage::Coin() - coins, r < 0 ? -r : 0);
    }
}

// The stage's first-clear reward is credited in the same store step as the clear that marks it
// taken: killed at any commit of the clear, the game started again has both or neither, and
// the stage cleared once more pays the reward exactly once in all.
TEST_F(LevelTest, AStageRewardIsPaidWithItsClearOrNotAtAll) {
    std::optional<std::pair<ModeType, std::int32_t>> coin, hint;
    for (ModeType mode : {ModeType::beginner, ModeType::advanced})
        for (std::int32_t id = Start(mode); id <= End(mode); ++id) {
            const std::int32_t r = table->GetRewardNum(mode, id);
            if (r < 0 && !coin) coin = {mode, id};
            if (r > 0 && !hint) hint = {mode, id};
        }
    ASSERT_TRUE(coin && hint) << "the shipped stages carry both kinds of reward";
    const std::filesystem::path prefs = platform::PlayerPrefs::Store().FilePath().parent_path();
    for (auto [mode, id] : {*coin, *hint}) {
        const std::int32_t r = table->GetRewardNum(mode, id);
        SCOPED_TRACE(r);
        Enter(mode, id);
        const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();
        const std::int32_t wantHints = r > 0 ? r : 0, wantCoins = r < 0 ? -r : 0;
        auto clear = [this] {
            ClearWith(50);
            level->HandleRewardStageClearAct([] {});
        };
        testing_support::ForEachKillPoint(prefs, clear, [&](const testing_support::KillPoint& at) {
            stages->Set();  // the records as the restarted game reads them
            const bool cleared = stages->IsCleared(mode, id);
            if (at.AllLanded()) {
                EXPECT_TRUE(cleared);
            }
            EXPECT_EQ(UserStorage::Hint() - hints, cleared ? wantHints : 0) << at;
            EXPECT_EQ(UserStorage::Coin() - coins, cleared ? wantCoins : 0) << at;
            Enter(mode, id);
            clear();
            EXPECT_EQ(UserStorage::Hint() - hints, wantHints) << at << ", cleared again";
            EXPECT_EQ(UserStorage::Coin() - coins, wantCoins) << at << ", cleared again";
        });
        stages->Set();
    }
}

TEST_F(LevelTest, ThePopupsStagesButtonLeavesForTheStageSelection) {
    Enter(ModeType::super, 7);
    level->SetCurrMove();
    level->ShowTransObj();
    level->OnClickStagesOfPopup();
    EXPECT_EQ(lm->screens, (std::vector<Korvo::SceneType>{Korvo::SceneType::SelectStage}));
    EXPECT_EQ(level->TotalMove(), 0);
}

}  // namespace
}  // namespace play_test
