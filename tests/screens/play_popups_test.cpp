// The play and notice popups built from their layouts: opening with Set, every button's action
// and its order against the close (the popup closes first, then the caller's action runs), the
// popup events, the rewarded-video paths, the hint popup's variants and the entry acts over
// ordinary and stalled frames.
#include <memory>
#include <string>
#include <vector>

#include "play/global_data.h"
#include "play/tween_act.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "screens/reward_ad_button.h"
#include "screens/panel_hint.h"
#include "screens/panel_notices.h"
#include "screens/panel_pause.h"
#include "screens/panel_retry_confirm.h"
#include "screens/panel_stage_entry.h"
#include "screens/play_popups.h"
#include "screens/popup_seams.h"
#include "screens/shared_controls.h"
#include "screens_fixture.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::ModeType;
using Strings = std::vector<std::string>;

// The game manager's popup services: a video that completes only when the test says so.
class FakeServices : public PopupServices {
public:
    void RegistAdsCallbacks(bool interstitial) override { log->push_back(interstitial ? "guard(i)" : "guard(v)"); }
    void ShowRewardVideo(std::function<void()> onReward) override {
        log->push_back("video");
        pending = std::move(onReward);
    }
    std::int32_t GetNeededStarCountForLevelOpen(ModeType level) override {
        const int i = Korvo::ToInt(level) - 1;  // the scene's list starts at advanced
        return i >= 0 && i < static_cast<int>(starsPerLevel.size()) ? starsPerLevel[static_cast<std::size_t>(i)] : 0;
    }
    std::string GetModeName(ModeType mode) override { return "Mode " + std::to_string(Korvo::ToInt(mode)); }
    std::int32_t GetPuzzleCount(ModeType) override { return 30; }
    void QuitApplication() override { log->push_back("quit"); }

    void CompleteVideo() {
        auto reward = std::move(pending);
        pending = nullptr;
        if (reward) reward();
    }

    std::vector<std::string>* log = nullptr;
    std::function<void()> pending;
    std::vector<std::int32_t> starsPerLevel{20, 60, 120, 200};
};

// The facade with a current screen of the test's choosing and a noted daily switch.
class PlayFacade : public TestFacade {
public:
    using TestFacade::TestFacade;
    Korvo::SceneType GetCurSceneType() override { return scene; }
    void ChangeToDailyPuzzle() override { log->push_back("ChangeToDailyPuzzle"); }
    Korvo::SceneType scene = SceneType::Game;
    std::vector<std::string>* log = nullptr;
};

class PlayPopupsTest : public ScreensTest {
protected:
    PlayPopupsTest() {
        UserStorage::SetHint(3);
        UserStorage::SetBgm(true);
        UserStorage::SetSFX(true);
        UserStorage::SetTaptic(true);
        UserStorage::SetAutomaticHint(true);
        GlobalData::ResetForTesting();
        RegisterPlayPopups();
        BuildPopups();
        playFacade = std::make_shared<PlayFacade>(control, nullptr);
        playFacade->log = &events.entries;
        ScreensGameManager::Install(playFacade);
        services->log = &events.entries;
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &PlayPopupsTest::OnPost));
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(this, &PlayPopupsTest::OnGame));
    }

    // The game events the popups post, into the same log as the popup events: those without a
    // parameter from every post, those with one from the posts with a parameter.
    void OnPost(GameEventType e) {
        switch (e) {
            case GameEventType::OpenPause:
            case GameEventType::GotoStageSelectFromPause:
            case GameEventType::TryRetry:
            case GameEventType::TryMoveReward: events.Note(std::string(Korvo::EnumName(e))); break;
            default: break;
        }
    }
    void OnGame(GameEventType e, const EventParam& param) {
        switch (e) {
            case GameEventType::ClickIngameButton:
            case GameEventType::CLICK_AD:
            case GameEventType::AD_END:
                events.Note(std::string(Korvo::EnumName(e)) + "(" + param.As<std::string>() + ")");
                break;
            default: break;
        }
    }

    template <class P>
    P* Open(PopupType type, std::function<void()> onClose = {}) {
        P* p = playFacade->OpenPopupAs<P>(type, std::move(onClose));
        engine.Step();
        events.Clear();
        return p;
    }
    void Press(const platform::Handle<ui::Button>& button) {
        ASSERT_NE(button.Get(), nullptr);
        button->Click();
    }
    std::function<void()> Note(const std::string& text) {
        return [this, text] { events.Note(text); };
    }

    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    ScopedScreensSeam<PopupServices> servicesGuard{services};
    std::shared_ptr<PlayFacade> playFacade;
};

// --- pause ---

TEST_F(PlayPopupsTest, PauseOpeningShowsTheStoredSettingsWithoutWritingThemAndAPressStoresOne) {
    UserStorage::SetBgm(false);
    UserStorage::SetTaptic(false);
    auto* pause = playFacade->OpenPopupAs<PanelPauseBase>(PopupType::pause);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(events.entries, (Strings{"OpenPause", "OpenPanel(1)"}));
    EXPECT_FALSE(pause->toggleBgm->On());
    EXPECT_TRUE(pause->toggleSfx->On());
    EXPECT_FALSE(pause->toggleTaptic->On());
    EXPECT_TRUE(pause->toggleAutomaticHint->On());
    EXPECT_FALSE(pause->toggleBgm->imgOn->ActiveSelf());
    EXPECT_TRUE(pause->toggleBgm->imgOff->ActiveSelf());
    EXPECT_FALSE(UserStorage::Bgm());
    EXPECT_FALSE(UserStorage::Taptic());
    EXPECT_TRUE(UserStorage::SFX());

    pause->toggleBgm->GetComponent<ui::Button>()->Click();
    pause->toggleAutomaticHint->GetComponent<ui::Button>()->Click();
    EXPECT_TRUE(UserStorage::Bgm());
    EXPECT_FALSE(UserStorage::AutomaticHint());
    EXPECT_TRUE(pause->toggleBgm->imgOn->ActiveSelf());
}

TEST_F(PlayPopupsTest, ResumeClosesAndExitClosesBeforeTheExitActionOnlyTheLevelPauseGoesToTheStages) {
    struct Case {
        PopupType type;
        Strings exit;
    };
    const Case cases[] = {
        {PopupType::pause, {"CloseEndPanel(1)", "ClosePanel(1)", "exit", "GotoStageSelectFromPause"}},
        {PopupType::pauseDailyPuzzle, {"CloseEndPanel(31)", "ClosePanel(31)", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Korvo::EnumToString(c.type));
        auto* pause = Open<PanelPauseBase>(c.type);
        ASSERT_NE(pause, nullptr);
        pause->Set(Note("exit"), Note("replay"));
        Press(pause->btnResume);
        EXPECT_FALSE(control->IsOpen(c.type));
        const int n = Korvo::ToInt(c.type);
        EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(" + std::to_string(n) + ")", "ClosePanel(" + std::to_string(n) + ")"}));

        ASSERT_EQ(Open<PanelPauseBase>(c.type), pause);
        Press(pause->btnExit);
        EXPECT_EQ(events.entries, c.exit);
        EXPECT_FALSE(control->IsOpen(c.type));
        events.Clear();
    }
}

TEST_F(PlayPopupsTest, ReplayAsksAboveThePauseAndOkRestartsAndClosesBoth) {
    auto* pause = Open<PanelPauseBase>(PopupType::pause);
    pause->Set(Note("exit"), Note("replay"));
    Press(pause->btnReplay);
    ASSERT_TRUE(control->IsOpen(PopupType::retryConfirm));
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::pause, PopupType::retryConfirm}));
    EXPECT_GT(DepthOf(PopupType::retryConfirm), DepthOf(PopupType::pause));
    events.Clear();

    auto* retry = static_cast<PanelRetryConfirm*>(Popup(PopupType::retryConfirm));
    Press(retry->btnOK);
    EXPECT_EQ(events.entries, (Strings{"ClickIngameButton(Retry)", "TryRetry", "CloseEndPanel(1)", "ClosePanel(1)",
                                       "CloseEndPanel(38)", "ClosePanel(38)"}));
    EXPECT_TRUE(control->openPopups.empty());
}

TEST_F(PlayPopupsTest, TheConfirmationsCloseButtonLeavesThePauseAndALaterConfirmationForgetsIt) {
    auto* pause = Open<PanelPauseBase>(PopupType::pause);
    Press(pause->btnReplay);
    auto* retry = static_cast<PanelRetryConfirm*>(Popup(PopupType::retryConfirm));
    Press(retry->btnClose);
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::pause}));

    // The play screen's retry button opens the confirmation directly, under the same pause.
    ASSERT_EQ(Open<PanelRetryConfirm>(PopupType::retryConfirm), retry);
    Press(retry->btnOK);
    EXPECT_EQ(events.entries, (Strings{"ClickIngameButton(Retry)", "TryRetry", "CloseEndPanel(38)", "ClosePanel(38)"}));
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::pause}));
}

TEST_F(PlayPopupsTest, TheMoveVideoClosesThePauseAndTheConfirmationThenAsksForTheMoveReward) {
    auto* pause = Open<PanelPauseBase>(PopupType::pause);
    Press(pause->btnReplay);
    auto* retry = static_cast<PanelRetryConfirm*>(Popup(PopupType::retryConfirm));
    events.Clear();
    Press(retry->btnMoveMinus->onButtonHint);
    EXPECT_EQ(events.entries, (Strings{"CLICK_AD(MoveReward)", "guard(v)", "video"}));
    // Unfinished: nothing closes, nothing is asked.
    engine.Step(5.0);
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::pause, PopupType::retryConfirm}));
    events.Clear();

    services->CompleteVideo();
    EXPECT_EQ(events.entries, (Strings{"AD_END(MoveReward)", "CloseEndPanel(1)", "ClosePanel(1)", "CloseEndPanel(38)",
                                       "ClosePanel(38)", "TryMoveReward"}));
    EXPECT_TRUE(control->openPopups.empty());
}

// --- hint ---

TEST_F(PlayPopupsTest, TheHintVariantFollowsTheScreenAndTheHintsHeld) {
    struct Case {
        SceneType scene;
        int hints;
        const char* shown;
    };
    const Case cases[] = {
        {SceneType::Game, 3, "normal"},      {SceneType::Game, 1, "normal"},
        {SceneType::Game, 0, "noHint"},      {SceneType::DailyPuzzle, 0, "onlyAD"},
        {SceneType::DailyPuzzle, 9, "onlyAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Korvo::EnumName(c.scene)) + " " + std::to_string(c.hints));
        playFacade->scene = c.scene;
        UserStorage::SetHint(c.hints);
        auto* hint = Open<PanelHint>(PopupType::hint);
        ASSERT_NE(hint, nullptr);
        hint->Set(Note("ok"), Note("reward"));
        const std::string shown = hint->modeNormal->ActiveSelf()   ? "normal"
                                  : hint->modeNoHint->ActiveSelf() ? "noHint"
                                  : hint->modeOnlyAD->ActiveSelf() ? "onlyAD"
                                                                   : "none";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(int(hint->modeNormal->ActiveSelf()) + int(hint->modeNoHint->ActiveSelf()) +
                      int(hint->modeOnlyAD->ActiveSelf()),
                  1);
        Press(hint->btnCancel);
        EXPECT_FALSE(control->IsOpen(PopupType::hint));
    }
}

TEST_F(PlayPopupsTest, HintsBoughtInTheShopAboveSwitchTheHintPopupToNormal) {
    UserStorage::SetHint(0);
    auto* hint = Open<PanelHint>(PopupType::hint);
    hint->Set(Note("ok"), Note("reward"));
    ASSERT_TRUE(hint->modeNoHint->ActiveSelf());
    Press(hint->btnShop);
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::hint, PopupType::shop}));
    UserStorage::SetHint(5);
    EXPECT_TRUE(hint->modeNormal->ActiveSelf());
    EXPECT_FALSE(hint->modeNoHint->ActiveSelf());
    // The count also moves while the popup is hidden.
    playFacade->ClosePopupWithoutTween(PopupType::shop);
    Press(hint->btnCancel);
    UserStorage::SetHint(0);
    EXPECT_TRUE(hint->modeNoHint->ActiveSelf());
}

TEST_F(PlayPopupsTest, HintOkClosesBeforeItsActionAndTheVideoClosesBeforeTheReward) {
    auto* hint = Open<PanelHint>(PopupType::hint);
    hint->Set(Note("ok"), Note("reward"));
    Press(hint->btnOK);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(2)", "ClosePanel(2)", "ok"}));

    ASSERT_EQ(Open<PanelHint>(PopupType::hint), hint);
    hint->Set(Note("ok"), Note("reward"));
    Press(hint->normalRewardButton->onButtonHint);
    EXPECT_EQ(events.entries, (Strings{"CLICK_AD(hint)", "guard(v)", "video"}));
    EXPECT_TRUE(control->IsOpen(PopupType::hint));
    events.Clear();
    services->CompleteVideo();
    EXPECT_EQ(events.entries, (Strings{"AD_END(hint)", "CloseEndPanel(2)", "ClosePanel(2)", "reward"}));
}

TEST_F(PlayPopupsTest, HintOkWithoutAHintToSpendSpendsNothing) {
    // The OK button belongs to the normal variant; a press that reaches it while the player
    // holds no hint (the count dropped under the open popup) must not run the spending action.
    auto* hint = Open<PanelHint>(PopupType::hint);
    int spent = 0;
    hint->Set([&] { UserStorage::SetHint(UserStorage::Hint() - 1); ++spent; }, Note("reward"));
    UserStorage::SetHint(0);
    Press(hint->btnOK);
    EXPECT_EQ(spent, 0);
    EXPECT_EQ(UserStorage::Hint(), 0);
    EXPECT_TRUE(control->IsOpen(PopupType::hint));
    // On the daily screen only the video is offered: OK spends nothing there either.
    UserStorage::SetHint(4);
    playFacade->scene = SceneType::DailyPuzzle;
    Press(hint->btnOK);
    EXPECT_EQ(spent, 0);
    EXPECT_TRUE(hint->modeOnlyAD->ActiveSelf());
}

// --- stage entry and confirmation ---

TEST_F(PlayPopupsTest, StageMoveConfirmationClosesBeforeTheMoveAndCancelRunsNothing) {
    auto* confirm = Open<PanelStageMoveConfirm>(PopupType::stageMoveConfirm);
    ASSERT_NE(confirm, nullptr);
    confirm->Set(Note("move"));
    Press(confirm->btnCancel);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(10)", "ClosePanel(10)"}));

    ASSERT_EQ(Open<PanelStageMoveConfirm>(PopupType::stageMoveConfirm), confirm);
    confirm->Set(Note("move"));
    Press(confirm->btnOK);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(10)", "ClosePanel(10)", "move"}));
}

TEST_F(PlayPopupsTest, AllClearedNoticeTextsFollowTheKindOfModeWithTheCountOverItself) {
    struct Case {
        ModeType mode;
        const char* title;
        const char* desc;
    };
    const Case cases[] = {
        {ModeType::master, "VK_UI_0039", "VK_UI_0049"},
        {ModeType::seoul, "VK_UI_0102", "VK_UI_0144"},
        {ModeType::hard_001, "VK_UI_0142", "VK_UI_0143"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Korvo::EnumToString(c.mode));
        GlobalData::SetCurStageType(c.mode);
        auto* notice = Open<PanelStageAllClear>(PopupType::StageAllClear);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->lblTitle->Key(), c.title);
        EXPECT_EQ(notice->lblDesc->Key(), c.desc);
        EXPECT_EQ(notice->lblStage->Text(), "30 / 30");
        EXPECT_EQ(notice->lblLevel->Text(), "Mode " + std::to_string(Korvo::ToInt(c.mode)));
        Press(notice->btnClose);
        EXPECT_FALSE(control->IsOpen(PopupType::StageAllClear));
    }
}

TEST_F(PlayPopupsTest, EntryActsCloseThemselvesWhenTheirActEndsOverShortAndStalledFrames) {
    for (PopupType type : {PopupType::tutorialStageEnter, PopupType::rewardStageEnter}) {
        SCOPED_TRACE(Korvo::EnumToString(type));
        auto* act = static_cast<PanelStageEnterAct*>(Popup(type));
        ASSERT_NE(act->tweenAct->Longest(), nullptr);
        const double length = act->tweenAct->Longest()->Delay() + act->tweenAct->Longest()->Duration();
        ASSERT_GT(length, 1.0);

        ASSERT_NE(Open<PanelStageEnterAct>(type), nullptr);
        engine.Steps(static_cast<int>((length - 0.2) * 60.0));
        EXPECT_TRUE(control->IsOpen(type));
        engine.Steps(20);
        EXPECT_FALSE(control->IsOpen(type));

        // Opened again, one stalled frame longer than the act ends it as well.
        ASSERT_NE(Open<PanelStageEnterAct>(type), nullptr);
        EXPECT_TRUE(control->IsOpen(type));
        engine.Step(length + 3.0);
        EXPECT_FALSE(control->IsOpen(type));
        const int n = Korvo::ToInt(type);
        EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(" + std::to_string(n) + ")", "ClosePanel(" + std::to_string(n) + ")"}));
    }
}

TEST_F(PlayPopupsTest, StartingTheDailyPuzzleClosesTheClearPopupThenSwitchesThenClosesTheEntry) {
    ASSERT_NE(Open<PopupBase>(PopupType::clear), nullptr);
    auto* enter = Open<PanelDailyPuzzleEnter>(PopupType::dailyPuzzleEnter);
    ASSERT_NE(enter, nullptr);
    enter->Set([this] { playFacade->ClosePopupWithoutTween(PopupType::clear); });
    Press(enter->btnStart);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(3)", "ClosePanel(3)", "ChangeToDailyPuzzle", "CloseEndPanel(33)",
                                       "ClosePanel(33)"}));
    EXPECT_TRUE(control->openPopups.empty());

    ASSERT_EQ(Open<PanelDailyPuzzleEnter>(PopupType::dailyPuzzleEnter), enter);
    Press(enter->btnClose);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(33)", "ClosePanel(33)"}));
}

// --- notices ---

TEST_F(PlayPopupsTest, LockedLevelInfoShowsTheStarsNeededHeldAndAProportionalBar) {
    UserStorage::SetTotalStar(45);
    auto* info = Open<PanelLockLevelInfo>(PopupType::lockLevelInfo);
    ASSERT_NE(info, nullptr);
    info->Set(ModeType::master);  // the second entry of the stars-per-level list: 60
    EXPECT_EQ(info->lblLevelName->Key(), "VK_UI_0013");
    EXPECT_EQ(info->lblCondition->Text(), "Collect 60 stars to open this level.");
    EXPECT_EQ(info->lblConditionState->Text(), "(45 / 60)");
    EXPECT_FLOAT_EQ(info->conditionBar->Value(), 0.75f);
    for (std::size_t i = 0; i < info->levelImages.size(); ++i) EXPECT_EQ(info->levelImages[i]->ActiveSelf(), i == 2);

    info->Set(ModeType::advanced);
    EXPECT_EQ(info->lblConditionState->Text(), "(45 / 20)");
    EXPECT_FLOAT_EQ(info->conditionBar->Value(), 1.0f);
    Press(info->btnClose);
    EXPECT_FALSE(control->IsOpen(PopupType::lockLevelInfo));
}

TEST_F(PlayPopupsTest, LockedLevelInfoOfALevelThatNeedsNoStarsOrOfANonLevelModeStaysSound) {
    UserStorage::SetTotalStar(0);
    auto* info = Open<PanelLockLevelInfo>(PopupType::lockLevelInfo);
    info->Set(ModeType::beginner);  // no entry before advanced: needs nothing (0 over 0 stars)
    EXPECT_EQ(info->lblConditionState->Text(), "(0 / 0)");
    EXPECT_FLOAT_EQ(info->conditionBar->Value(), 1.0f);
    EXPECT_TRUE(info->levelImages[0]->ActiveSelf());

    info->Set(ModeType::paris);  // not a level: the popup keeps what it showed
    info->Set(ModeType::none);
    EXPECT_EQ(info->lblLevelName->Key(), "VK_UI_0011");
    EXPECT_TRUE(info->levelImages[0]->ActiveSelf());
}

TEST_F(PlayPopupsTest, NoticeExitCreditAndSolve) {
    auto* notice = Open<PanelNotice>(PopupType::notice);
    ASSERT_NE(notice, nullptr);
    notice->Set("You are offline.");
    EXPECT_EQ(notice->lblMsg->Text(), "You are offline.");
    Press(notice->btnClose);
    EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(24)", "ClosePanel(24)"}));
    events.Clear();

    auto* exit = Open<PanelExitGame>(PopupType::exitGame);
    Press(exit->btnYes);
    EXPECT_EQ(events.entries, (Strings{"quit"}));
    Press(exit->btnClose);
    EXPECT_FALSE(control->IsOpen(PopupType::exitGame));

    auto* credit = Open<PanelCredit>(PopupType::credit);
    Press(credit->btnClose);
    EXPECT_FALSE(control->IsOpen(PopupType::credit));

    ASSERT_NE(Open<PanelSolve>(PopupType::solve), nullptr);
    EXPECT_EQ(Open<PanelSolve>(PopupType::solve), nullptr);  // already open
    playFacade->ClosePopupWithoutTween(PopupType::solve);
    EXPECT_FALSE(control->IsOpen(PopupType::solve));
}

TEST_F(PlayPopupsTest, TheReminderQuestionIsMarkedAskedOnOpeningAndClosesBeforeItAnswers) {
    for (bool yes : {true, false}) {
        UserStorage::SetShowNotificationPanel(false);
        auto* question = Open<PanelNotification>(PopupType::notification);
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(UserStorage::ShowNotificationPanel());
        question->Set([this](bool answer) {
            events.Note(std::string(answer ? "yes" : "no") + (control->IsOpen(PopupType::notification) ? " open" : ""));
        });
        Press(yes ? question->btnYes : question->btnNo);
        EXPECT_EQ(events.entries, (Strings{"CloseEndPanel(34)", "ClosePanel(34)", yes ? "yes" : "no"}));
        events.Clear();
    }
}

}  // namespace
}  // namespace screens_test
