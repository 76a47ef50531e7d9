// The back key's decisions: per screen with nothing open, over popups, over the clear popups,
// and while the screen is blocked.
#include "screens/back_button_control.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

using Entries = std::vector<std::string>;

constexpr double kSwitch = kTransitionUncoverDelay + kTransitionUncoverSeconds;

class NoBackPopup : public PopupBase {
public:
    bool CanClose() override { return false; }
};

// A clear popup that takes the key itself.
class ClearPopup : public PopupBase, public BackKeyReceiver {
public:
    void OnClickByAndroidBackButton() override { ++backKeys; }
    int backKeys = 0;
};

template <class P>
PopupBuilder PlainBuilder() {
    return [](Node* parent, const PopupCatalogEntry& e) -> PopupBase* {
        Node* n = Node::Create(std::string(e.className), parent);
        n->AddComponent<ui::Panel>();
        return n->AddComponent<P>();
    };
}

class BackKeyTest : public ScreensTest {
protected:
    void SetUp() override {
        PopupBuilders::Register(PopupType::bank, PlainBuilder<NoBackPopup>());
        PopupBuilders::Register(PopupType::clear, PlainBuilder<ClearPopup>());
        BuildPopups();
        BuildScenes();
        back = Node::Create("GameManager")->AddComponent<BackButtonControl>();
    }

    // Goes to the screen (as the game manager does, the key follows the entered screen).
    void GoTo(SceneType screen) {
        changer->ChangeTo(screen);
        Wait(kSwitch);
        back->Init(screen);
        journal.clear();
    }

    // Opens a popup and lets its opening end.
    void OpenSettled(PopupType type) {
        ASSERT_NE(control->Open(type), nullptr);
        Wait(kPlaceholderOpenSeconds);
    }

    void PressBack() { engine.PressKey(platform::Key::Escape); }

    BackButtonControl* back = nullptr;
};

TEST_F(BackKeyTest, WithNothingOpenEachScreenTakesItsStep) {
    struct Case {
        SceneType screen;
        PopupType opens;     // none: a switch is expected
        SceneType switchTo;  // none: no switch
        int pausePanels;
    };
    const Case cases[] = {
        {SceneType::title, PopupType::exitGame, SceneType::none, 0},
        {SceneType::SelectLevel, PopupType::none, SceneType::title, 0},
        {SceneType::SelectStage, PopupType::none, SceneType::SelectLevel, 0},
        {SceneType::Option, PopupType::none, SceneType::title, 0},
        {SceneType::Game, PopupType::pause, SceneType::none, 1},
        {SceneType::DailyPuzzle, PopupType::pause, SceneType::none, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Korvo::EnumName(c.screen)));
        GoTo(c.screen);
        facade->pausePanels = 0;
        PressBack();
        if (c.opens != PopupType::none) {
            EXPECT_EQ(control->GetTopPopupType(), c.opens);
            EXPECT_FALSE(control->IsOpen(PopupType::transition));
        } else {
            EXPECT_TRUE(control->IsOpen(PopupType::transition));
            Wait(kSwitch);
            EXPECT_EQ(changer->GetCurSceneType(), c.switchTo);
        }
        EXPECT_EQ(facade->pausePanels, c.pausePanels);
        // Clean up for the next case.
        if (c.opens != PopupType::none) control->Close(c.opens, false);
    }
}

TEST_F(BackKeyTest, ASecondBackClosesTheQuitPopupAgain) {
    GoTo(SceneType::title);
    PressBack();
    ASSERT_TRUE(control->IsOpen(PopupType::exitGame));
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    PressBack();
    EXPECT_FALSE(control->IsOpen(PopupType::exitGame));
    EXPECT_EQ(events.entries, (Entries{"CloseEndPanel(14)", "ClosePanel(14)"}));  // without tween
}

TEST_F(BackKeyTest, OverPopupsTheKeyClosesOnlyTheTopOneAndNeverSwitches) {
    GoTo(SceneType::SelectStage);
    OpenSettled(PopupType::notice);
    OpenSettled(PopupType::credit);
    PressBack();
    EXPECT_FALSE(control->IsOpen(PopupType::credit));
    EXPECT_TRUE(control->IsOpen(PopupType::notice));
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
    PressBack();
    EXPECT_FALSE(control->IsPopupOpening());
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::SelectStage);
}

TEST_F(BackKeyTest, ThePausePopupClosesAndOpensAgainDuringPlay) {
    for (SceneType screen : {SceneType::Game, SceneType::DailyPuzzle}) {
        SCOPED_TRACE(std::string(Korvo::EnumName(screen)));
        GoTo(screen);
        PressBack();
        ASSERT_TRUE(control->IsOpen(PopupType::pause));
        Wait(kPlaceholderOpenSeconds);
        PressBack();
        EXPECT_FALSE(control->IsOpen(PopupType::pause));
        PressBack();
        EXPECT_TRUE(control->IsOpen(PopupType::pause));
        control->Close(PopupType::pause, false);
    }
}

TEST_F(BackKeyTest, APopupThatRefusesIsLeftOpen) {
    GoTo(SceneType::Game);
    OpenSettled(PopupType::bank);
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::bank));
    EXPECT_EQ(facade->pausePanels, 0);
}

TEST_F(BackKeyTest, TheClearPopupHandlesTheKeyItself) {
    GoTo(SceneType::Game);
    OpenSettled(PopupType::clear);
    PressBack();
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::clear));
    EXPECT_EQ(static_cast<ClearPopup*>(Popup(PopupType::clear))->backKeys, 2);
    // A clear popup that does not take the key (the daily one is a stand-in here) stays open.
    control->Close(PopupType::clear, false);
    OpenSettled(PopupType::clearDailyPuzzle);
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::clearDailyPuzzle));
}

TEST_F(BackKeyTest, NothingHappensWhileTheScreenIsBlocked) {
    GoTo(SceneType::SelectLevel);
    // During a switch.
    changer->ChangeTo(SceneType::Option);
    engine.Step();
    PressBack();
    Wait(kSwitch);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::Option);
    back->Init(SceneType::Option);
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
    // While a popup opens with its tween (the blocker is up).
    control->Open(PopupType::notice);
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::notice));
    Wait(kPlaceholderOpenSeconds);
    // Under the loading popup on top.
    control->OpenLoading();
    ASSERT_EQ(control->GetTopPopupType(), PopupType::loading);
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::notice));
    EXPECT_TRUE(control->IsOpen(PopupType::loading));
    control->CloseLoading();
    PressBack();
    EXPECT_FALSE(control->IsOpen(PopupType::notice));
    // Under the loading popup lying below the top popup: the notice opened over it, its
    // opening over (the blocker down), is still not closed by the key.
    control->OpenLoading();
    OpenSettled(PopupType::notice);
    ASSERT_EQ(control->GetTopPopupType(), PopupType::notice);
    ASSERT_FALSE(BlockUp());
    PressBack();
    EXPECT_TRUE(control->IsOpen(PopupType::notice));
    EXPECT_TRUE(control->IsOpen(PopupType::loading));
    control->CloseLoading();
    PressBack();
    EXPECT_FALSE(control->IsOpen(PopupType::notice));
    // The blocker raised by hand (a block sliding on the board).
    control->OpenBlock();
    PressBack();
    EXPECT_FALSE(control->IsOpen(PopupType::transition));
    control->CloseBlock();
}

TEST_F(BackKeyTest, UntilTheFirstScreenIsEnteredTheKeyDoesNothing) {
    PressBack();
    EXPECT_FALSE(control->IsPopupOpening());
    back->Init(SceneType::none);  // a screen without a handler
    PressBack();
    EXPECT_FALSE(control->IsPopupOpening());
}

}  // namespace
}  // namespace screens_test
